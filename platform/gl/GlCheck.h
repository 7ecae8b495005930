// The one check at the OpenGL boundary: after a GL call that can fail, read the error state,
// log the call with the error's name, and turn it into a device result.
#pragma once

#include <epoxy/gl.h>

#include <string>

#include "platform/Gpu.h"

namespace platform::gl {

// "GL_OUT_OF_MEMORY" and the like; the number for an unknown code.
std::string GlErrorName(GLenum error);

// D3D_OK when no GL error is pending. Otherwise drains the error state, logs
// "OpenGL: <call>: <error>" and returns D3DERR_OUTOFVIDEOMEMORY for GL_OUT_OF_MEMORY, else
// D3DERR_DRIVERINVALIDCALL.
gpu::HRESULT CheckGl(const char* call);

}  // namespace platform::gl
