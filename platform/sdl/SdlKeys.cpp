// Virtual-key codes of SDL's keys: a table for the keys without text, the layout's character
// for letters, digits and punctuation.
#include "platform/sdl/SdlKeys.h"

#include <array>
#include <span>

#include "platform/WindowSystem.h"

namespace platform::sdl {

namespace {

// Codes the framework does not name but Windows sends; the values are Windows'.
constexpr std::uint32_t kVkLButton = 0x01;
constexpr std::uint32_t kVkRButton = 0x02;
constexpr std::uint32_t kVkMButton = 0x04;
constexpr std::uint32_t kVkClear = 0x0C;
constexpr std::uint32_t kVkPause = 0x13;
constexpr std::uint32_t kVkCapital = 0x14;
constexpr std::uint32_t kVkSnapshot = 0x2C;
constexpr std::uint32_t kVkLWin = 0x5B;
constexpr std::uint32_t kVkRWin = 0x5C;
constexpr std::uint32_t kVkApps = 0x5D;
// Start of ten consecutive keypad digit codes: digit n is kVkNumpad0 + n.
constexpr std::uint32_t kVkNumpad0 = 0x60;
constexpr std::uint32_t kVkMultiply = 0x6A;
constexpr std::uint32_t kVkAdd = 0x6B;
constexpr std::uint32_t kVkSubtract = 0x6D;
constexpr std::uint32_t kVkDecimal = 0x6E;
constexpr std::uint32_t kVkDivide = 0x6F;
constexpr std::uint32_t kVkNumLock = 0x90;
constexpr std::uint32_t kVkScroll = 0x91;
constexpr std::uint32_t kVkLShift = 0xA0;
constexpr std::uint32_t kVkRShift = 0xA1;
constexpr std::uint32_t kVkLControl = 0xA2;
constexpr std::uint32_t kVkRControl = 0xA3;
constexpr std::uint32_t kVkLMenu = 0xA4;
constexpr std::uint32_t kVkRMenu = 0xA5;
constexpr std::uint32_t kVkOem1 = 0xBA;  // ;:
constexpr std::uint32_t kVkOemPlus = 0xBB;
constexpr std::uint32_t kVkOemComma = 0xBC;
constexpr std::uint32_t kVkOemMinus = 0xBD;
constexpr std::uint32_t kVkOemPeriod = 0xBE;
constexpr std::uint32_t kVkOem2 = 0xBF;  // /?
constexpr std::uint32_t kVkOem3 = 0xC0;  // `~
constexpr std::uint32_t kVkOem4 = 0xDB;  // [{
constexpr std::uint32_t kVkOem5 = 0xDC;  // \|
constexpr std::uint32_t kVkOem6 = 0xDD;  // ]}
constexpr std::uint32_t kVkOem7 = 0xDE;  // '"
constexpr std::uint32_t kVkOem102 = 0xE2;

// One table row: a physical key (SDL scancode) and the virtual-key code it stands for.
struct KeyEntry {
    SDL_Scancode scancode;
    std::uint32_t virtualKey;
};

// Keys whose code does not depend on the layout. Shift, Ctrl and Alt report the generic code in
// key messages, as on Windows; the sided codes exist for IsKeyDown only.
constexpr std::array kFixedKeys = {
    KeyEntry{SDL_SCANCODE_BACKSPACE, VK_BACK},
    KeyEntry{SDL_SCANCODE_TAB, VK_TAB},
    KeyEntry{SDL_SCANCODE_RETURN, VK_RETURN},
    KeyEntry{SDL_SCANCODE_KP_ENTER, VK_RETURN},
    KeyEntry{SDL_SCANCODE_LSHIFT, VK_SHIFT},
    KeyEntry{SDL_SCANCODE_RSHIFT, VK_SHIFT},
    KeyEntry{SDL_SCANCODE_LCTRL, VK_CONTROL},
    KeyEntry{SDL_SCANCODE_RCTRL, VK_CONTROL},
    KeyEntry{SDL_SCANCODE_LALT, VK_MENU},
    KeyEntry{SDL_SCANCODE_RALT, VK_MENU},
    KeyEntry{SDL_SCANCODE_PAUSE, kVkPause},
    KeyEntry{SDL_SCANCODE_CAPSLOCK, kVkCapital},
    KeyEntry{SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    KeyEntry{SDL_SCANCODE_SPACE, VK_SPACE},
    KeyEntry{SDL_SCANCODE_PAGEUP, VK_PRIOR},
    KeyEntry{SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    KeyEntry{SDL_SCANCODE_END, VK_END},
    KeyEntry{SDL_SCANCODE_HOME, VK_HOME},
    KeyEntry{SDL_SCANCODE_LEFT, VK_LEFT},
    KeyEntry{SDL_SCANCODE_UP, VK_UP},
    KeyEntry{SDL_SCANCODE_RIGHT, VK_RIGHT},
    KeyEntry{SDL_SCANCODE_DOWN, VK_DOWN},
    KeyEntry{SDL_SCANCODE_PRINTSCREEN, kVkSnapshot},
    KeyEntry{SDL_SCANCODE_INSERT, VK_INSERT},
    KeyEntry{SDL_SCANCODE_DELETE, VK_DELETE},
    KeyEntry{SDL_SCANCODE_LGUI, kVkLWin},
    KeyEntry{SDL_SCANCODE_RGUI, kVkRWin},
    KeyEntry{SDL_SCANCODE_APPLICATION, kVkApps},
    KeyEntry{SDL_SCANCODE_KP_MULTIPLY, kVkMultiply},
    KeyEntry{SDL_SCANCODE_KP_PLUS, kVkAdd},
    KeyEntry{SDL_SCANCODE_KP_MINUS, kVkSubtract},
    KeyEntry{SDL_SCANCODE_KP_DIVIDE, kVkDivide},
    KeyEntry{SDL_SCANCODE_NUMLOCKCLEAR, kVkNumLock},
    KeyEntry{SDL_SCANCODE_SCROLLLOCK, kVkScroll},
    KeyEntry{SDL_SCANCODE_F1, VK_F1},
    KeyEntry{SDL_SCANCODE_F2, VK_F1 + 1},
    KeyEntry{SDL_SCANCODE_F3, VK_F1 + 2},
    KeyEntry{SDL_SCANCODE_F4, VK_F1 + 3},
    KeyEntry{SDL_SCANCODE_F5, VK_F1 + 4},
    KeyEntry{SDL_SCANCODE_F6, VK_F1 + 5},
    KeyEntry{SDL_SCANCODE_F7, VK_F1 + 6},
    KeyEntry{SDL_SCANCODE_F8, VK_F1 + 7},
    KeyEntry{SDL_SCANCODE_F9, VK_F1 + 8},
    KeyEntry{SDL_SCANCODE_F10, VK_F1 + 9},
    KeyEntry{SDL_SCANCODE_F11, VK_F1 + 10},
    KeyEntry{SDL_SCANCODE_F12, VK_F1 + 11},
    KeyEntry{SDL_SCANCODE_NONUSBACKSLASH, kVkOem102},
};

// Only IsVirtualKeyDown reads this table; VirtualKeyFromKeysym finds the modifiers in kFixedKeys
// first, so key messages never carry these sided codes.
constexpr std::array kSidedKeys = {
    KeyEntry{SDL_SCANCODE_LSHIFT, kVkLShift},  KeyEntry{SDL_SCANCODE_RSHIFT, kVkRShift},
    KeyEntry{SDL_SCANCODE_LCTRL, kVkLControl}, KeyEntry{SDL_SCANCODE_RCTRL, kVkRControl},
    KeyEntry{SDL_SCANCODE_LALT, kVkLMenu},     KeyEntry{SDL_SCANCODE_RALT, kVkRMenu},
};

// The keypad's digits and point: the digit codes with Num Lock on, the navigation codes without.
struct KeypadEntry {
    // The physical keypad key; withNumLock applies when KMOD_NUM is set, withoutNumLock otherwise.
    SDL_Scancode scancode;
    std::uint32_t withNumLock;
    std::uint32_t withoutNumLock;
};

// The keypad 5 without Num Lock gives kVkClear, the only code here without a dedicated key of its
// own.
constexpr std::array kKeypadKeys = {
    KeypadEntry{SDL_SCANCODE_KP_0, kVkNumpad0, VK_INSERT},
    KeypadEntry{SDL_SCANCODE_KP_1, kVkNumpad0 + 1, VK_END},
    KeypadEntry{SDL_SCANCODE_KP_2, kVkNumpad0 + 2, VK_DOWN},
    KeypadEntry{SDL_SCANCODE_KP_3, kVkNumpad0 + 3, VK_NEXT},
    KeypadEntry{SDL_SCANCODE_KP_4, kVkNumpad0 + 4, VK_LEFT},
    KeypadEntry{SDL_SCANCODE_KP_5, kVkNumpad0 + 5, kVkClear},
    KeypadEntry{SDL_SCANCODE_KP_6, kVkNumpad0 + 6, VK_RIGHT},
    KeypadEntry{SDL_SCANCODE_KP_7, kVkNumpad0 + 7, VK_HOME},
    KeypadEntry{SDL_SCANCODE_KP_8, kVkNumpad0 + 8, VK_UP},
    KeypadEntry{SDL_SCANCODE_KP_9, kVkNumpad0 + 9, VK_PRIOR},
    KeypadEntry{SDL_SCANCODE_KP_PERIOD, kVkDecimal, VK_DELETE},
};

// Punctuation by the character the key types unshifted (US names of the OEM codes).
struct PunctuationEntry {
    // The ASCII character the key types unshifted on a US layout, which equals its SDL keycode,
    // and the scancode of that key's US position.
    char character;
    SDL_Scancode usScancode;
    std::uint32_t virtualKey;
};

// Used three ways: character to code (FromCharacter), US position to code (FromUsPosition), and
// code back to a held key (IsVirtualKeyDown).
constexpr std::array kPunctuation = {
    PunctuationEntry{';', SDL_SCANCODE_SEMICOLON, kVkOem1},
    PunctuationEntry{'=', SDL_SCANCODE_EQUALS, kVkOemPlus},
    PunctuationEntry{',', SDL_SCANCODE_COMMA, kVkOemComma},
    PunctuationEntry{'-', SDL_SCANCODE_MINUS, kVkOemMinus},
    PunctuationEntry{'.', SDL_SCANCODE_PERIOD, kVkOemPeriod},
    PunctuationEntry{'/', SDL_SCANCODE_SLASH, kVkOem2},
    PunctuationEntry{'`', SDL_SCANCODE_GRAVE, kVkOem3},
    PunctuationEntry{'[', SDL_SCANCODE_LEFTBRACKET, kVkOem4},
    PunctuationEntry{'\\', SDL_SCANCODE_BACKSLASH, kVkOem5},
    PunctuationEntry{']', SDL_SCANCODE_RIGHTBRACKET, kVkOem6},
    PunctuationEntry{'\'', SDL_SCANCODE_APOSTROPHE, kVkOem7},
};

// SDL keycodes of printable keys are their characters, so letters map to uppercase codes (SDLK_q
// gives 'Q') and digits to the same digit. Anything else, such as a non-ASCII letter's keycode,
// gives 0.
std::uint32_t FromCharacter(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + static_cast<std::uint32_t>(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + static_cast<std::uint32_t>(key - SDLK_0);
    for (const PunctuationEntry& entry : kPunctuation) {
        if (key == static_cast<SDL_Keycode>(entry.character)) return entry.virtualKey;
    }
    return 0;
}

// For layouts whose keys type letters outside ASCII: the code of the key's US position.
std::uint32_t FromUsPosition(SDL_Scancode scancode) {
    // The digit row's scancodes run 1 through 9 with 0 after them (USB order), so 0 is matched on
    // its own below.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return 'A' + static_cast<std::uint32_t>(scancode - SDL_SCANCODE_A);
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return '1' + static_cast<std::uint32_t>(scancode - SDL_SCANCODE_1);
    }
    if (scancode == SDL_SCANCODE_0) return '0';
    for (const PunctuationEntry& entry : kPunctuation) {
        if (scancode == entry.usScancode) return entry.virtualKey;
    }
    return 0;
}

// The key that types `key` in the current layout, else the key at its US position.
bool IsLayoutKeyDown(SDL_Keycode key, SDL_Scancode usScancode, const KeyState& state) {
    // SDL_GetScancodeFromKey finds the physical key that types `key` in the current layout; when
    // none does, the US position is checked instead.
    SDL_Scancode scancode = SDL_GetScancodeFromKey(key);
    return state.IsScancodeDown(scancode != SDL_SCANCODE_UNKNOWN ? scancode : usScancode);
}

// The scan code occupies lParam bits 16 to 24, above MapKey's repeat count in the low word and
// below its flag bits 29 to 31; SDL_SCANCODE_A (4) packs to 4 << 16 = 0x40000.
constexpr int kScancodeShift = 16;
constexpr std::int64_t kScancodeMask = 0x1FF;  // SDL_NUM_SCANCODES codes

}  // namespace

std::int64_t KeyMessageScancodeBits(SDL_Scancode scancode) {
    return (static_cast<std::int64_t>(scancode) & kScancodeMask) << kScancodeShift;
}

// Inverse of KeyMessageScancodeBits; the mask drops the flag bits above the scan code.
SDL_Scancode KeyMessageScancode(std::int64_t lParam) {
    return static_cast<SDL_Scancode>((lParam >> kScancodeShift) & kScancodeMask);
}

// Follows only the messages handed to it, so the key table and button mask reflect what the
// program has been delivered so far.
void KeyState::Take(const Message& message) {
    switch (message.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            SDL_Scancode scancode = KeyMessageScancode(message.lParam);
            // Scancode 0 (unknown) and codes outside the table are skipped; key-down messages set
            // the entry and key-up messages clear it.
            if (scancode > SDL_SCANCODE_UNKNOWN && scancode < SDL_NUM_SCANCODES)
                keys_[scancode] = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
            break;
        }
        // A double click is also a press, so it sets the button bit like a plain down.
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            buttons_ |= SDL_BUTTON_LMASK;
            break;
        case WM_LBUTTONUP:
            buttons_ &= ~static_cast<Uint32>(SDL_BUTTON_LMASK);
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            buttons_ |= SDL_BUTTON_RMASK;
            break;
        case WM_RBUTTONUP:
            buttons_ &= ~static_cast<Uint32>(SDL_BUTTON_RMASK);
            break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            buttons_ |= SDL_BUTTON_MMASK;
            break;
        case WM_MBUTTONUP:
            buttons_ &= ~static_cast<Uint32>(SDL_BUTTON_MMASK);
            break;
        default:
            break;
    }
}

// Out-of-range and unknown scancodes read as not held.
bool KeyState::IsScancodeDown(SDL_Scancode scancode) const {
    return scancode > SDL_SCANCODE_UNKNOWN && scancode < SDL_NUM_SCANCODES && keys_[scancode];
}

// Order decides the code: the fixed table first (Space is VK_SPACE on every layout), then the
// keypad by the event's Num Lock, then the layout's character, and last the US position, so a key
// typing a non-ASCII letter at the US Q spot reports 'Q'. Returns 0 when all fail, and MapKey then
// sends nothing.
std::uint32_t VirtualKeyFromKeysym(const SDL_Keysym& keysym) {
    for (const KeyEntry& entry : kFixedKeys) {
        if (keysym.scancode == entry.scancode) return entry.virtualKey;
    }
    for (const KeypadEntry& entry : kKeypadKeys) {
        if (keysym.scancode == entry.scancode) {
            return (keysym.mod & KMOD_NUM) != 0 ? entry.withNumLock : entry.withoutNumLock;
        }
    }
    if (std::uint32_t code = FromCharacter(keysym.sym)) return code;
    return FromUsPosition(keysym.scancode);
}

bool IsVirtualKeyDown(std::uint32_t virtualKey, const KeyState& state) {
    // Mouse-button codes are answered from the message-tracked button mask, not the key table.
    if (virtualKey == kVkLButton || virtualKey == kVkRButton || virtualKey == kVkMButton) {
        Uint32 buttons = state.Buttons();
        Uint32 mask = virtualKey == kVkLButton   ? SDL_BUTTON_LMASK
                      : virtualKey == kVkRButton ? SDL_BUTTON_RMASK
                                                 : SDL_BUTTON_MMASK;
        return (buttons & mask) != 0;
    }
    // 'Q' checks the key that types q in the current layout, falling back to the US Q position.
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        std::uint32_t offset = virtualKey - 'A';
        return IsLayoutKeyDown(static_cast<SDL_Keycode>(SDLK_a + offset),
                               static_cast<SDL_Scancode>(SDL_SCANCODE_A + offset), state);
    }
    if (virtualKey >= '0' && virtualKey <= '9') {
        std::uint32_t offset = virtualKey - '0';
        // '0' maps to SDL_SCANCODE_0; '5' (offset 5) maps to SDL_SCANCODE_1 + 4, which is
        // SDL_SCANCODE_5.
        SDL_Scancode us =
            offset == 0 ? SDL_SCANCODE_0 : static_cast<SDL_Scancode>(SDL_SCANCODE_1 + offset - 1);
        return IsLayoutKeyDown(static_cast<SDL_Keycode>(SDLK_0 + offset), us, state);
    }
    for (const PunctuationEntry& entry : kPunctuation) {
        if (virtualKey == entry.virtualKey) {
            return IsLayoutKeyDown(static_cast<SDL_Keycode>(entry.character), entry.usScancode,
                                   state);
        }
    }
    // Num Lock comes from SDL's current modifier state, so with it off VK_HOME reads as held while
    // keypad 7 is down, and with it on kVkNumpad0 + 7 does.
    bool numLock = (SDL_GetModState() & KMOD_NUM) != 0;
    for (const KeypadEntry& entry : kKeypadKeys) {
        if (virtualKey == (numLock ? entry.withNumLock : entry.withoutNumLock) &&
            state.IsScancodeDown(entry.scancode)) {
            return true;
        }
    }
    // For the remaining codes, any table row with the code and a held scancode counts: VK_RETURN
    // for either Enter, VK_SHIFT for either Shift through kFixedKeys, kVkLShift only for the left
    // one through kSidedKeys.
    auto anyDown = [virtualKey, &state](std::span<const KeyEntry> table) {
        for (const KeyEntry& entry : table) {
            if (virtualKey == entry.virtualKey && state.IsScancodeDown(entry.scancode)) return true;
        }
        return false;
    };
    return anyDown(kFixedKeys) || anyDown(kSidedKeys);
}

}  // namespace platform::sdl
