// The real window system: one SDL2 window with an OpenGL 3.3 core surface, its events as window
// messages, keyboard and mouse state, capture, system cursors and the clipboard.
//
// The OpenGL device reaches the SDL window through platform::sdl::INativeWindow, which the
// object made here implements: dynamic_cast<INativeWindow*>(&windowSystem).
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/WindowSystem.h"
#include "platform/sdl/SdlControllers.h"
#include "platform/sdl/SdlCursors.h"
#include "platform/sdl/SdlEventMapping.h"
#include "platform/sdl/SdlKeys.h"
#include "platform/sdl/SdlNative.h"
#include "platform/sdl/SizeMoveLoop.h"

namespace platform::sdl {

// Starts SDL's video subsystem. Without a display the object still queues posted messages, but
// CreateMainWindow and the clipboard fail.
std::unique_ptr<IWindowSystem> CreateSdlWindowSystem();

// Message mapping (SDL event -> message):
//   close request -> WM_CLOSE; minimized / maximized / restored -> WM_SIZE of that kind;
//   a size change by the window manager -> WM_SIZE, framed as a size/move loop when the user
//   could have made it (see SizeMoveLoop); focus gained / lost -> WM_ACTIVATE;
//   keys and text -> see InputMapper; mouse -> client positions, the wheel at screen positions;
//   game controllers -> WM_PADBUTTONDOWN / WM_PADBUTTONUP / WM_PADAXIS (see SdlControllers),
//   whichever window has the keyboard focus.
class SdlWindowSystem final : public IWindowSystem, public INativeWindow {
public:
    SdlWindowSystem();
    ~SdlWindowSystem() override;
    SdlWindowSystem(const SdlWindowSystem&) = delete;
    SdlWindowSystem& operator=(const SdlWindowSystem&) = delete;

    void SetWindowProcedure(WindowProcedure procedure) override;
    // The class name is not used: X11's WM_CLASS is fixed when SDL's video starts.
    bool CreateMainWindow(const std::string& className, const std::string& title, int clientWidth,
                          int clientHeight, std::uint32_t style) override;
    // Also discards the messages still queued for the window (WM_QUIT stays).
    void DestroyMainWindow() override;
    bool HasMainWindow() const override { return window_ != nullptr; }

    bool PeekMessage(Message& out) override;
    void PostMessage(const Message& message) override;

    void SetTitle(const std::string& title) override;
    // WS_POPUP: borderless and fixed (the OpenGL device switches the display mode); otherwise
    // leaves full screen and gets its frame back at the position it had before the pop-up.
    void SetStyle(std::uint32_t style) override;
    // Ignored in full screen, where the display mode decides the size.
    void SetClientSize(int width, int height) override;
    bool GetClientSize(int& width, int& height) const override;
    bool ScreenToClient(int& x, int& y) const override;

    // False without a window.
    bool GetCursorPos(int& x, int& y) const override;
    // As of the last message taken (key and button messages update it as they are taken).
    bool IsKeyDown(std::uint32_t virtualKey) const override;
    void SetCapture() override;
    void ReleaseCapture() override;
    void SetCursor(SystemCursor cursor) override;

    std::string GetClipboardText() override;
    bool SetClipboardText(const std::string& text) override;

    bool GetWheelScrollLines(int& lines) const override;

    SDL_Window* GetSdlWindow() const override { return window_; }

private:
    void Pump();
    void Translate(const SDL_Event& event);
    void OnWindowEvent(const SDL_Event& event);
    void TrackFullScreen();
    void KeepRestoredPosition();
    void UpdateCapture();
    bool IsMouseOurs() const;
    std::int64_t CurrentSizeLParam() const;

    bool videoReady_ = false;
    SDL_Window* window_ = nullptr;
    std::uint32_t windowId_ = 0;
    WindowProcedure procedure_;
    std::deque<Message> queue_;
    std::string title_;
    InputMapper input_;
    // Keys and buttons as of the last message taken, which IsKeyDown answers with.
    KeyState keys_;
    SizeMoveLoop sizeMove_;
    SdlCursors cursors_;
    std::unique_ptr<SdlControllers> controllers_;

    // Whether the framework was last told that the window is active: the activation during
    // creation is delivered at once, and SDL's focus event for it must not repeat it.
    bool active_ = false;
    bool programCapture_ = false;
    bool captured_ = false;
    bool popup_ = false;
    // Full screen as last seen; the OpenGL device switches it behind our back.
    bool fullScreen_ = false;
    // The size the window had when last seen windowed: full screen gives it back.
    std::pair<int, int> windowedSize_{0, 0};
    // Where a pop-up window goes back to when it gets its frame again.
    std::optional<std::pair<int, int>> windowedPosition_;
    // A window that got its frame back is moved before the window manager has framed it, so
    // SDL places the frame, not the client area, at the position; the move is made again
    // once the frame's size is known, for a short while after the restyle.
    struct PositionRestore {
        std::pair<int, int> position;
        std::pair<int, int> frameTopLeft;  // the frame's top and left edges at the last move
        std::chrono::steady_clock::time_point until;
    };
    std::optional<PositionRestore> restore_;
};

}  // namespace platform::sdl
