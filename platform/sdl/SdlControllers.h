// SDL's game controllers: opened as they are connected (also those present at the start),
// closed as they go, their events merged into the messages of one controller (PadInput).
// Mappings: SDL's built-in database, the file SDL_GAMECONTROLLERCONFIG_FILE names (SDL reads
// it), and gamecontrollerdb.txt in the working folder when there is one.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>

#include "platform/PadInput.h"
#include "platform/WindowSystem.h"

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Joystick;

namespace platform::sdl {

// An SDL virtual joystick with the standard game controller layout, opened; null when SDL
// refuses one. Tests plug it in and set its buttons and axes with SDL's virtual joystick calls.
_SDL_Joystick* AttachVirtualController(const char* name);
// Closes a joystick from AttachVirtualController and unplugs it.
void DetachVirtualController(_SDL_Joystick* joystick);

class SdlControllers {
public:
    SdlControllers();
    ~SdlControllers();
    SdlControllers(const SdlControllers&) = delete;
    SdlControllers& operator=(const SdlControllers&) = delete;

    // Handles a controller event, appending its messages to `out`; false for other events.
    bool Handle(const SDL_Event& event, std::deque<Message>& out);
    // Moves the test controller (see SdlControllers.cpp) by its next command, if it has one;
    // called before SDL's events are pumped.
    void Poll();
    int Count() const { return static_cast<int>(open_.size()); }

private:
    void Open(int deviceIndex);

    struct TestPad;

    bool ready_ = false;
    std::map<std::int32_t, _SDL_GameController*> open_;  // by joystick instance id
    PadInput pad_;
    std::unique_ptr<TestPad> testPad_;
};

}  // namespace platform::sdl
