// The "Direct3D object" of the OpenGL backend: adapters are SDL's video displays, devices are
// OpenGL 3.3 core contexts on the window system's SDL window.
#pragma once

#include <memory>

#include "platform/Gpu.h"

namespace platform::gl {

// Null when SDL's video subsystem cannot start.
std::unique_ptr<gpu::IDirect3D> CreateGlDirect3D();

}  // namespace platform::gl
