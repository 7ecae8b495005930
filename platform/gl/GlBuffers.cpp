// GL buffer objects behind the device's vertex and index buffers.
#include "platform/gl/GlBuffers.h"

#include <cstring>

#include "platform/gl/GlCheck.h"

namespace platform::gl {

// Uploads go through GL_COPY_WRITE_BUFFER, which no vertex array object remembers.
template <class Kind>
GlBuffer<Kind>::GlBuffer(std::shared_ptr<gpu::ResourceTracker> tracker, std::uint32_t length,
                         std::uint32_t pool, std::uint32_t format)
    : gpu::BufferBase<Kind>(std::move(tracker), length, pool, format) {
    // The buffer starts out holding the bytes already kept in memory, so a buffer drawn before its
    // first unlock still has defined contents.
    glGenBuffers(1, &name_);
    glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
    glBufferData(GL_COPY_WRITE_BUFFER, length, this->Store().Bytes(), GL_STREAM_DRAW);
    CheckGl("glBufferData");
}

template <class Kind>
GlBuffer<Kind>::~GlBuffer() {
    // The name is deleted only while the tracker still has a device, since without one there is no
    // context to delete it in.
    if (this->Store().Tracker()->device != nullptr && name_ != 0) glDeleteBuffers(1, &name_);
}

template <class Kind>
void GlBuffer<Kind>::Upload(std::uint32_t offset, std::uint32_t size, std::uint32_t lockFlags) {
    if (this->Store().Tracker()->device == nullptr) return;
    glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
    // A discarding unlock re-specifies the whole store with no data, so draws still reading the
    // old storage keep it and the copy below lands in fresh memory; a zero-size discarding unlock
    // still orphans.
    if (lockFlags & gpu::D3DLOCK_DISCARD)
        glBufferData(GL_COPY_WRITE_BUFFER, this->Store().Length(), nullptr, GL_STREAM_DRAW);
    if (size == 0) return;
    const std::uint8_t* bytes = this->Store().Bytes() + offset;
    void* mapped = nullptr;
    // The unsynchronised map is used only for flagged locks; with no flags, or when the map fails,
    // the bytes go through glBufferSubData, which GL orders after earlier draws.
    if (lockFlags != 0)
        mapped = glMapBufferRange(
            GL_COPY_WRITE_BUFFER, offset, size,
            GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (mapped != nullptr) {
        std::memcpy(mapped, bytes, size);
        glUnmapBuffer(GL_COPY_WRITE_BUFFER);
    } else {
        glBufferSubData(GL_COPY_WRITE_BUFFER, offset, size, bytes);
    }
    CheckGl("GlBuffer::Upload");
}

template class GlBuffer<gpu::IVertexBuffer>;
template class GlBuffer<gpu::IIndexBuffer>;

}  // namespace platform::gl
