// The device's back buffer: framebuffer objects of the requested format, multisample count and
// depth-stencil format. Two of them take turns, so that after a present the one shown stays
// readable (ReadBackBuffer) while the next frame is drawn into the other.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "platform/Gpu.h"

namespace platform::gl {

class GlBackBuffer {
public:
    GlBackBuffer() = default;
    ~GlBackBuffer();
    GlBackBuffer(const GlBackBuffer&) = delete;
    GlBackBuffer& operator=(const GlBackBuffer&) = delete;

    // D3DERR_INVALIDCALL when the format, depth format, sample count or size cannot be made.
    // `params` must have passed the shared rules, with its size and format filled in.
    gpu::HRESULT Create(const gpu::PresentParameters& params);
    void Swap(GlBackBuffer& other);

    // The framebuffer drawing goes to; bound by the device.
    GLuint DrawFramebuffer() const { return frames_[current_].framebuffer; }
    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }

    // Shows the current frame in the window's framebuffer (scaled to its size) and makes the
    // other frame current.
    void Present(int windowWidth, int windowHeight);
    // The last presented frame (the current one before any present), top row first.
    gpu::HRESULT Read(std::vector<std::uint32_t>& pixels);
    // Deletes the framebuffers; the context must still be current.
    void Release();

private:
    struct Frame {
        GLuint framebuffer = 0;
        GLuint colour = 0;
        GLuint depth = 0;
    };
    gpu::HRESULT MakeFrame(Frame& frame, GLsizei samples, bool withDepth);
    // A single-sample copy of `frame` when the back buffer is multisampled, else `frame` itself.
    GLuint Resolved(const Frame& frame);

    Frame frames_[2];
    Frame resolve_;
    int current_ = 0;
    bool presented_ = false;
    std::uint32_t width_ = 0, height_ = 0;
    GLenum colourFormat_ = 0, depthFormat_ = 0;
    GLsizei samples_ = 0;
    bool opaque_ = true;  // formats without alpha read back with alpha 0xFF
};

}  // namespace platform::gl
