// SDL input events as window messages: key codes, characters in cp1250, client positions, clicks
// and double clicks, the wheel.
#include "platform/sdl/SdlEventMapping.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "Common/Cp1250.h"
#include "platform/sdl/SdlKeys.h"

namespace platform::sdl {

namespace {

// Key-state flags of mouse messages' wParam (Windows' values).
constexpr std::uint64_t kMkLButton = 0x0001;
constexpr std::uint64_t kMkRButton = 0x0002;
constexpr std::uint64_t kMkShift = 0x0004;
constexpr std::uint64_t kMkControl = 0x0008;
constexpr std::uint64_t kMkMButton = 0x0010;

// Key messages' lParam: repeat count in the low word, then these bits.
constexpr std::int64_t kKeyAltContext = std::int64_t{1} << 29;
constexpr std::int64_t kKeyWasDown = std::int64_t{1} << 30;
constexpr std::int64_t kKeyReleased = std::int64_t{1} << 31;

constexpr int kWheelDelta = 120;

// Windows distinguishes three keyboard states that decide what keys and text become. X has
// AltGr as the right Alt (or the mode switch) where Windows has Ctrl+Alt; either way it types
// characters, so only the left Alt opens the system-key state.
bool HasAltGr(std::uint16_t mod) {
    return (mod & (KMOD_RALT | KMOD_MODE)) != 0;
}
// Alt alone: system keys, and typed characters would be menu mnemonics (WM_SYSCHAR).
bool IsSystemState(std::uint16_t mod) {
    return (mod & KMOD_LALT) != 0 && (mod & KMOD_CTRL) == 0 && !HasAltGr(mod);
}
// Ctrl alone: letters become control characters, nothing else types.
bool IsControlState(std::uint16_t mod) {
    return (mod & KMOD_CTRL) != 0 && (mod & KMOD_LALT) == 0 && !HasAltGr(mod);
}

// The character Windows' key translation makes from a key itself; 0 for none. Typed text comes
// separately, as SDL text events.
std::uint8_t CharacterFromKey(std::uint32_t virtualKey, std::uint16_t mod) {
    switch (virtualKey) {
        case VK_BACK:
            return 8;
        case VK_TAB:
            return (mod & KMOD_CTRL) != 0 ? 0 : 9;
        case VK_RETURN:
            return 13;
        case VK_ESCAPE:
            return 27;
        default:
            break;
    }
    if (IsControlState(mod) && virtualKey >= 'A' && virtualKey <= 'Z') {
        return static_cast<std::uint8_t>(virtualKey - 'A' + 1);
    }
    return 0;
}

std::int64_t PackPosition(Sint32 x, Sint32 y) {
    auto clamp = [](Sint32 v) { return std::clamp<Sint32>(v, INT16_MIN, INT16_MAX); };
    return MakeLParam(clamp(x), clamp(y));
}

}  // namespace

void InputMapper::Map(const SDL_Event& event, int originX, int originY, std::deque<Message>& out) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            MapKey(event, out);
            break;
        case SDL_TEXTINPUT:
            MapText(event, out);
            break;
        case SDL_MOUSEMOTION: {
            Message move{WM_MOUSEMOVE, MouseKeyFlags(),
                         PackPosition(event.motion.x, event.motion.y)};
            // As Windows does, a move replaces the queued move that nothing follows yet: the
            // program sees where the mouse is, not every step it took while the program was busy.
            if (!out.empty() && out.back().message == WM_MOUSEMOVE) {
                out.back() = move;
            } else {
                out.push_back(move);
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            MapButton(event, out);
            break;
        case SDL_MOUSEWHEEL:
            MapWheel(event, originX, originY, out);
            break;
        default:
            break;
    }
}

void InputMapper::Reset() {
    modifiers_ = 0;
    buttons_ = 0;
}

void InputMapper::MapKey(const SDL_Event& event, std::deque<Message>& out) {
    const SDL_KeyboardEvent& key = event.key;
    bool down = key.type == SDL_KEYDOWN;
    std::uint16_t mod = key.keysym.mod;
    modifiers_ = mod;
    std::uint32_t virtualKey = VirtualKeyFromKeysym(key.keysym);
    if (virtualKey == 0) return;

    // SDL has already taken the left Alt out of the modifiers when it is released.
    bool system =
        key.keysym.scancode == SDL_SCANCODE_LALT ? (mod & KMOD_CTRL) == 0 : IsSystemState(mod);
    std::int64_t lParam = 1 | KeyMessageScancodeBits(key.keysym.scancode);
    if (system) lParam |= kKeyAltContext;
    if (!down || key.repeat != 0) lParam |= kKeyWasDown;
    if (!down) lParam |= kKeyReleased;

    std::uint32_t message =
        down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    out.push_back({message, virtualKey, lParam});
    if (!down) return;
    if (system) {
        // The system menu's accelerator: Windows turns Alt+F4 into a close request.
        if (virtualKey == VK_F1 + 3 && key.repeat == 0) out.push_back({WM_CLOSE, 0, 0});
        return;
    }
    if (std::uint8_t character = CharacterFromKey(virtualKey, mod)) {
        out.push_back({WM_CHAR, character, lParam});
    }
}

void InputMapper::MapText(const SDL_Event& event, std::deque<Message>& out) const {
    const SDL_TextInputEvent& text = event.text;
    if (IsSystemState(modifiers_) || IsControlState(modifiers_)) return;
    for (char c : base::Utf8ToCp1250(text.text)) {
        auto byte = static_cast<std::uint8_t>(c);
        // Control characters come from the keys that make them, never twice.
        if (byte < 0x20 || byte == 0x7F) continue;
        out.push_back({WM_CHAR, byte, 1});
    }
}

void InputMapper::MapButton(const SDL_Event& event, std::deque<Message>& out) {
    const SDL_MouseButtonEvent& button = event.button;
    std::uint32_t downMessage = 0;
    std::uint64_t flag = 0;
    switch (button.button) {
        case SDL_BUTTON_LEFT:
            downMessage = WM_LBUTTONDOWN;
            flag = kMkLButton;
            break;
        case SDL_BUTTON_RIGHT:
            downMessage = WM_RBUTTONDOWN;
            flag = kMkRButton;
            break;
        case SDL_BUTTON_MIDDLE:
            downMessage = WM_MBUTTONDOWN;
            flag = kMkMButton;
            break;
        default:
            return;
    }
    std::uint32_t message;
    if (button.type == SDL_MOUSEBUTTONDOWN) {
        buttons_ |= flag;
        // Every second press of a series is the double click, as with Windows' CS_DBLCLKS.
        bool doubleClick = button.clicks >= 2 && button.clicks % 2 == 0;
        message = doubleClick ? downMessage + 2 : downMessage;
    } else {
        buttons_ &= ~flag;
        message = downMessage + 1;
    }
    out.push_back({message, MouseKeyFlags(), PackPosition(button.x, button.y)});
}

void InputMapper::MapWheel(const SDL_Event& event, int originX, int originY,
                           std::deque<Message>& out) const {
    const SDL_MouseWheelEvent& wheel = event.wheel;
    float notches = wheel.preciseY != 0.0f ? wheel.preciseY : static_cast<float>(wheel.y);
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
    long delta = std::lround(notches * kWheelDelta);
    delta = std::clamp<long>(delta, INT16_MIN, INT16_MAX);
    if (delta == 0) return;
    std::uint64_t wParam =
        (static_cast<std::uint64_t>(static_cast<std::uint16_t>(delta)) << 16) | MouseKeyFlags();
    out.push_back(
        {WM_MOUSEWHEEL, wParam, PackPosition(originX + wheel.mouseX, originY + wheel.mouseY)});
}

std::uint64_t InputMapper::MouseKeyFlags() const {
    std::uint64_t flags = buttons_;
    if ((modifiers_ & KMOD_SHIFT) != 0) flags |= kMkShift;
    if ((modifiers_ & KMOD_CTRL) != 0) flags |= kMkControl;
    return flags;
}

}  // namespace platform::sdl
