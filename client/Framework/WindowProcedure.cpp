// The window procedure: lifecycle messages to window steps, input messages to the input objects
// in virtual screen units, each message inside its own error guard.
#include <algorithm>

#include "Common/Conversions.h"
#include "Common/Format.h"
#include "client/Framework/FrameworkState.h"

namespace frame::detail {

namespace {

using namespace platform;

// Scales by unitsPerPixel, which ComputeScreenScale sets to virtualHeight divided by the back
// buffer height. With a virtual height of 600 and a 1200-pixel buffer the scale is 0.5, so pixel
// (200, 100) becomes (100, 50). A zero buffer height gives scale 0, which puts every position at
// the origin.
math::VEC2 ToVirtual(int x, int y) {
    float scale = GetState().unitsPerPixel;
    return {static_cast<float>(x) * scale, static_cast<float>(y) * scale};
}

// The first object whose handler returns true consumes the event, and later objects never see it,
// so earlier registrations take precedence.
template <typename Call>
void DispatchInput(Call call) {
    // By index: the list is never shortened, but handlers may register objects.
    auto& objects = GetState().inputObjects;
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (call(*objects[i])) return;
}

// button is 0, 1 or 2 for left, middle and right; action is 0 for down, 1 for up and 2 for
// double-click, as chosen in HandleMessage.
void MouseButton(const Message& m, int button, int action) {
    math::VEC2 position = ToVirtual(LowWordSigned(m.lParam), HighWordSigned(m.lParam));
    DispatchInput([&](IInputObject& o) { return o.OnMouseButton(position, button, action); });
}

// Message code, first parameter in hexadecimal, second as signed hexadecimal. Messages pack
// 32-bit parameters (a mouse position above the client area has bit 31 set): the second one is
// read as a signed 32-bit value, so y = -30 shows as a negative number, not as FFE2xxxx.
std::string DescribeMessage(const Message& m) {
    auto bits = static_cast<std::uint32_t>(m.lParam);
    bool negative = (bits & 0x80000000u) != 0;
    // For lParam 0xFFFFFFE2 the top bit is set, so 0u - bits gives 0x1E, printed as "1E" and then
    // prefixed to "-1E".
    std::string lParam = UintToStr(negative ? 0u - bits : bits, 16);
    if (negative) lParam.insert(lParam.begin(), '-');
    return (Format("Błąd poczas przetwarzania komunikatu Win32API (uMsg = #, wParam = #, lParam = "
                   "#)") %
            UintToStr(m.message, 16) % UintToStr(static_cast<std::uint32_t>(m.wParam), 16) % lParam)
        .str();
}

// Most cases return 0; only hit testing, refused system commands and the suspend query return
// anything else.
std::int64_t HandleMessage(const Message& m) {
    State& s = GetState();
    bool fullScreen = GetSettings().FullScreen;
    switch (m.message) {
        case WM_CREATE:
            return 0;
        case WM_SIZE:
            // The maximized flag lets a later SIZE_RESTORED tell un-maximizing, which only
            // rechecks the size, from restoring out of minimized, which checks the size before
            // RestoreStep runs.
            if (m.wParam == SIZE_MINIMIZED) {
                MinimizeStep();
                s.maximized = false;
            } else if (m.wParam == SIZE_MAXIMIZED) {
                RestoreStep();
                ClientSizeCheck();
                s.maximized = true;
            } else if (m.wParam == SIZE_RESTORED) {
                if (s.maximized) {
                    s.maximized = false;
                    ClientSizeCheck();
                } else if (s.minimized) {
                    ClientSizeCheck();
                    RestoreStep();
                }
                // Otherwise a drag-resize: handled when the size/move loop ends.
            }
            return 0;
        case WM_ACTIVATE:
            // Only the low byte of wParam is tested: zero deactivates, and any other value, such
            // as 1 or 2, activates.
            if ((m.wParam & 0xFF) == 0) {
                DeactivationStep();
            } else {
                ActivationStep();
            }
            return 0;
        case WM_CLOSE:
            // Shutdown runs before WM_QUIT is posted, so the steps finish while the window system
            // still exists.
            ShutdownSteps();
            s.windowSystem->PostMessage({WM_QUIT, 0, 0});
            return 0;
        case WM_GETMINMAXINFO:
            return 0;
        case WM_NCHITTEST:
            // In full screen every point reports as client area, so the borders and caption never
            // start a move or resize.
            return fullScreen ? HTCLIENT : 0;
        case WM_KEYDOWN: {
            auto key = static_cast<std::uint32_t>(m.wParam);
            DispatchInput([&](IInputObject& o) { return o.OnKeyDown(key); });
            return 0;
        }
        case WM_KEYUP: {
            auto key = static_cast<std::uint32_t>(m.wParam);
            DispatchInput([&](IInputObject& o) { return o.OnKeyUp(key); });
            return 0;
        }
        case WM_PADBUTTONDOWN:
        case WM_PADBUTTONUP: {
            auto button = static_cast<std::uint32_t>(m.wParam);
            bool down = m.message == WM_PADBUTTONDOWN;
            DispatchInput([&](IInputObject& o) { return o.OnPadButton(button, down); });
            return 0;
        }
        case WM_PADAXIS: {
            auto axis = static_cast<std::uint32_t>(m.wParam);
            // Clamping to ±32767 keeps the range symmetric: -32768 becomes exactly -1.0, and 16384
            // gives about 0.5.
            float value =
                static_cast<float>(std::clamp<std::int64_t>(m.lParam, -32767, 32767)) / 32767.0f;
            DispatchInput([&](IInputObject& o) { return o.OnPadAxis(axis, value); });
            return 0;
        }
        case WM_CHAR: {
            auto character = static_cast<std::uint32_t>(m.wParam);
            DispatchInput([&](IInputObject& o) { return o.OnChar(character); });
            return 0;
        }
        case WM_SYSCOMMAND:
            // In full screen these commands are swallowed by returning 1: moving, sizing,
            // maximizing, the keyboard menu and monitor power changes. Everything else returns 0.
            if (fullScreen &&
                (m.wParam == SC_MOVE || m.wParam == SC_SIZE || m.wParam == SC_MAXIMIZE ||
                 m.wParam == SC_KEYMENU || m.wParam == SC_MONITORPOWER))
                return 1;
            return 0;
        case WM_TIMER:
            // The timer's wParam is passed on to BringUp as the event's value.
            BringUp(Event::kTimer, static_cast<std::uint32_t>(m.wParam));
            return 0;
        case WM_MOUSEMOVE: {
            math::VEC2 position = ToVirtual(LowWordSigned(m.lParam), HighWordSigned(m.lParam));
            DispatchInput([&](IInputObject& o) { return o.OnMouseMove(position); });
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_RBUTTONDOWN:
            // Capture is taken on press and released on the matching button-up, so a release
            // outside the window still reaches the input objects.
            s.windowSystem->SetCapture();
            MouseButton(m,
                        m.message == WM_LBUTTONDOWN   ? 0
                        : m.message == WM_MBUTTONDOWN ? 1
                                                      : 2,
                        0);
            return 0;
        case WM_LBUTTONUP:
        case WM_MBUTTONUP:
        case WM_RBUTTONUP:
            MouseButton(m, m.message == WM_LBUTTONUP ? 0 : m.message == WM_MBUTTONUP ? 1 : 2, 1);
            if (s.windowSystem) s.windowSystem->ReleaseCapture();
            return 0;
        case WM_LBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
            MouseButton(m,
                        m.message == WM_LBUTTONDBLCLK   ? 0
                        : m.message == WM_MBUTTONDBLCLK ? 1
                                                        : 2,
                        2);
            return 0;
        case WM_MOUSEWHEEL: {
            int x = LowWordSigned(m.lParam), y = HighWordSigned(m.lParam);
            // Wheel positions arrive in screen coordinates, so they are converted to client pixels
            // before scaling.
            s.windowSystem->ScreenToClient(x, y);
            math::VEC2 position = ToVirtual(x, y);
            int notches = static_cast<std::int16_t>((m.wParam >> 16) & 0xFFFF);
            // The signed high word counts 120 per notch. For example, -240 with wheelLines 3 gives
            // a delta of -6.
            float delta = static_cast<float>(notches) / 120.0f * static_cast<float>(s.wheelLines);
            DispatchInput([&](IInputObject& o) { return o.OnMouseWheel(position, delta); });
            return 0;
        }
        // Modal size/move and menu loops pause the program. A drag-resize is applied only on
        // WM_EXITSIZEMOVE, where the size is checked before resuming.
        case WM_ENTERSIZEMOVE:
        case WM_ENTERMENULOOP:
            PauseStep();
            return 0;
        case WM_EXITMENULOOP:
            ResumeStep();
            return 0;
        case WM_EXITSIZEMOVE:
            ClientSizeCheck();
            ResumeStep();
            return 0;
        case WM_POWERBROADCAST:
            // A query to suspend the system is refused.
            return m.wParam == PBT_APMQUERYSUSPEND ? BROADCAST_QUERY_DENY : 0;
        default:
            return 0;
    }
}

}  // namespace

// Each message runs inside its own guard. On failure it converts the exception, tries Exit while
// ignoring that call's own errors, adds the message description, reports the error and returns 0.
std::int64_t WindowProcedure(const Message& message) {
    try {
        return HandleMessage(message);
    } catch (...) {
        err::Error error = ConvertCurrentException();
        try {
            Exit();
        } catch (...) {
            // Without a window the program is closing already.
        }
        error.Push(DescribeMessage(message), ERR_POS);
        ReportError(error);
        return 0;
    }
}

// Works only in windowed mode with a window system. A failed size query or a zero width or height,
// as when minimized, changes nothing. Example: an 800×600 buffer and a 1024×768 client area store
// 1024×768 and reset the device if one exists. Errors are reported like WindowProcedure's but
// without message details.
void ClientSizeCheck() {
    State& s = GetState();
    try {
        if (GetSettings().FullScreen || !s.windowSystem) return;
        int width = 0, height = 0;
        if (!s.windowSystem->GetClientSize(width, height) || width == 0 || height == 0) return;
        DisplaySettings& settings = s.settings;
        if (static_cast<std::uint32_t>(width) == settings.BackBufferWidth &&
            static_cast<std::uint32_t>(height) == settings.BackBufferHeight)
            return;
        settings.BackBufferWidth = static_cast<std::uint32_t>(width);
        settings.BackBufferHeight = static_cast<std::uint32_t>(height);
        if (s.device) ResetDevice();
    } catch (...) {
        err::Error error = ConvertCurrentException();
        try {
            Exit();
        } catch (...) {
        }
        ReportError(error);
    }
}

void ComputeScreenScale() {
    State& s = GetState();
    const DisplaySettings& settings = GetSettings();
    float width = static_cast<float>(settings.BackBufferWidth);
    float height = static_cast<float>(settings.BackBufferHeight);
    s.aspectRatio = height > 0 ? width / height : 0.0f;
    s.unitsPerPixel = height > 0 ? s.virtualHeight / height : 0.0f;
    s.pixelsPerUnit = height / s.virtualHeight;
    s.projection = platform::gpu::MatrixOrthoOffCenterLH(0, s.virtualHeight * s.aspectRatio,
                                                         s.virtualHeight, 0, 0.5f, 100.0f);
}

}  // namespace frame::detail
