// Leak reports the address sanitizer must not make for libraries we do not own: one-time
// allocations of libdbus (through SDL) and of Mesa (llvmpipe's LLVM state). The X tests keep
// SDL's video loaded for the whole process, so these libraries are still mapped at exit and the
// suppressions can name them. Test binaries that start an X server get these through XServer.
#include "tests/support/Xvfb.h"

namespace test {

void UseThirdPartyLeakSuppressions() {}

}  // namespace test

// The sanitizer runtime calls these if the program defines them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libLLVM\n";
}
