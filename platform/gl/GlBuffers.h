// Vertex and index buffers of the GL device: a GL buffer object fed from the bytes kept in
// memory at each unlock; a discarding lock orphans the old storage and a no-overwrite lock
// writes unsynchronised, so that a draw still using the buffer is never waited for.
#pragma once

#include <epoxy/gl.h>

#include <memory>

#include "platform/gpu/Resources.h"

namespace platform::gl {

template <class Kind>
class GlBuffer : public gpu::BufferBase<Kind> {
public:
    GlBuffer(std::shared_ptr<gpu::ResourceTracker> tracker, std::uint32_t length,
             std::uint32_t pool, std::uint32_t format);
    ~GlBuffer() override;

    GLuint Name() const { return name_; }

protected:
    void Upload(std::uint32_t offset, std::uint32_t size, std::uint32_t lockFlags) override;

private:
    GLuint name_ = 0;
};

using GlVertexBuffer = GlBuffer<gpu::IVertexBuffer>;
using GlIndexBuffer = GlBuffer<gpu::IIndexBuffer>;

}  // namespace platform::gl
