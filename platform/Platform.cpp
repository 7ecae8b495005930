// Backend choice.
#include "platform/Platform.h"

#include "platform/gl/GlDirect3D.h"
#include "platform/null/NullDirect3D.h"
#include "platform/null/NullWindowSystem.h"
#include "platform/sdl/SdlWindowSystem.h"

namespace platform {

std::unique_ptr<IWindowSystem> CreateWindowSystem(Backend backend) {
    // Any backend other than kNull gets the SDL window system; the same test picks the GL device
    // below.
    if (backend == Backend::kNull) return std::make_unique<null::NullWindowSystem>();
    return sdl::CreateSdlWindowSystem();
}

std::unique_ptr<gpu::IDirect3D> CreateDirect3D(Backend backend) {
    if (backend == Backend::kNull) return std::make_unique<null::NullDirect3D>();
    return gl::CreateGlDirect3D();
}

}  // namespace platform
