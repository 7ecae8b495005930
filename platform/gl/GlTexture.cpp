// GL textures behind the device's textures.
#include "platform/gl/GlTexture.h"

#include "platform/gl/GlCheck.h"

namespace platform::gl {

gpu::HRESULT GlTexture::Create(std::shared_ptr<gpu::ResourceTracker> tracker, std::uint32_t width,
                               std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                               std::uint32_t format, std::uint32_t pool,
                               std::unique_ptr<gpu::ITexture>& out) {
    // The object exists before the GL name, so on any later failure the unique_ptr destroys it and
    // the destructor deletes the name while the device lives.
    std::unique_ptr<GlTexture> texture(
        new GlTexture(std::move(tracker), width, height, levels, usage, format, pool));
    glGenTextures(1, &texture->name_);
    glBindTexture(GL_TEXTURE_2D, texture->name_);
    // Base and max level are limited to the levels actually allocated, so the texture is complete
    // for mipmapped sampling. For example, a 256×256 texture with one level gets max level 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL,
                    static_cast<GLint>(texture->GetLevelCount() - 1));
    if (format == gpu::D3DFMT_X8R8G8B8)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    // Each row consists of 4-byte pixels, so rows always satisfy a 4-byte unpack alignment.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (std::uint32_t level = 0; level < texture->GetLevelCount(); ++level)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8,
                     static_cast<GLsizei>(texture->LevelWidth(level)),
                     static_cast<GLsizei>(texture->LevelHeight(level)), 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, texture->Pixels(level).data());
    // GL keeps the first error until it is read, so a single check after the loop catches a
    // failure at any level.
    gpu::HRESULT result = CheckGl("glTexImage2D");
    if (result != D3D_OK) return result;
    out = std::move(texture);
    return D3D_OK;
}

GlTexture::~GlTexture() {
    // Without the device the context is gone, and the name with it.
    if (Tracker()->device != nullptr && name_ != 0) glDeleteTextures(1, &name_);
}

void GlTexture::Upload(std::uint32_t firstLevel, std::uint32_t lastLevel) {
    // Without a device there is no context, so the upload is skipped and the pixels remain only in
    // memory.
    if (Tracker()->device == nullptr) return;
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (std::uint32_t level = firstLevel; level <= lastLevel; ++level)
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0,
                        static_cast<GLsizei>(LevelWidth(level)),
                        static_cast<GLsizei>(LevelHeight(level)), GL_BGRA, GL_UNSIGNED_BYTE,
                        Pixels(level).data());
    // The check's result is dropped because Upload has no way to report it.
    CheckGl("glTexSubImage2D");
}

}  // namespace platform::gl
