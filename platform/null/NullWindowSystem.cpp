// The display-less window system: a queue, plain state, and a record of the program's calls.
#include "platform/null/NullWindowSystem.h"

namespace platform::null {

namespace {

constexpr std::int64_t kKeyReleased = std::int64_t{3} << 30;  // previous state and transition

}  // namespace

void NullWindowSystem::SetWindowProcedure(WindowProcedure procedure) {
    procedure_ = std::move(procedure);
}

bool NullWindowSystem::CreateMainWindow(const std::string& className, const std::string& title,
                                        int clientWidth, int clientHeight, std::uint32_t style) {
    // A refused create changes nothing: no state is set and no message is delivered.
    if (failCreate_ || hasWindow_ || clientWidth <= 0 || clientHeight <= 0) return false;
    hasWindow_ = true;
    className_ = className;
    title_ = title;
    style_ = style;
    size_ = {clientWidth, clientHeight};
    // Restoring before any minimize or maximize therefore brings back the creation size.
    restoredSize_ = size_;
    minimized_ = false;
    // Delivered straight to the procedure rather than queued, and only if SetWindowProcedure came
    // first.
    if (procedure_) procedure_(Message{WM_ACTIVATE, WA_ACTIVE, 0});
    return true;
}

void NullWindowSystem::DestroyMainWindow() {
    if (!hasWindow_) return;
    hasWindow_ = false;
    captured_ = false;
    // Size, key and cursor state are left as they were.
    std::erase_if(queue_, [](const Message& m) { return m.message != WM_QUIT; });
}

bool NullWindowSystem::PeekMessage(Message& out) {
    // On an empty queue out is left untouched.
    if (queue_.empty()) return false;
    out = queue_.front();
    queue_.pop_front();
    // The key state is the one of the message being handled, as the real window's is.
    if (out.message == WM_KEYDOWN || out.message == WM_SYSKEYDOWN)
        keys_[static_cast<std::uint32_t>(out.wParam)] = true;
    if (out.message == WM_KEYUP || out.message == WM_SYSKEYUP)
        keys_[static_cast<std::uint32_t>(out.wParam)] = false;
    return true;
}

void NullWindowSystem::PostMessage(const Message& message) {
    queue_.push_back(message);
}

void NullWindowSystem::SetTitle(const std::string& title) {
    title_ = title;
    // Recorded even with no window, unlike SetStyle and SetClientSize.
    calls_.titles.push_back(title);
}

void NullWindowSystem::SetStyle(std::uint32_t style) {
    // Without a window the call is neither applied nor recorded.
    if (!hasWindow_) return;
    style_ = style;
    calls_.styles.push_back(style);
}

void NullWindowSystem::SetClientSize(int width, int height) {
    if (!hasWindow_) return;
    // Recorded before the size is checked, so tests also see zero or negative requests, which
    // change nothing; while minimized the new size waits in restoredSize_ until InjectRestore.
    calls_.clientSizes.emplace_back(width, height);
    if (width <= 0 || height <= 0) return;
    if (minimized_) {
        restoredSize_ = {width, height};
    } else {
        size_ = {width, height};
    }
}

bool NullWindowSystem::GetClientSize(int& width, int& height) const {
    if (!hasWindow_) return false;
    width = size_.first;
    height = size_.second;
    return true;
}

bool NullWindowSystem::ScreenToClient(int& x, int& y) const {
    if (!hasWindow_) return false;
    // Subtracts the window origin, e.g. origin (100, 50) turns screen (130, 70) into client (30,
    // 20).
    x -= origin_.first;
    y -= origin_.second;
    return true;
}

bool NullWindowSystem::GetCursorPos(int& x, int& y) const {
    if (!hasWindow_) return false;
    x = cursor_.first;
    y = cursor_.second;
    return true;
}

bool NullWindowSystem::IsKeyDown(std::uint32_t virtualKey) const {
    auto found = keys_.find(virtualKey);
    // Keys never pressed or set read as up.
    return found != keys_.end() && found->second;
}

void NullWindowSystem::SetCapture() {
    captured_ = true;
    ++calls_.captures;
}

void NullWindowSystem::ReleaseCapture() {
    captured_ = false;
    ++calls_.releases;
}

void NullWindowSystem::SetCursor(SystemCursor cursor) {
    calls_.cursors.push_back(cursor);
}

std::string NullWindowSystem::GetClipboardText() {
    return clipboard_;
}

bool NullWindowSystem::SetClipboardText(const std::string& text) {
    if (clipboardFails_) return false;
    clipboard_ = text;
    return true;
}

bool NullWindowSystem::GetWheelScrollLines(int& lines) const {
    // A fixed answer; there is no system setting to read.
    lines = 3;
    return true;
}

// ---------------------------------------------------------------------------------------------

void NullWindowSystem::InjectKeyDown(std::uint32_t virtualKey) {
    // lParam 1 is a repeat count of one.
    queue_.push_back({WM_KEYDOWN, virtualKey, 1});
}

void NullWindowSystem::InjectKeyUp(std::uint32_t virtualKey) {
    // Repeat count one plus the key-up bits of kKeyReleased.
    queue_.push_back({WM_KEYUP, virtualKey, 1 | kKeyReleased});
}

void NullWindowSystem::InjectText(const std::string& text) {
    for (char c : text)
        queue_.push_back({WM_CHAR, static_cast<std::uint8_t>(c), 1});
}

void NullWindowSystem::InjectMouseMove(int x, int y) {
    // The cursor moves at once, before the program takes the message.
    cursor_ = {x, y};
    Message move{WM_MOUSEMOVE, 0, MakeLParam(x, y)};
    // A move replaces the pending move that nothing follows, as the real queue merges them.
    if (!queue_.empty() && queue_.back().message == WM_MOUSEMOVE) {
        queue_.back() = move;
    } else {
        queue_.push_back(move);
    }
}

void NullWindowSystem::InjectMouseButton(MouseButton button, ButtonAction action, int x, int y) {
    std::uint32_t down = button == MouseButton::kLeft     ? WM_LBUTTONDOWN
                         : button == MouseButton::kMiddle ? WM_MBUTTONDOWN
                                                          : WM_RBUTTONDOWN;
    // Relies on the button-up and double-click messages following each button-down message by 1
    // and 2.
    std::uint32_t offset = action == ButtonAction::kDown ? 0 : action == ButtonAction::kUp ? 1 : 2;
    cursor_ = {x, y};
    queue_.push_back({down + offset, 0, MakeLParam(x, y)});
}

void NullWindowSystem::InjectWheel(int notches, int x, int y) {
    // Negative counts wrap to two's complement in the high word, e.g. -1 notch gives -120, stored
    // as 65416.
    auto delta = static_cast<std::uint16_t>(notches * 120);
    // The client position becomes a screen position by adding the origin, the reverse of
    // ScreenToClient.
    queue_.push_back({WM_MOUSEWHEEL, static_cast<std::uint64_t>(delta) << 16,
                      MakeLParam(x + origin_.first, y + origin_.second)});
}

void NullWindowSystem::InjectPadButton(std::uint32_t button, bool down, std::int32_t device) {
    pad_.Button(device, button, down, queue_);
}

void NullWindowSystem::InjectPadAxis(std::uint32_t axis, int value, std::int32_t device) {
    pad_.Axis(device, axis, value, queue_);
}

void NullWindowSystem::InjectPadRemoved(std::int32_t device) {
    pad_.Remove(device, queue_);
}

void NullWindowSystem::InjectUserResize(int width, int height) {
    // The size changes at once, so GetClientSize reports it before the program handles WM_SIZE;
    // minimized_ is left as it was.
    size_ = {width, height};
    queue_.push_back({WM_ENTERSIZEMOVE, 0, 0});
    queue_.push_back({WM_SIZE, SIZE_RESTORED, MakeLParam(width, height)});
    queue_.push_back({WM_EXITSIZEMOVE, 0, 0});
}

void NullWindowSystem::InjectMinimize() {
    // Guarded so a second minimize does not overwrite the saved size with 0 x 0.
    if (!minimized_) restoredSize_ = size_;
    minimized_ = true;
    size_ = {0, 0};
    queue_.push_back({WM_SIZE, SIZE_MINIMIZED, 0});
}

void NullWindowSystem::InjectMaximize(int width, int height) {
    // Maximizing from minimized keeps the size from before the minimize.
    if (!minimized_) restoredSize_ = size_;
    minimized_ = false;
    size_ = {width, height};
    queue_.push_back({WM_SIZE, SIZE_MAXIMIZED, MakeLParam(width, height)});
}

void NullWindowSystem::InjectRestore() {
    minimized_ = false;
    // restoredSize_ is not updated, so repeated restores return the same size.
    size_ = restoredSize_;
    queue_.push_back({WM_SIZE, SIZE_RESTORED, MakeLParam(size_.first, size_.second)});
}

void NullWindowSystem::InjectActivate(bool active) {
    queue_.push_back({WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0});
}

void NullWindowSystem::InjectClose() {
    queue_.push_back({WM_CLOSE, 0, 0});
}

}  // namespace platform::null
