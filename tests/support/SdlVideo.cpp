#include "tests/support/SdlVideo.h"

#include <SDL.h>

namespace test {

void HoldSdlVideoForTheProcess() {
    static const bool held = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    (void)held;
}

}  // namespace test
