#include "tests/support/SdlVideo.h"

#include <SDL.h>

namespace test {

void HoldSdlVideoForTheProcess() {
    // SDL would otherwise turn SIGTERM into a quit event, and a hung test could not be stopped.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_DEFAULT);
    static const bool held = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    (void)held;
}

}  // namespace test
