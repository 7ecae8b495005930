// The demo application: a frame object and an input object that loads the resources, builds the
// desktop (menu button, main menu, demo windows), draws every frame and forwards the device
// events to the resource manager and the canvas.
#pragma once

#include <cstdint>
#include <memory>

#include "client/Framework/Framework.h"
#include "client/Gui/Cursor.h"
#include "client/Gui/Window.h"

namespace gfx2d {
class Sprite;
}
namespace res {
class LiveReload;
}
namespace gui {
class Menu;
class AbstractButton;
}  // namespace gui
class MenuButton;
class StatsWindow;

// Menu identifiers.
enum MenuCommand : unsigned {
    kStats = 1,
    kLogin = 2,
    kSettings = 3,
    kFontPlay = 4,
    kDragDrop = 5,
    kPuzzle = 6,
    kAbout = 7,
    kBrowser = 20,
    kExit = 100,
};

class Application final : public frame::IFrameObject, public frame::IInputObject {
public:
    Application();
    ~Application();

    void OnCreate() override;
    void OnDestroy() override;
    void OnDeviceCreate() override;
    void OnDeviceDestroy() override;
    void OnDeviceRestore() override;
    void OnDeviceInvalidate() override;
    void OnRestore() override;
    void OnMinimize() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnResume() override;
    void OnPause() override;

    bool OnMouseMove(const math::VEC2&) override { return true; }
    // A press on the bare desktop closes the menu and drop-down lists.
    bool OnMouseButton(const math::VEC2& position, int button, int action) override;
    bool OnMouseWheel(const math::VEC2&, float) override { return true; }

    // Called by the framework once per frame.
    void FrameStep();
    // Unhandled keys: the desktop has no use for them, except two debug keys: F9 simulates a
    // device loss (to watch the program survive it), F12 saves a screenshot.
    void OnUnhandledKeyDown(std::uint32_t key);
    void OnUnhandledKeyUp(std::uint32_t) {}
    // Start opens (or closes) the main menu, Back opens or closes the statistics.
    void OnUnhandledPadButton(std::uint32_t button);
    void OnUnhandledChar(char) {}

    // The open window of a kind, or null.
    gui::Window* GetWindow(MenuCommand kind) const;

private:
    struct WindowSlot;
    WindowSlot* Slot(MenuCommand kind);
    void Open(MenuCommand kind);
    void Close(MenuCommand kind);
    void OnWindowClose(gui::Window* window);
    void OnMenuButtonClick(MenuButton* button);
    void OnMenuCommand(gui::Menu* menu, unsigned id);
    void OnCursorChange(gui::Cursor* cursor);
    void DrawFrame();
    void ReportSettingsChange();
    // With VELDMOOR_SCREENSHOT=<file> in the environment the program saves one screenshot
    // after a second and a half and closes (for machines without a display).
    void TakeAutomaticScreenshot();

    MenuButton* menuButton = nullptr;
    gui::Menu* menu = nullptr;
    // The windows in the menu's order; a null window is closed.
    struct WindowSlot {
        MenuCommand kind;
        gui::Window* window;
        float width, height;
    };
    WindowSlot windows[8];
    char draggedChar = 0;
    int screenshots = 0;
    gfx2d::Sprite* background = nullptr;
    // Reads changed data files while the program runs (Settings.cfg's LiveReload or the
    // environment's VELDMOOR_LIVE_RELOAD); null when off.
    std::unique_ptr<res::LiveReload> liveReload;
};
