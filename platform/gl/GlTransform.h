// From the engine's matrices to what a GLSL 330 shader multiplies with: row vectors become
// column vectors, Direct3D's clip depth 0..w becomes OpenGL's -w..w, and pixel centres move
// to integer coordinates as the engine's 2D geometry expects.
#pragma once

#include <cstdint>

#include "platform/Gpu.h"

namespace platform::gl {

// `out` is column-major for glUniformMatrix4fv(..., GL_FALSE, out): out * v equals the
// Direct3D result v * m, with depth remapped and shifted half a pixel of a
// width x height target (right and up on the target, so that a vertex at integer
// coordinates lands on a pixel centre).
void ToGlClip(const gpu::Matrix& m, std::uint32_t width, std::uint32_t height, float out[16]);

gpu::Matrix Multiply(const gpu::Matrix& a, const gpu::Matrix& b);

}  // namespace platform::gl
