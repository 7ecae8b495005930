// Leak reports the address sanitizer must not make for libraries we do not own. SDL's X11
// backend and Mesa leave one-time allocations behind when SDL unloads them (libdbus's buffers,
// the LLVM state of llvmpipe); they are not faults of ours. Test binaries that start an X
// server get these settings through XServer.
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

// The unloaded libraries' frames are unknown at exit; only the full stack taken at allocation
// names a library above them that a suppression can match.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
