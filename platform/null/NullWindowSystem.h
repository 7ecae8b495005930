// The window system without a display, for tests: the test fills the message queue (posted
// messages or the Inject helpers, which queue what the real window would), sets the state the
// queries answer, and reads back what the program asked of the window.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/PadInput.h"
#include "platform/WindowSystem.h"

namespace platform::null {

enum class MouseButton { kLeft, kMiddle, kRight };
enum class ButtonAction { kDown, kUp, kDoubleClick };

class NullWindowSystem final : public IWindowSystem {
public:
    // ---- IWindowSystem: the same contract as the real window system.
    void SetWindowProcedure(WindowProcedure procedure) override;
    // Delivers WM_ACTIVATE (WA_ACTIVE) to the window procedure before returning, unless told
    // to fail (FailCreate). A second window is refused.
    bool CreateMainWindow(const std::string& className, const std::string& title, int clientWidth,
                          int clientHeight, std::uint32_t style) override;
    // Also discards the messages still queued for the window (WM_QUIT stays).
    void DestroyMainWindow() override;
    bool HasMainWindow() const override { return hasWindow_; }
    bool PeekMessage(Message& out) override;
    void PostMessage(const Message& message) override;
    void SetTitle(const std::string& title) override;
    void SetStyle(std::uint32_t style) override;
    void SetClientSize(int width, int height) override;
    bool GetClientSize(int& width, int& height) const override;
    bool ScreenToClient(int& x, int& y) const override;
    bool GetCursorPos(int& x, int& y) const override;
    bool IsKeyDown(std::uint32_t virtualKey) const override;
    void SetCapture() override;
    void ReleaseCapture() override;
    void SetCursor(SystemCursor cursor) override;
    std::string GetClipboardText() override;
    bool SetClipboardText(const std::string& text) override;
    bool GetWheelScrollLines(int& lines) const override;

    // ---- Test side: input and window changes, queued as the real window reports them.
    // WM_KEYDOWN / WM_KEYUP; the key's state follows when the program takes the message.
    void InjectKeyDown(std::uint32_t virtualKey);
    void InjectKeyUp(std::uint32_t virtualKey);
    // One WM_CHAR per cp1250 byte.
    void InjectText(const std::string& text);
    // Client positions; the cursor position follows. A move queued right after another move
    // replaces it, as the real queue merges them; PostMessage queues one without merging.
    void InjectMouseMove(int x, int y);
    void InjectMouseButton(MouseButton button, ButtonAction action, int x, int y);
    // WM_MOUSEWHEEL with 120 per notch (positive away from the user) at the client position,
    // carried as a screen position.
    void InjectWheel(int notches, int x, int y);
    // A drag of the window's frame: WM_ENTERSIZEMOVE, WM_SIZE, WM_EXITSIZEMOVE.
    void InjectUserResize(int width, int height);
    // WM_SIZE SIZE_MINIMIZED; the client size reads 0 x 0 until InjectRestore.
    void InjectMinimize();
    void InjectMaximize(int width, int height);
    // WM_SIZE SIZE_RESTORED with the size the window had before minimizing or maximizing.
    void InjectRestore();
    void InjectActivate(bool active);
    void InjectClose();
    // Game controller input as the real window system merges it (see PadInput): `device`
    // tells controllers apart; InjectPadRemoved unplugs one.
    void InjectPadButton(std::uint32_t button, bool down, std::int32_t device = 0);
    void InjectPadAxis(std::uint32_t axis, int value, std::int32_t device = 0);
    void InjectPadRemoved(std::int32_t device = 0);

    // ---- Test side: state the queries answer.
    void FailCreate(bool fail) { failCreate_ = fail; }
    // The client area's top-left corner on the screen (ScreenToClient, the wheel's position).
    void SetWindowOrigin(int x, int y) { origin_ = {x, y}; }
    void SetCursorPosition(int x, int y) { cursor_ = {x, y}; }
    void SetKeyDown(std::uint32_t virtualKey, bool down) { keys_[virtualKey] = down; }
    void SetClipboardFails(bool fail) { clipboardFails_ = fail; }

    // ---- Test side: what the program did.
    struct Calls {
        std::vector<std::string> titles;
        std::vector<std::uint32_t> styles;
        std::vector<std::pair<int, int>> clientSizes;
        std::vector<SystemCursor> cursors;
        int captures = 0;
        int releases = 0;
    };
    const Calls& GetCalls() const { return calls_; }
    void ClearCalls() { calls_ = {}; }
    const std::string& GetClassName() const { return className_; }
    const std::string& GetTitle() const { return title_; }
    std::uint32_t GetStyle() const { return style_; }
    bool IsCaptured() const { return captured_; }
    std::size_t GetQueuedCount() const { return queue_.size(); }

private:
    WindowProcedure procedure_;
    std::deque<Message> queue_;
    PadInput pad_;
    bool failCreate_ = false;
    bool hasWindow_ = false;
    std::string className_;
    std::string title_;
    std::uint32_t style_ = 0;
    std::pair<int, int> size_{0, 0};
    // The size before a minimize or maximize, for InjectRestore.
    std::pair<int, int> restoredSize_{0, 0};
    bool minimized_ = false;
    std::pair<int, int> origin_{0, 0};
    std::pair<int, int> cursor_{0, 0};
    std::map<std::uint32_t, bool> keys_;
    bool captured_ = false;
    std::string clipboard_;
    bool clipboardFails_ = false;
    Calls calls_;
};

}  // namespace platform::null
