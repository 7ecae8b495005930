// Virtual-key codes for SDL's keys, both ways: the code a key event carries, and the keys whose
// state answers IsKeyDown for a code.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/WindowSystem.h"

namespace platform::sdl {

// The virtual-key code of a key event; 0 for a key that has none (its text still arrives as
// characters). Letters, digits and punctuation follow the keyboard layout, as on Windows; keys
// of the numeric keypad depend on Num Lock.
std::uint32_t VirtualKeyFromKeysym(const SDL_Keysym& keysym);

// Keys and mouse buttons held as the messages taken from the queue so far tell. SDL's own state
// already includes every event it has read, also those whose messages are still queued.
class KeyState {
public:
    // Follows one message as it is taken: key messages carry their scan code (see
    // KeyMessageScancode), button messages their button.
    void Take(const Message& message);
    void Reset() { *this = KeyState(); }

    bool IsScancodeDown(SDL_Scancode scancode) const;
    // SDL_BUTTON_LMASK, SDL_BUTTON_RMASK, SDL_BUTTON_MMASK bits.
    Uint32 Buttons() const { return buttons_; }

private:
    bool keys_[SDL_NUM_SCANCODES] = {};
    Uint32 buttons_ = 0;
};

// The scan code a key message carries in lParam's bits 16 to 24.
std::int64_t KeyMessageScancodeBits(SDL_Scancode scancode);
SDL_Scancode KeyMessageScancode(std::int64_t lParam);

// Whether the key is down in `state` (mouse buttons for VK_LBUTTON, VK_RBUTTON and VK_MBUTTON;
// either key for Shift, Ctrl, Alt and Enter). False for unknown codes.
bool IsVirtualKeyDown(std::uint32_t virtualKey, const KeyState& state);

}  // namespace platform::sdl
