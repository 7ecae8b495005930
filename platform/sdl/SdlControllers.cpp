// Game controllers through SDL's game controller API.
#include "platform/sdl/SdlControllers.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

namespace platform::sdl {

namespace {

static_assert(SDL_CONTROLLER_BUTTON_A == PAD_BUTTON_A &&
              SDL_CONTROLLER_BUTTON_START == PAD_BUTTON_START &&
              SDL_CONTROLLER_BUTTON_DPAD_RIGHT == PAD_BUTTON_DPAD_RIGHT);
static_assert(SDL_CONTROLLER_AXIS_LEFTX == PAD_AXIS_LEFTX &&
              SDL_CONTROLLER_AXIS_TRIGGERRIGHT == PAD_AXIS_TRIGGERRIGHT);

constexpr const char* kMappingFile = "gamecontrollerdb.txt";

}  // namespace

SDL_Joystick* AttachVirtualController(const char* name) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    int index = SDL_JoystickAttachVirtualEx(&desc);
    return index >= 0 ? SDL_JoystickOpen(index) : nullptr;
}

void DetachVirtualController(SDL_Joystick* joystick) {
    if (!joystick) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
}

// For tests of the whole program only. When VELDMOOR_VIRTUAL_CONTROLLER names a file or a FIFO,
// an SDL virtual joystick with the standard game controller layout is plugged in at the start,
// and each Poll applies the next complete line written to that file, read without waiting:
// "press <button>" / "release <button>" (SDL's names: a, b, x, y, back, start, leftshoulder,
// rightshoulder, dpup, dpdown, dpleft, dpright, ...), "axis <axis> <value>" (leftx, lefty,
// rightx, righty, triggerleft, triggerright; -32768..32767) or "unplug". One line per Poll, so
// that a press and its release are always two events; other lines are skipped. Its events take
// SDL's own game controller path like a real device's. Without the variable none of this exists.
struct SdlControllers::TestPad {
    int fd = -1;
    SDL_Joystick* joystick = nullptr;
    std::string pending;  // read, not yet applied

    ~TestPad() {
        Unplug();
        if (fd >= 0) close(fd);
    }

    bool Attach(const char* path) {
        fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        joystick = AttachVirtualController("Veldmoor virtual controller");
        return joystick != nullptr;
    }

    void Unplug() {
        DetachVirtualController(joystick);
        joystick = nullptr;
    }

    void Step() {
        char buffer[256];
        ssize_t count = 0;
        while ((count = read(fd, buffer, sizeof buffer)) > 0)
            pending.append(buffer, static_cast<std::size_t>(count));
        std::size_t end = pending.find('\n');
        if (end == std::string::npos) return;
        std::istringstream words(pending.substr(0, end));
        pending.erase(0, end + 1);
        std::string verb, name;
        words >> verb >> name;
        if (verb == "unplug") Unplug();
        if (!joystick) return;
        if (verb == "press" || verb == "release") {
            SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
            if (button != SDL_CONTROLLER_BUTTON_INVALID)
                SDL_JoystickSetVirtualButton(joystick, button, verb == "press" ? 1 : 0);
        } else if (int value = 0; verb == "axis" && words >> value) {
            SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
            if (axis != SDL_CONTROLLER_AXIS_INVALID)
                SDL_JoystickSetVirtualAxis(joystick, axis,
                                           static_cast<Sint16>(std::clamp(value, -32768, 32767)));
        }
    }
};

SdlControllers::SdlControllers() {
    ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!ready_) return;
    if (SDL_RWops* file = SDL_RWFromFile(kMappingFile, "rb")) {
        SDL_GameControllerAddMappingsFromRW(file, 1);
    }
    if (const char* path = std::getenv("VELDMOOR_VIRTUAL_CONTROLLER"); path && *path) {
        testPad_ = std::make_unique<TestPad>();
        if (!testPad_->Attach(path)) testPad_.reset();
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
    testPad_.reset();
    if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlControllers::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || open_.count(id) != 0) return;
    if (SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex))
        open_[id] = controller;
}

void SdlControllers::Poll() {
    if (testPad_) testPad_->Step();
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
