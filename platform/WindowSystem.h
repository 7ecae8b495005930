// The window system as the framework sees it: one main window, a queue of window messages with
// the classic codes and parameter packing, cursor, keyboard state, capture, system cursors and
// the clipboard. Backends: platform/sdl (a real SDL2 window) and platform/null (for tests).
//
// [Messages] [Keys] [Styles and cursors] [IWindowSystem]
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// ---------------------------------------------------------------------------------------------
// [Messages]

// A window message: code and its two parameters, packed as the framework expects them.
struct Message {
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
};

inline constexpr std::uint32_t WM_CREATE = 0x0001;
inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_SIZE = 0x0005;  // wParam: SIZE_*; lParam: width | height << 16
inline constexpr std::uint32_t WM_ACTIVATE = 0x0006;  // wParam low word: WA_*
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUIT = 0x0012;  // wParam: exit code
inline constexpr std::uint32_t WM_GETMINMAXINFO = 0x0024;
inline constexpr std::uint32_t WM_NCHITTEST = 0x0084;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;  // wParam: virtual-key code
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_CHAR = 0x0102;        // wParam: one cp1250 byte
inline constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;  // keys pressed while Alt is held
inline constexpr std::uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr std::uint32_t WM_SYSCHAR = 0x0106;
inline constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;  // wParam: SC_*
inline constexpr std::uint32_t WM_TIMER = 0x0113;       // wParam: timer identifier
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;  // lParam: client x | y << 16 (signed 16-bit)
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr std::uint32_t WM_MBUTTONDBLCLK = 0x0209;
// wParam high word: signed delta, 120 per notch; lParam: SCREEN x | y << 16 (signed 16-bit).
inline constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr std::uint32_t WM_ENTERMENULOOP = 0x0211;
inline constexpr std::uint32_t WM_EXITMENULOOP = 0x0212;
inline constexpr std::uint32_t WM_POWERBROADCAST = 0x0218;
inline constexpr std::uint32_t WM_ENTERSIZEMOVE = 0x0231;
inline constexpr std::uint32_t WM_EXITSIZEMOVE = 0x0232;
// Game controller input, in the application's message range. Every connected controller feeds
// the same messages, as one controller: a button is down while any controller holds it.
inline constexpr std::uint32_t WM_PADBUTTONDOWN = 0x8101;  // wParam: PAD_BUTTON_*
inline constexpr std::uint32_t WM_PADBUTTONUP = 0x8102;    // wParam: PAD_BUTTON_*
// wParam: PAD_AXIS_*; lParam: the position, -32768..32767 (triggers 0..32767), the one of
// largest magnitude among the controllers.
inline constexpr std::uint32_t WM_PADAXIS = 0x8103;

inline constexpr std::uint64_t SIZE_RESTORED = 0;
inline constexpr std::uint64_t SIZE_MINIMIZED = 1;
inline constexpr std::uint64_t SIZE_MAXIMIZED = 2;
inline constexpr std::uint64_t WA_INACTIVE = 0;
inline constexpr std::uint64_t WA_ACTIVE = 1;
inline constexpr std::uint64_t WA_CLICKACTIVE = 2;
inline constexpr std::uint64_t SC_SIZE = 0xF000;
inline constexpr std::uint64_t SC_MOVE = 0xF010;
inline constexpr std::uint64_t SC_MAXIMIZE = 0xF030;
inline constexpr std::uint64_t SC_CLOSE = 0xF060;
inline constexpr std::uint64_t SC_KEYMENU = 0xF100;
inline constexpr std::uint64_t SC_MONITORPOWER = 0xF170;
inline constexpr std::uint64_t PBT_APMQUERYSUSPEND = 0x0000;
inline constexpr std::int64_t BROADCAST_QUERY_DENY = 0x424D5144;
inline constexpr std::int64_t HTCLIENT = 1;

// Packing helpers for lParam values of size and mouse messages.
constexpr std::int64_t MakeLParam(int low, int high) {
    return static_cast<std::int64_t>(
        static_cast<std::uint32_t>((static_cast<std::uint32_t>(low) & 0xFFFFu) |
                                   ((static_cast<std::uint32_t>(high) & 0xFFFFu) << 16)));
}
constexpr int LowWordSigned(std::int64_t v) {
    return static_cast<std::int16_t>(v & 0xFFFF);
}
constexpr int HighWordSigned(std::int64_t v) {
    return static_cast<std::int16_t>((v >> 16) & 0xFFFF);
}

// ---------------------------------------------------------------------------------------------
// [Keys] Virtual-key codes.

inline constexpr std::uint32_t VK_BACK = 8;
inline constexpr std::uint32_t VK_TAB = 9;
inline constexpr std::uint32_t VK_RETURN = 13;
inline constexpr std::uint32_t VK_SHIFT = 16;
inline constexpr std::uint32_t VK_CONTROL = 17;
inline constexpr std::uint32_t VK_MENU = 18;  // Alt
inline constexpr std::uint32_t VK_ESCAPE = 27;
inline constexpr std::uint32_t VK_SPACE = 32;
inline constexpr std::uint32_t VK_PRIOR = 33;  // Page Up
inline constexpr std::uint32_t VK_NEXT = 34;   // Page Down
inline constexpr std::uint32_t VK_END = 35;
inline constexpr std::uint32_t VK_HOME = 36;
inline constexpr std::uint32_t VK_LEFT = 37;
inline constexpr std::uint32_t VK_UP = 38;
inline constexpr std::uint32_t VK_RIGHT = 39;
inline constexpr std::uint32_t VK_DOWN = 40;
inline constexpr std::uint32_t VK_INSERT = 45;
inline constexpr std::uint32_t VK_DELETE = 46;
// '0'..'9' are 48..57 and 'A'..'Z' are 65..90, their ASCII codes.
inline constexpr std::uint32_t VK_F1 = 112;  // F1..F12: 112..123

// Game controller buttons and axes, laid out as the common two-stick controller.
inline constexpr std::uint32_t PAD_BUTTON_A = 0;  // the lower face button
inline constexpr std::uint32_t PAD_BUTTON_B = 1;  // the right face button
inline constexpr std::uint32_t PAD_BUTTON_X = 2;
inline constexpr std::uint32_t PAD_BUTTON_Y = 3;
inline constexpr std::uint32_t PAD_BUTTON_BACK = 4;
inline constexpr std::uint32_t PAD_BUTTON_GUIDE = 5;
inline constexpr std::uint32_t PAD_BUTTON_START = 6;
inline constexpr std::uint32_t PAD_BUTTON_LEFTSTICK = 7;
inline constexpr std::uint32_t PAD_BUTTON_RIGHTSTICK = 8;
inline constexpr std::uint32_t PAD_BUTTON_LEFTSHOULDER = 9;
inline constexpr std::uint32_t PAD_BUTTON_RIGHTSHOULDER = 10;
inline constexpr std::uint32_t PAD_BUTTON_DPAD_UP = 11;
inline constexpr std::uint32_t PAD_BUTTON_DPAD_DOWN = 12;
inline constexpr std::uint32_t PAD_BUTTON_DPAD_LEFT = 13;
inline constexpr std::uint32_t PAD_BUTTON_DPAD_RIGHT = 14;
inline constexpr std::uint32_t PAD_BUTTON_COUNT = 15;
inline constexpr std::uint32_t PAD_AXIS_LEFTX = 0;  // negative left
inline constexpr std::uint32_t PAD_AXIS_LEFTY = 1;  // negative up
inline constexpr std::uint32_t PAD_AXIS_RIGHTX = 2;
inline constexpr std::uint32_t PAD_AXIS_RIGHTY = 3;
inline constexpr std::uint32_t PAD_AXIS_TRIGGERLEFT = 4;
inline constexpr std::uint32_t PAD_AXIS_TRIGGERRIGHT = 5;
inline constexpr std::uint32_t PAD_AXIS_COUNT = 6;

// ---------------------------------------------------------------------------------------------
// [Styles and cursors]

inline constexpr std::uint32_t WS_POPUP = 0x80000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000;
// Caption, system menu, sizing border, minimize and maximize boxes.
inline constexpr std::uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;

enum class SystemCursor { kArrow, kIBeam, kHand, kSizeWE, kSizeNS, kSizeNWSE, kSizeNESW, kSizeAll };

// ---------------------------------------------------------------------------------------------
// [IWindowSystem]

// Called for messages the system delivers synchronously, outside the queue (the activation
// during window creation). The result is the message's result.
using WindowProcedure = std::function<std::int64_t(const Message&)>;

class IWindowSystem {
public:
    virtual ~IWindowSystem() = default;

    // Installed before CreateMainWindow; receives the synchronous messages.
    virtual void SetWindowProcedure(WindowProcedure procedure) = 0;

    // Creates the one visible main window with the given client size and style (WS_POPUP: full
    // screen on the current display; else a normal resizable window), title in cp1250 and class
    // name. The window's first activation (WM_ACTIVATE, WA_ACTIVE) reaches the window procedure
    // before this returns. False when the system refuses; errno-like detail is not available.
    virtual bool CreateMainWindow(const std::string& className, const std::string& title,
                                  int clientWidth, int clientHeight, std::uint32_t style) = 0;
    // Destroys the main window; later calls that need it fail or do nothing. Idempotent.
    virtual void DestroyMainWindow() = 0;
    virtual bool HasMainWindow() const = 0;

    // Takes the next queued message without waiting; false when the queue is empty. Produces
    // messages from the system's events (see the backend for the mapping) and ends an emulated
    // size/move loop with WM_EXITSIZEMOVE once no size change has come for 250 ms. A mouse move
    // replaces a queued move that no other message follows yet, so moves that come while the
    // program is busy arrive as one.
    virtual bool PeekMessage(Message& out) = 0;
    // Appends a message to the queue (WM_CLOSE from the framework's Exit, WM_QUIT, tests).
    virtual void PostMessage(const Message& message) = 0;

    // Caption text, cp1250.
    virtual void SetTitle(const std::string& title) = 0;
    // Replaces the window's style (full screen <-> windowed); the window keeps its position
    // when windowed.
    virtual void SetStyle(std::uint32_t style) = 0;
    // Sets the client area's size without moving the window. Not a user resize: no size/move
    // loop is emulated for it.
    virtual void SetClientSize(int width, int height) = 0;
    // The client area's size; 0 x 0 while minimized. False without a window.
    virtual bool GetClientSize(int& width, int& height) const = 0;
    // Converts a screen position to client coordinates. False without a window.
    virtual bool ScreenToClient(int& x, int& y) const = 0;

    // The mouse position in client coordinates (may be outside the client area).
    virtual bool GetCursorPos(int& x, int& y) const = 0;
    // Whether the key (virtual-key code) is down as of the last message taken from the queue:
    // the state when the message being handled was sent, not counting input queued behind it.
    virtual bool IsKeyDown(std::uint32_t virtualKey) const = 0;
    // While captured, mouse messages keep coming when the mouse is outside the window.
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    // Shows a system cursor; a cursor the system cannot make leaves the current one.
    virtual void SetCursor(SystemCursor cursor) = 0;

    // Clipboard text in cp1250 (converted from and to UTF-8 at the boundary). Empty when the
    // clipboard holds no text.
    virtual std::string GetClipboardText() = 0;
    virtual bool SetClipboardText(const std::string& text) = 0;

    // Lines to scroll per wheel notch (the system setting; 3 here).
    virtual bool GetWheelScrollLines(int& lines) const = 0;
};

}  // namespace platform
