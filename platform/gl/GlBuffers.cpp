// GL buffer objects behind the device's vertex and index buffers.
#include "platform/gl/GlBuffers.h"

#include "platform/gl/GlCheck.h"

namespace platform::gl {

// Uploads go through GL_COPY_WRITE_BUFFER, which no vertex array object remembers.
template <class Kind>
GlBuffer<Kind>::GlBuffer(std::shared_ptr<gpu::ResourceTracker> tracker, std::uint32_t length,
                         std::uint32_t pool, std::uint32_t format)
    : gpu::BufferBase<Kind>(std::move(tracker), length, pool, format) {
    glGenBuffers(1, &name_);
    glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
    glBufferData(GL_COPY_WRITE_BUFFER, length, this->Store().Bytes(), GL_STREAM_DRAW);
    CheckGl("glBufferData");
}

template <class Kind>
GlBuffer<Kind>::~GlBuffer() {
    if (this->Store().Tracker()->device != nullptr && name_ != 0) glDeleteBuffers(1, &name_);
}

template <class Kind>
void GlBuffer<Kind>::Upload(std::uint32_t offset, std::uint32_t size, bool discard) {
    if (this->Store().Tracker()->device == nullptr) return;
    glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
    if (discard)
        glBufferData(GL_COPY_WRITE_BUFFER, this->Store().Length(), nullptr, GL_STREAM_DRAW);
    if (size > 0)
        glBufferSubData(GL_COPY_WRITE_BUFFER, offset, size, this->Store().Bytes() + offset);
    CheckGl("glBufferSubData");
}

template class GlBuffer<gpu::IVertexBuffer>;
template class GlBuffer<gpu::IIndexBuffer>;

}  // namespace platform::gl
