// Leak reports the address sanitizer must not make for libraries we do not own (tests/lsan.supp,
// compiled in). The X tests keep SDL's video loaded for the whole process, so these libraries
// are still mapped at exit and the suppressions can name them. Test binaries that start an X
// server get these through XServer.
#include "tests/support/Xvfb.h"

namespace test {

void UseThirdPartyLeakSuppressions() {}

}  // namespace test

#include "SanitizerDefaults.inc"
