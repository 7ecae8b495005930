// GL error names and the boundary check.
#include "platform/gl/GlCheck.h"

#include "Common/Logger.h"

namespace platform::gl {

std::string GlErrorName(GLenum error) {
    switch (error) {
        case GL_INVALID_ENUM:
            return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE:
            return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return "GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY:
            return "GL_OUT_OF_MEMORY";
        default:
            return "GL error " + std::to_string(error);
    }
}

gpu::HRESULT CheckGl(const char* call) {
    GLenum error = glGetError();
    // The common case returns at once, without building any log line.
    if (error == GL_NO_ERROR) return D3D_OK;
    bool outOfMemory = false;
    std::string names;
    // GL may hold several errors at once; all of them belong to this call.
    for (int guard = 0; error != GL_NO_ERROR && guard < 16; ++guard, error = glGetError()) {
        outOfMemory = outOfMemory || error == GL_OUT_OF_MEMORY;
        names += (names.empty() ? "" : ", ") + GlErrorName(error);
    }
    logger::Log(std::string("OpenGL: ") + call + ": " + names, 1);
    // A single GL_OUT_OF_MEMORY among the drained errors is enough to choose the out-of-memory
    // result.
    return outOfMemory ? D3DERR_OUTOFVIDEOMEMORY : D3DERR_DRIVERINVALIDCALL;
}

}  // namespace platform::gl
