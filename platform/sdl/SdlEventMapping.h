// Keyboard, text and mouse events of SDL as the window messages Windows would send for them,
// including the characters Windows' key translation makes from keys.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/WindowSystem.h"

union SDL_Event;

namespace platform::sdl {

class InputMapper {
public:
    // Appends the messages for one keyboard, text or mouse event of the main window; other
    // events append nothing. A move replaces a move at the end of `out`. Key messages carry
    // the key's scan code in lParam (KeyMessageScancode). `originX`, `originY`: the client area's
    // top-left corner on the screen, for the wheel message's screen position.
    void Map(const SDL_Event& event, int originX, int originY, std::deque<Message>& out);

    // Whether a mouse button is held, as the events mapped so far tell.
    bool AnyButtonHeld() const { return buttons_ != 0; }

    // Forgets held buttons and modifiers (the window is gone).
    void Reset();

private:
    void MapKey(const SDL_Event& event, std::deque<Message>& out);
    void MapText(const SDL_Event& event, std::deque<Message>& out) const;
    void MapButton(const SDL_Event& event, std::deque<Message>& out);
    void MapWheel(const SDL_Event& event, int originX, int originY, std::deque<Message>& out) const;
    std::uint64_t MouseKeyFlags() const;

    // The modifiers of the last key event: a text event carries none, and it follows the key
    // event that typed it.
    std::uint16_t modifiers_ = 0;  // SDL_Keymod bits
    std::uint64_t buttons_ = 0;    // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON bits
};

}  // namespace platform::sdl
