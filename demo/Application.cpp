// The demo application.
//
// [Life cycle] [Desktop and windows] [Cursors] [Frame]
#include "demo/Application.h"

#include <cstdlib>
#include <typeinfo>

#include "Common/Conversions.h"
#include "Common/Format.h"
#include "Common/Logger.h"
#include "client/Framework/DisplaySettings.h"
#include "client/Gfx2D/Canvas.h"
#include "client/Gfx2D/Sprite.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Manager.h"
#include "client/Gui/Menu.h"
#include "client/ResMngr/LiveReload.h"
#include "client/ResMngr/ResMngr.h"
#include "client/Res_d3d/Font.h"
#include "client/Res_d3d/Res_d3d.h"
#include "demo/AboutWindow.h"
#include "demo/BrowserWindow.h"
#include "demo/DragDropWindow.h"
#include "demo/FontPlayWindow.h"
#include "demo/LoginWindow.h"
#include "demo/MenuButton.h"
#include "demo/PuzzleWindow.h"
#include "demo/SettingsWindow.h"
#include "demo/StatsWindow.h"
#include "demo/StringHints.h"
#include "platform/WindowSystem.h"

namespace gpu = platform::gpu;

namespace {

// Passes type 1 unless the caller names another. ReportSettingsChange passes 2.
void Log(const std::string& message, std::uint32_t type = 1) {
    logger::Log(message, type);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [Life cycle]

Application::Application()
    : windows{{kStats, nullptr, 270, 120},    {kLogin, nullptr, 300, 200},
              {kSettings, nullptr, 400, 400}, {kFontPlay, nullptr, 700, 350},
              {kDragDrop, nullptr, 300, 150}, {kPuzzle, nullptr, 300, 200},
              {kAbout, nullptr, 500, 400},    {kBrowser, nullptr, 500, 300}} {
    // The initializer starts every slot closed (null window) with the size Open will give that
    // kind. For example, kAbout gets 500 × 400.
    Log("Application::Application");
}

Application::~Application() {
    // A log that can no longer be written (a full disk) must not end the program from here.
    try {
        // Wrapped in try because an err::Error thrown from a destructor would otherwise escape it.
        Log("Application::~Application");
    } catch (const err::Error&) {
    }
}

void Application::OnCreate() {
    Log("Application::OnCreate");
    // The pointers are nulled again here, so OnDestroy's null checks hold even if this method
    // stops partway.
    menuButton = nullptr;
    menu = nullptr;
    for (WindowSlot& slot : windows)
        slot.window = nullptr;
    // The resource types are registered before either data document is loaded.
    res::RegisterD3dResourceTypes();
    res::GetManager().LoadFromFile("Resources.qen");
    gfx2d::GetSpriteRepository().LoadFromFile("Sprites.qen");
    // Live reload is optional. When it is off, liveReload stays null and FrameStep and DrawFrame
    // skip it.
    if (res::IsLiveReloadWanted()) {
        Log("Application::OnCreate: live reload on");
        liveReload = std::make_unique<res::LiveReload>();
        // The resource document is registered with kBeforeResources and the sprite document with
        // kAfterResources. Each callback reloads only its own file.
        liveReload->AddDocument("Resources.qen", res::LiveReload::kBeforeResources,
                                [] { res::ReloadResourceDocument("Resources.qen"); });
        liveReload->AddDocument("Sprites.qen", res::LiveReload::kAfterResources,
                                [] { gfx2d::GetSpriteRepository().ReloadFromFile("Sprites.qen"); });
    }
    // Fetched once here. DrawFrame stretches it over the whole screen on every frame.
    background = gfx2d::GetSpriteRepository().MustGetSprite("Background");
    gui::Manager::Get().OnCursorChange.Bind(this, &Application::OnCursorChange);
    // Each standard cursor slot gets its own DragData object. OnCursorChange recognises them by
    // their index in this array, and OnDestroy deletes them.
    for (gui::Cursor*& cursor : gui::StandardCursors)
        cursor = new gui::DragData;
    // These globals are read by the GUI drawing code in this document, including BrowserList and
    // the dragged character in DrawFrame.
    gui::GuiFont = res::GetManager().MustGetResourceEx<res::Font>("Font02");
    gui::GuiSprite = gfx2d::GetSpriteRepository().MustGetSprite("GUI");

    // A 64-pixel square 8 pixels in from the top-left corner of the screen.
    menuButton = new MenuButton(math::RECTF(8, 8, 72, 72));
    menuButton->OnClick.Bind(this, &Application::OnMenuButtonClick);
    menu = new gui::Menu;
    // Each item's id is its MenuCommand value. OnMenuCommand casts the id back to find the window
    // slot.
    menu->AddItem("Statystyki", "", kStats);
    menu->AddItem("Okno logowania", "", kLogin);
    menu->AddItem("Ustawienia graficzne", "", kSettings);
    menu->AddItem("Zabawa czcionką", "", kFontPlay);
    menu->AddItem("Test przeciągania", "", kDragDrop);
    menu->AddItem("Zagadka", "", kPuzzle);
    menu->AddItem("Przeglądarka plików", "", kBrowser);
    menu->AddItem("O programie", "", kAbout);
    // An entry with empty text and id gui::kNone. OnMenuCommand finds no slot for it and returns
    // without acting.
    menu->AddItem("", "", gui::kNone);
    menu->AddItem("Wyjście", "Alt+F4", kExit);
    menu->OnCommand.Bind(this, &Application::OnMenuCommand);
    // The statistics window is the only one open at start.
    Open(kStats);
}

void Application::OnDestroy() {
    Log("Application::OnDestroy");
    gui::Manager& gui = gui::Manager::Get();
    // The windows go to the deferred deletion in the reverse of the menu's order of kinds.
    static const MenuCommand kOrder[] = {kDragDrop, kSettings, kBrowser, kFontPlay,
                                         kAbout,    kPuzzle,   kLogin,   kStats};
    for (MenuCommand kind : kOrder) {
        WindowSlot* slot = Slot(kind);
        // DeleteLater defers the deletion. Nulling the slot at once means GetWindow already
        // reports the window as closed.
        if (slot->window) gui.DeleteLater(slot->window);
        slot->window = nullptr;
    }
    if (menu) gui.DeleteLater(menu);
    menu = nullptr;
    if (menuButton) gui.DeleteLater(menuButton);
    menuButton = nullptr;
    // The controls are deleted only when the manager goes at exit, after this object and the
    // cursors: nothing may call back into them then.
    gui.OnCursorChange.Clear();
    gui.OnUnhandledKeyDown.Clear();
    gui.OnUnhandledKeyUp.Clear();
    gui.OnUnhandledChar.Clear();
    gui.OnUnhandledPadButton.Clear();
    // The cursors are deleted only after OnCursorChange has been unbound above. Each entry is
    // nulled so the array holds no dangling pointer.
    for (gui::Cursor*& cursor : gui::StandardCursors) {
        delete cursor;
        cursor = nullptr;
    }
}

void Application::OnDeviceCreate() {
    Log("Application::OnDeviceCreate");
    res::GetManager().Event(res::EVENT_DEVICE_CREATE);
    // The returned canvas is unused. OnDeviceDestroy runs the same two steps in the reverse order.
    gfx2d::GetCanvas();
}

void Application::OnDeviceDestroy() {
    Log("Application::OnDeviceDestroy");
    gfx2d::GetCanvas();
    res::GetManager().Event(res::EVENT_DEVICE_DESTROY);
}

void Application::OnDeviceRestore() {
    const frame::DisplaySettings& settings = frame::GetSettings();
    // Each '#' is filled in order by the values after %. For example, 1280 and 720 give
    // "Resolution= 1280 x 720".
    Log((Format("Application::OnDeviceRestore. Resolution= # x #") % settings.BackBufferWidth %
         settings.BackBufferHeight)
            .str());
    res::GetManager().Event(res::EVENT_DEVICE_RESTORE);
    gfx2d::GetCanvas();
}

void Application::OnDeviceInvalidate() {
    Log("Application::OnDeviceInvalidate");
    // The canvas's pending batch is dropped before the resources hear of the invalidation.
    gfx2d::GetCanvas().DiscardBatch();
    res::GetManager().Event(res::EVENT_DEVICE_INVALIDATE);
}

void Application::OnRestore() {
    Log("Application::OnRestore");
}
void Application::OnMinimize() {
    Log("Application::OnMinimize");
}
void Application::OnActivate() {
    Log("Application::OnActivate");
}
void Application::OnDeactivate() {
    Log("Application::OnDeactivate");
}
void Application::OnResume() {
    Log("Application::OnResume");
}
void Application::OnPause() {
    Log("Application::OnPause");
}

bool Application::OnMouseButton(const math::VEC2&, int, int action) {
    // Only action 0 hides the popups. Every action is reported as handled by returning true.
    if (action == 0) gui::Manager::Get().HideAllPopups();
    return true;
}

void Application::OnUnhandledKeyDown(std::uint32_t key) {
    gpu::IDevice* device = frame::GetDevice();
    // With no device there is nothing to lose or capture, so both debug keys do nothing.
    if (!device) return;
    if (key == platform::VK_F1 + 8) device->SimulateDeviceLoss();
    if (key == platform::VK_F1 + 11) {
        // The counter is incremented before use, so the first file is Screenshot-1.png. It still
        // rises when the save fails.
        std::string file = (Format("Screenshot-#.png") % ++screenshots).str();
        if (!Failed(gpu::SaveBackBuffer(*device, file))) Log("Screenshot: " + file);
    }
}

void Application::OnUnhandledPadButton(std::uint32_t button) {
    // Start acts only when both the menu and its button exist. Opening goes through the same path
    // as a click on the button.
    if (button == platform::PAD_BUTTON_START && menu && menuButton) {
        if (menu->IsVisible()) {
            menu->Close();
        } else {
            OnMenuButtonClick(menuButton);
        }
    } else if (button == platform::PAD_BUTTON_BACK) {
        // Routed through OnMenuCommand, so Back toggles the statistics window just as the menu
        // item does.
        OnMenuCommand(menu, kStats);
    }
}

void Application::TakeAutomaticScreenshot() {
    // These statics are read on the first call only. Later changes to the environment are not
    // seen.
    static const char* file = std::getenv("VELDMOOR_SCREENSHOT");
    static const float after = [] {
        float seconds = 1.5f;
        const char* text = std::getenv("VELDMOOR_SCREENSHOT_AFTER");
        // A value that does not parse resets the delay to 1.5: "abc" waits 1.5 seconds, while "3"
        // waits 3 seconds.
        if (text && !StrToFloat(text, seconds)) seconds = 1.5f;
        return seconds;
    }();
    static bool taken = false;
    if (!file || taken || frame::GetTime() < after || !frame::GetDevice()) return;
    // Marked as taken before saving, so a failed save is not retried. The program exits either
    // way.
    taken = true;
    if (!Failed(gpu::SaveBackBuffer(*frame::GetDevice(), file)))
        Log(std::string("Screenshot: ") + file);
    frame::Exit();
}

// ---------------------------------------------------------------------------------------------
// [Desktop and windows]

Application::WindowSlot* Application::Slot(MenuCommand kind) {
    // A linear search over the eight slots. It returns null for kExit or any id that is not a
    // window kind.
    for (WindowSlot& slot : windows)
        if (slot.kind == kind) return &slot;
    return nullptr;
}

gui::Window* Application::GetWindow(MenuCommand kind) const {
    for (const WindowSlot& slot : windows)
        if (slot.kind == kind) return slot.window;
    return nullptr;
}

void Application::Open(MenuCommand kind) {
    WindowSlot* slot = Slot(kind);
    // Unknown kinds and kinds whose window is already open are ignored, so at most one window of
    // each kind exists.
    if (!slot || slot->window) return;
    float W = frame::GetScreenWidth(), H = frame::GetScreenHeight();
    // Centred on the screen. Example: a 1280 × 720 screen and a 500 × 400 slot give (390, 160) to
    // (890, 560).
    math::RECTF rect(W / 2 - slot->width / 2, H / 2 - slot->height / 2, W / 2 + slot->width / 2,
                     H / 2 + slot->height / 2);
    switch (kind) {
        case kStats:
            slot->window =
                new StatsWindow(math::RECTF(W - 278, 8, W - 278 + slot->width, 8 + slot->height));
            break;
        case kAbout:
            slot->window = new AboutWindow(rect);
            break;
        case kDragDrop:
            slot->window = new DragDropWindow(rect);
            break;
        case kLogin:
            slot->window = new LoginWindow(rect);
            break;
        case kPuzzle:
            slot->window = new PuzzleWindow(rect);
            break;
        case kFontPlay:
            slot->window = new FontPlayWindow(rect);
            break;
        case kSettings:
            slot->window = new SettingsWindow(rect);
            break;
        case kBrowser:
            slot->window = new BrowserWindow(rect);
            break;
        default:
            // The slot stays null and nothing is bound.
            return;  // not a window
    }
    // A window closing itself comes back through OnWindowClose to Close, which frees its slot.
    slot->window->OnClose.Bind(this, &Application::OnWindowClose);
    // Someone with a controller goes on in the new window; with the mouse, wherever they like.
    gui::Manager& gui = gui::Manager::Get();
    if (gui.IsControllerLook())
        if (gui::Control* first = slot->window->GetFirstTabStop()) gui.SetFocus(first);
}

void Application::Close(MenuCommand kind) {
    WindowSlot* slot = Slot(kind);
    if (!slot || !slot->window) return;
    // Deferred deletion, as in OnDestroy. The slot is free for a new window right away.
    gui::Manager::Get().DeleteLater(slot->window);
    slot->window = nullptr;
}

void Application::OnWindowClose(gui::Window* window) {
    for (const WindowSlot& slot : windows)
        if (slot.window == window) return Close(slot.kind);
}

void Application::OnMenuButtonClick(MenuButton* button) {
    if (!menu) return;
    math::VEC2 corner = button->ClientToScreen();
    // The menu pops up at the button's ClientToScreen point, moved down by the button's height.
    menu->Popup({corner.x, corner.y + button->GetRect().Height()});
}

void Application::OnMenuCommand(gui::Menu*, unsigned id) {
    if (id == kExit) {
        frame::Exit();
        return;
    }
    auto kind = static_cast<MenuCommand>(id);
    // The cast id is not checked against the enum. This check rejects anything without a slot,
    // such as gui::kNone.
    if (!Slot(kind)) return;
    // Toggles: choosing an open window's item closes it.
    if (GetWindow(kind)) {
        Close(kind);
    } else {
        Open(kind);
    }
}

// ---------------------------------------------------------------------------------------------
// [Cursors]

void Application::OnCursorChange(gui::Cursor* cursor) {
    // Cleared on every change, so the dragged character shows only while a CharDragData is the
    // cursor.
    draggedChar = 0;
    int kind = gui::Arrow;
    if (!cursor) {
        kind = gui::Arrow;
    } else if (typeid(*cursor) == typeid(gui::DragCursor)) {
        kind = static_cast<gui::DragCursor*>(cursor)->Kind;
        // Only kinds 1 to 7 are kept. Any other Kind, 0 included, becomes gui::Arrow.
        if (kind < 1 || kind > 7) kind = gui::Arrow;
    } else if (typeid(*cursor) == typeid(CharDragData)) {
        draggedChar = static_cast<CharDragData*>(cursor)->Char;
        kind = gui::Arrow;
    } else if (typeid(*cursor) == typeid(gui::DragData)) {
        kind = -1;
        // The kind is the cursor's index in StandardCursors. A DragData that is not one of them
        // leaves the system cursor unchanged.
        for (int i = 0; i < gui::kCursorKinds; ++i)
            if (gui::StandardCursors[i] == cursor) kind = i;
        if (kind < 0) return;
    } else {
        // Any other cursor type leaves the system cursor as it is.
        return;
    }
    // Indexed by kind: entry i must be the system cursor for gui cursor kind i.
    static const platform::SystemCursor kSystem[] = {
        platform::SystemCursor::kArrow,    platform::SystemCursor::kIBeam,
        platform::SystemCursor::kHand,     platform::SystemCursor::kSizeWE,
        platform::SystemCursor::kSizeNS,   platform::SystemCursor::kSizeNWSE,
        platform::SystemCursor::kSizeNESW, platform::SystemCursor::kSizeAll,
    };
    if (platform::IWindowSystem* window = frame::GetWindowSystem())
        window->SetCursor(kSystem[kind]);
}

// ---------------------------------------------------------------------------------------------
// [Frame]

void Application::FrameStep() {
    res::GetManager();
    // Changed files are reloaded before drawing, so this frame already shows them.
    if (liveReload) liveReload->OnFrame(frame::GetTime());
    gpu::IDevice* device = frame::GetDevice();
    // Drawing is skipped while the device is lost. The rest of the step still runs.
    if (device && !frame::IsDeviceLost()) DrawFrame();
    TakeAutomaticScreenshot();
    ReportSettingsChange();
    // The static_cast holds because Open only ever puts a StatsWindow in the kStats slot.
    if (auto* stats = static_cast<StatsWindow*>(GetWindow(kStats))) stats->Refresh();
    res::GetManager().OnFrame();
    // GUI events are processed last in each step.
    gui::Manager::Get().ProcessEvents();
}

void Application::DrawFrame() {
    gpu::IDevice& device = *frame::GetDevice();
    gfx2d::BeginScene2d(device, 0x00000000);

    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    float W = frame::GetScreenWidth(), H = frame::GetScreenHeight();
    // The background is drawn first and tinted light grey, with the GUI drawn over it.
    canvas.SetColor(0xFFC0C0C0);
    canvas.SetSprite(background);
    canvas.DrawRect(math::RECTF(0, 0, W, H), 0);
    gui::Manager& gui = gui::Manager::Get();
    gui.Draw();
    gui::Hint* hint = gui.GetCurrentHint();
    // A control's text hint takes precedence over the live-reload failure message.
    if (hint && typeid(*hint) == typeid(StringHint)) {
        DrawStatusLine(*static_cast<StringHint*>(hint));
    } else if (liveReload && !liveReload->GetFailures().empty()) {
        // Until the file is fixed; the details are in the log.
        DrawStatusLine(StringHint("Błąd w pliku " + liveReload->GetFailures().begin()->first +
                                  " (szczegóły w Log.txt)"));
    }
    // Drawn after the GUI so the dragged character lies on top of it, centred on the mouse.
    if (draggedChar != 0 && gui::GuiFont) {
        math::VEC2 mouse = frame::GetMousePos();
        std::string text(1, draggedChar);
        canvas.SetFont(gui::GuiFont);
        canvas.SetColor(0xFFBCEAFF);
        canvas.DrawText_(mouse.x, mouse.y, text, 0, 1, 14,
                         res::TEXT_MIDDLE | res::TEXT_CENTER | res::TEXT_SINGLE_LINE, 10000000);
    }
    // The batched drawing is flushed before the scene ends.
    canvas.Flush();
    device.EndScene();
}

void Application::ReportSettingsChange() {
    // After OK the window is already closed: the result is then only logged.
    auto* settingsWindow = static_cast<SettingsWindow*>(GetWindow(kSettings));
    switch (frame::GetSettingsChangeState()) {
        case frame::SETTINGS_PENDING:
            // PENDING is not reset, so it is logged again on every frame until the change ends.
            Log("Settings change state == PENDING", 2);
            break;
        case frame::SETTINGS_SUCCEEDED:
            Log("Settings change state == SUCCEEDED", 2);
            if (settingsWindow) settingsWindow->OnSettingsChanged(true);
            // Reset to NONE so each result is reported once.
            frame::SetSettingsChangeState(frame::SETTINGS_NONE);
            break;
        case frame::SETTINGS_FAILED:
            Log("Settings change state == FAILED", 2);
            if (settingsWindow) settingsWindow->OnSettingsChanged(false);
            frame::SetSettingsChangeState(frame::SETTINGS_NONE);
            break;
        case frame::SETTINGS_NONE:
            break;
    }
}
