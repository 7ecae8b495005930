// What the GL backend reads of SDL's displays: their names and full-screen modes as the engine
// enumerates them (X8R8G8B8, sorted, each once).
#pragma once

#include <string>
#include <vector>

#include "platform/Gpu.h"

namespace platform::gl {

std::vector<gpu::DisplayMode> DisplayModes(int display);
// The display's current mode; false when SDL cannot tell.
bool CurrentDisplayMode(int display, gpu::DisplayMode& out);
// The display's name in cp1250 ("Display <n>" when SDL has none).
std::string DisplayName(int display);

}  // namespace platform::gl
