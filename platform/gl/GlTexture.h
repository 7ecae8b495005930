// A texture of the GL device: a GL_RGBA8 texture with the requested mip levels, fed from the
// pixels kept in memory (0xAARRGGBB, uploaded as BGRA bytes) whenever a lock changes them.
// X8R8G8B8 textures read alpha as 1 through the texture's swizzle.
#pragma once

#include <epoxy/gl.h>

#include <memory>

#include "platform/gpu/Resources.h"

namespace platform::gl {

class GlTexture : public gpu::TextureBase {
public:
    static gpu::HRESULT Create(std::shared_ptr<gpu::ResourceTracker> tracker, std::uint32_t width,
                               std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                               std::uint32_t format, std::uint32_t pool,
                               std::unique_ptr<gpu::ITexture>& out);
    ~GlTexture() override;

    GLuint Name() const { return name_; }

protected:
    void Upload(std::uint32_t firstLevel, std::uint32_t lastLevel) override;

private:
    using TextureBase::TextureBase;
    GLuint name_ = 0;
};

}  // namespace platform::gl
