// Virtual-key codes for SDL's keys, both ways: the code a key event carries, and the keys whose
// state answers IsKeyDown for a code.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace platform::sdl {

// The virtual-key code of a key event; 0 for a key that has none (its text still arrives as
// characters). Letters, digits and punctuation follow the keyboard layout, as on Windows; keys
// of the numeric keypad depend on Num Lock.
std::uint32_t VirtualKeyFromKeysym(const SDL_Keysym& keysym);

// Whether the key is down in SDL's keyboard state (mouse buttons for VK_LBUTTON, VK_RBUTTON and
// VK_MBUTTON; either key for Shift, Ctrl, Alt and Enter). False for unknown codes.
bool IsVirtualKeyDown(std::uint32_t virtualKey);

}  // namespace platform::sdl
