// Game controllers through SDL's game controller API.
#include "platform/sdl/SdlControllers.h"

#include <SDL.h>

namespace platform::sdl {

namespace {

static_assert(SDL_CONTROLLER_BUTTON_A == PAD_BUTTON_A &&
              SDL_CONTROLLER_BUTTON_START == PAD_BUTTON_START &&
              SDL_CONTROLLER_BUTTON_DPAD_RIGHT == PAD_BUTTON_DPAD_RIGHT);
static_assert(SDL_CONTROLLER_AXIS_LEFTX == PAD_AXIS_LEFTX &&
              SDL_CONTROLLER_AXIS_TRIGGERRIGHT == PAD_AXIS_TRIGGERRIGHT);

constexpr const char* kMappingFile = "gamecontrollerdb.txt";

}  // namespace

SdlControllers::SdlControllers() {
    ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!ready_) return;
    if (SDL_RWops* file = SDL_RWFromFile(kMappingFile, "rb")) {
        SDL_GameControllerAddMappingsFromRW(file, 1);
    }
    // Controllers present at the start come as added events too; opening them here as well
    // would be harmless (Open ignores a second open), and it makes them usable at once.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        Open(i);
}

SdlControllers::~SdlControllers() {
    for (auto& [id, controller] : open_)
        SDL_GameControllerClose(controller);
    open_.clear();
    if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlControllers::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || open_.count(id) != 0) return;
    if (SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex))
        open_[id] = controller;
}

bool SdlControllers::Handle(const SDL_Event& event, std::deque<Message>& out) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            if (ready_) Open(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = open_.find(event.cdevice.which);
            if (it != open_.end()) {
                SDL_GameControllerClose(it->second);
                open_.erase(it);
            }
            pad_.Remove(event.cdevice.which, out);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (open_.count(event.cbutton.which) != 0)
                pad_.Button(event.cbutton.which, event.cbutton.button,
                            event.type == SDL_CONTROLLERBUTTONDOWN, out);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (open_.count(event.caxis.which) != 0)
                pad_.Axis(event.caxis.which, event.caxis.axis, event.caxis.value, out);
            return true;
        case SDL_CONTROLLERDEVICEREMAPPED:
            return true;
        default:
            return false;
    }
}

}  // namespace platform::sdl
