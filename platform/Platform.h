// Choosing a backend: the real one (an SDL2 window with an OpenGL device) or the null one
// (no display; the window system is driven by posted messages and the device records).
#pragma once

#include <memory>

#include "platform/Gpu.h"
#include "platform/WindowSystem.h"

namespace platform {

enum class Backend { kReal, kNull };

std::unique_ptr<IWindowSystem> CreateWindowSystem(Backend backend);
// The Direct3D object; null when the backend cannot start (no GL, no video subsystem).
std::unique_ptr<gpu::IDirect3D> CreateDirect3D(Backend backend);

}  // namespace platform
