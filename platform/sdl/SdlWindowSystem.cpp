// The SDL window and its message queue: creation with the OpenGL surface, style and size, the
// translation of window events, capture and the other state queries.
//
// [Lifetime] [Window] [Queue] [Window events] [State]
#include "platform/sdl/SdlWindowSystem.h"

#include <SDL.h>

#include <algorithm>

#include "Common/Cp1250.h"
#include "platform/sdl/SdlKeys.h"

namespace platform::sdl {

namespace {

constexpr int kWheelScrollLines = 3;
// How long after getting its frame back a window is kept at its old position.
constexpr auto kRestoreTime = std::chrono::seconds(2);

// The window an input event belongs to; 0 for events that name none.
Uint32 EventWindowId(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return event.key.windowID;
        case SDL_TEXTINPUT:
            return event.text.windowID;
        case SDL_MOUSEMOTION:
            return event.motion.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return event.button.windowID;
        case SDL_MOUSEWHEEL:
            return event.wheel.windowID;
        default:
            return 0;
    }
}

}  // namespace

std::unique_ptr<IWindowSystem> CreateSdlWindowSystem() {
    return std::make_unique<SdlWindowSystem>();
}

// ---------------------------------------------------------------------------------------------
// [Lifetime]

SdlWindowSystem::SdlWindowSystem() {
    // SDL would turn SIGINT and SIGTERM into quit events that nobody asked for; the process
    // keeps the default handling unless the environment says otherwise.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_DEFAULT);
    // The press that activates the window is a press like any other, as on Windows; SDL would
    // drop one that arrives within a few milliseconds of the focus.
    SDL_SetHintWithPriority(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1", SDL_HINT_DEFAULT);
    videoReady_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // Controllers report while the window is in the background too, as Windows' XInput does.
    SDL_SetHintWithPriority(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1", SDL_HINT_DEFAULT);
    if (videoReady_) controllers_ = std::make_unique<SdlControllers>();
}

SdlWindowSystem::~SdlWindowSystem() {
    DestroyMainWindow();
    controllers_.reset();
    cursors_.Release();
    if (videoReady_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last user of SDL takes down what SDL keeps beside its subsystems (bus connections).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// ---------------------------------------------------------------------------------------------
// [Window]

void SdlWindowSystem::SetWindowProcedure(WindowProcedure procedure) {
    procedure_ = std::move(procedure);
}

bool SdlWindowSystem::CreateMainWindow(const std::string& /*className*/, const std::string& title,
                                       int clientWidth, int clientHeight, std::uint32_t style) {
    if (!videoReady_ || window_ != nullptr || clientWidth <= 0 || clientHeight <= 0) return false;

    // The OpenGL device creates its context on this window and presents into it. Other
    // attributes stay as the device may have set them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    bool popup = (style & WS_POPUP) != 0;
    Uint32 flags = SDL_WINDOW_OPENGL | (popup ? SDL_WINDOW_BORDERLESS : SDL_WINDOW_RESIZABLE);
    int x = SDL_WINDOWPOS_CENTERED;
    int y = SDL_WINDOWPOS_CENTERED;
    SDL_Rect display;
    if (popup && SDL_GetDisplayBounds(0, &display) == 0) {
        x = display.x;
        y = display.y;
    }
    window_ =
        SDL_CreateWindow(base::Cp1250ToUtf8(title).c_str(), x, y, clientWidth, clientHeight, flags);
    if (window_ == nullptr) return false;

    windowId_ = SDL_GetWindowID(window_);
    title_ = title;
    popup_ = popup;
    fullScreen_ = false;
    windowedSize_ = {clientWidth, clientHeight};
    windowedPosition_.reset();
    restore_.reset();
    input_.Reset();
    keys_.Reset();
    sizeMove_.Reset();
    // A window manager may still report the size it was created with.
    sizeMove_.ExpectProgramSize(clientWidth, clientHeight);
    SDL_StartTextInput();

    // Windows activates a visible window while creating it, so the framework sees OnActivate
    // before OnCreate. X gives the focus later; that focus event is then no news.
    active_ = true;
    if (procedure_) procedure_(Message{WM_ACTIVATE, WA_ACTIVE, 0});
    return true;
}

void SdlWindowSystem::DestroyMainWindow() {
    if (window_ == nullptr) return;
    if (captured_) SDL_CaptureMouse(SDL_FALSE);
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    windowId_ = 0;
    active_ = false;
    programCapture_ = false;
    captured_ = false;
    input_.Reset();
    keys_.Reset();
    sizeMove_.Reset();
    std::erase_if(queue_, [](const Message& m) { return m.message != WM_QUIT; });
}

void SdlWindowSystem::SetTitle(const std::string& title) {
    title_ = title;
    if (window_ != nullptr) SDL_SetWindowTitle(window_, base::Cp1250ToUtf8(title).c_str());
}

void SdlWindowSystem::SetStyle(std::uint32_t style) {
    if (window_ == nullptr) return;
    bool popup = (style & WS_POPUP) != 0;
    Uint32 flags = SDL_GetWindowFlags(window_);
    if (popup) {
        if (!popup_ && (flags & SDL_WINDOW_FULLSCREEN) == 0) {
            int x = 0;
            int y = 0;
            SDL_GetWindowPosition(window_, &x, &y);
            windowedPosition_ = {x, y};
        }
        restore_.reset();
        SDL_SetWindowResizable(window_, SDL_FALSE);
        SDL_SetWindowBordered(window_, SDL_FALSE);
    } else {
        if ((flags & SDL_WINDOW_FULLSCREEN) != 0) SDL_SetWindowFullscreen(window_, 0);
        // In this order: a window manager (openbox) re-reads the size hints when the frame
        // comes back, and gives the frame its sizing border only if it is resizable by then.
        SDL_SetWindowResizable(window_, SDL_TRUE);
        SDL_SetWindowBordered(window_, SDL_TRUE);
        if (popup_) {
            if (windowedPosition_) {
                SDL_SetWindowPosition(window_, windowedPosition_->first, windowedPosition_->second);
                int top = 0, left = 0, bottom = 0, right = 0;
                SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
                restore_ = PositionRestore{*windowedPosition_,
                                           {top, left},
                                           std::chrono::steady_clock::now() + kRestoreTime};
            } else {
                SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
            }
        }
    }
    popup_ = popup;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    sizeMove_.ExpectProgramSize(width, height);
}

void SdlWindowSystem::SetClientSize(int width, int height) {
    if (window_ == nullptr || width <= 0 || height <= 0) return;
    // SDL would re-enter the display mode for the new size.
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) return;
    sizeMove_.ExpectProgramSize(width, height);
    SDL_SetWindowSize(window_, width, height);
}

bool SdlWindowSystem::GetClientSize(int& width, int& height) const {
    if (window_ == nullptr) return false;
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0) {
        width = 0;
        height = 0;
        return true;
    }
    SDL_GetWindowSize(window_, &width, &height);
    return true;
}

bool SdlWindowSystem::ScreenToClient(int& x, int& y) const {
    if (window_ == nullptr) return false;
    int originX = 0;
    int originY = 0;
    SDL_GetWindowPosition(window_, &originX, &originY);
    x -= originX;
    y -= originY;
    return true;
}

// ---------------------------------------------------------------------------------------------
// [Queue]

bool SdlWindowSystem::PeekMessage(Message& out) {
    if (videoReady_) Pump();
    if (queue_.empty()) return false;
    out = queue_.front();
    queue_.pop_front();
    keys_.Take(out);
    return true;
}

void SdlWindowSystem::PostMessage(const Message& message) {
    queue_.push_back(message);
}

void SdlWindowSystem::Pump() {
    if (controllers_) controllers_->Poll();
    SDL_PumpEvents();
    if (window_ != nullptr) {
        TrackFullScreen();
        KeepRestoredPosition();
    }
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        Translate(event);
    }
    if (window_ != nullptr) sizeMove_.Poll(SizeMoveLoop::Clock::now(), queue_);
}

void SdlWindowSystem::Translate(const SDL_Event& event) {
    // Controllers are followed with or without a window; their messages need one.
    if (controllers_) {
        std::deque<Message> pad;
        if (controllers_->Handle(event, pad)) {
            if (window_ != nullptr) queue_.insert(queue_.end(), pad.begin(), pad.end());
            return;
        }
    }
    // Events of a destroyed window and SDL_QUIT (the close request already came as a window
    // event) are dropped.
    if (window_ == nullptr) return;
    if (event.type == SDL_WINDOWEVENT) {
        if (event.window.windowID == windowId_) OnWindowEvent(event);
        return;
    }
    if (EventWindowId(event) != windowId_) return;
    if (event.type == SDL_MOUSEMOTION && !IsMouseOurs()) return;
    int originX = 0;
    int originY = 0;
    SDL_GetWindowPosition(window_, &originX, &originY);
    input_.Map(event, originX, originY, queue_);
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) UpdateCapture();
}

// ---------------------------------------------------------------------------------------------
// [Window events]

void SdlWindowSystem::OnWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            queue_.push_back({WM_CLOSE, 0, 0});
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!active_) {
                active_ = true;
                queue_.push_back({WM_ACTIVATE, WA_ACTIVE, 0});
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (active_) {
                active_ = false;
                queue_.push_back({WM_ACTIVATE, WA_INACTIVE, 0});
            }
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            queue_.push_back({WM_SIZE, SIZE_MINIMIZED, 0});
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            queue_.push_back({WM_SIZE, SIZE_MAXIMIZED, CurrentSizeLParam()});
            break;
        case SDL_WINDOWEVENT_RESTORED:
            queue_.push_back({WM_SIZE, SIZE_RESTORED, CurrentSizeLParam()});
            break;
        case SDL_WINDOWEVENT_RESIZED: {
            Uint32 flags = SDL_GetWindowFlags(window_);
            if ((flags & SDL_WINDOW_MINIMIZED) != 0) break;
            bool maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
            bool fixed = maximized || popup_ || (flags & SDL_WINDOW_FULLSCREEN) != 0;
            sizeMove_.OnSystemResize(event.window.data1, event.window.data2,
                                     maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, !fixed,
                                     SizeMoveLoop::Clock::now(), queue_);
            break;
        }
        default:
            break;
    }
}

// The OpenGL device enters and leaves full screen itself. Leaving gives the window its windowed
// size back, which is no user resize.
void SdlWindowSystem::TrackFullScreen() {
    Uint32 flags = SDL_GetWindowFlags(window_);
    bool fullScreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    if (fullScreen != fullScreen_) {
        fullScreen_ = fullScreen;
        if (!fullScreen) sizeMove_.ExpectProgramSize(windowedSize_.first, windowedSize_.second);
    } else if (!fullScreen && (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) == 0) {
        SDL_GetWindowSize(window_, &windowedSize_.first, &windowedSize_.second);
    }
}

void SdlWindowSystem::KeepRestoredPosition() {
    if (!restore_) return;
    if (popup_ || fullScreen_ || std::chrono::steady_clock::now() > restore_->until) {
        restore_.reset();
        return;
    }
    int x = 0, y = 0, top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
    // Only when the frame has changed since the last move: SDL waits for each move to happen.
    if (std::make_pair(x, y) == restore_->position ||
        std::make_pair(top, left) == restore_->frameTopLeft)
        return;
    restore_->frameTopLeft = {top, left};
    SDL_SetWindowPosition(window_, restore_->position.first, restore_->position.second);
}

std::int64_t SdlWindowSystem::CurrentSizeLParam() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return MakeLParam(width, height);
}

// ---------------------------------------------------------------------------------------------
// [State]

bool SdlWindowSystem::GetCursorPos(int& x, int& y) const {
    if (window_ == nullptr) return false;
    // While the mouse is over the window or captured by it, SDL's state follows every move.
    // SDL's global position is refreshed only by raw input events, which synthetic input
    // (XTEST) does not make: it is the last resort.
    if (SDL_GetMouseFocus() == window_) {
        SDL_GetMouseState(&x, &y);
        return true;
    }
    SDL_GetGlobalMouseState(&x, &y);
    return ScreenToClient(x, y);
}

bool SdlWindowSystem::IsKeyDown(std::uint32_t virtualKey) const {
    return videoReady_ && IsVirtualKeyDown(virtualKey, keys_);
}

void SdlWindowSystem::SetCapture() {
    programCapture_ = true;
    UpdateCapture();
}

void SdlWindowSystem::ReleaseCapture() {
    programCapture_ = false;
    UpdateCapture();
}

// Moves belong to the window while it has the mouse captured or the mouse is over it. When a
// capture ends with the mouse outside, SDL briefly takes the mouse in again and reports it at
// the client area's nearest corner.
bool SdlWindowSystem::IsMouseOurs() const {
    return captured_ || programCapture_ || input_.AnyButtonHeld() || SDL_GetMouseFocus() == window_;
}

// Captured while the program asks for it or a button is held, so that a drag keeps reporting
// positions outside the window.
void SdlWindowSystem::UpdateCapture() {
    bool wanted = window_ != nullptr && (programCapture_ || input_.AnyButtonHeld());
    if (wanted == captured_) return;
    // Capturing needs the keyboard focus; without it the next button event tries again.
    if (SDL_CaptureMouse(wanted ? SDL_TRUE : SDL_FALSE) == 0 || !wanted) captured_ = wanted;
}

void SdlWindowSystem::SetCursor(SystemCursor cursor) {
    if (videoReady_) cursors_.Show(cursor);
}

bool SdlWindowSystem::GetWheelScrollLines(int& lines) const {
    lines = kWheelScrollLines;
    return true;
}

}  // namespace platform::sdl
