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

// The leak check walks every thread's dynamic TLS blocks as the runtime saw them handed out;
// the GL driver's libraries leave stale entries behind, and the walk then crashes at exit (or
// not, depending on the memory layout). Our own code has no dynamic TLS, and leaks the driver
// might hide there are suppressed above by library anyway.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
