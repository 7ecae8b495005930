// Keeps SDL's video and its GL library loaded until the process ends. Unloading them unloads
// Mesa's driver and libdbus, whose process-lifetime allocations would then look like leaks no
// suppression can name. Call it once an X server is up (or the offscreen driver is chosen).
#pragma once

namespace test {

void HoldSdlVideoForTheProcess();

}  // namespace test
