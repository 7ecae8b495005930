// Back-buffer framebuffers: creation from presentation parameters, present and read-back.
#include "platform/gl/GlBackBuffer.h"

#include <utility>

#include "platform/gl/GlCheck.h"
#include "platform/gpu/Rules.h"

namespace platform::gl {

namespace {

GLenum ColourFormatOf(std::uint32_t format, bool& opaque) {
    // `opaque` says whether the format lacks real alpha. X1R5G5B5 maps to GL_RGB5_A1 yet stays
    // opaque, so read-back forces its alpha. A result of 0 means there is no GL equivalent and
    // makes Create fail.
    opaque = true;
    switch (format) {
        case gpu::D3DFMT_X8R8G8B8:
            return GL_RGB8;
        case gpu::D3DFMT_A8R8G8B8:
            opaque = false;
            return GL_RGBA8;
        case gpu::D3DFMT_R5G6B5:
            return GL_RGB565;
        case gpu::D3DFMT_X1R5G5B5:
            return GL_RGB5_A1;
        case gpu::D3DFMT_A1R5G5B5:
            opaque = false;
            return GL_RGB5_A1;
        case gpu::D3DFMT_A2R10G10B10:
            opaque = false;
            return GL_RGB10_A2;
        default:
            return 0;
    }
}

GLenum DepthFormatOf(std::uint32_t format) {
    switch (format) {
        case gpu::D3DFMT_D16:
            return GL_DEPTH_COMPONENT16;
        case gpu::D3DFMT_D24X8:
            return GL_DEPTH_COMPONENT24;
        case gpu::D3DFMT_D24S8:
            // Only D24S8 carries stencil, which is why MakeFrame attaches it as depth-stencil.
            return GL_DEPTH24_STENCIL8;
        case gpu::D3DFMT_D32:
            return GL_DEPTH_COMPONENT32;
        default:
            return 0;
    }
}

}  // namespace

GlBackBuffer::~GlBackBuffer() {
    Release();
}

void GlBackBuffer::Release() {
    // Names are deleted only when nonzero, and every frame is reset to zeros, so Release may run
    // again, as the destructor does after a failed Create.
    for (Frame* frame : {&frames_[0], &frames_[1], &resolve_}) {
        if (frame->framebuffer) glDeleteFramebuffers(1, &frame->framebuffer);
        if (frame->colour) glDeleteRenderbuffers(1, &frame->colour);
        if (frame->depth) glDeleteRenderbuffers(1, &frame->depth);
        *frame = Frame{};
    }
}

void GlBackBuffer::Swap(GlBackBuffer& other) {
    // Exchanges only the stored names and settings; no GL call is made.
    std::swap(frames_, other.frames_);
    std::swap(resolve_, other.resolve_);
    std::swap(current_, other.current_);
    std::swap(presented_, other.presented_);
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(colourFormat_, other.colourFormat_);
    std::swap(depthFormat_, other.depthFormat_);
    std::swap(samples_, other.samples_);
    std::swap(opaque_, other.opaque_);
}

gpu::HRESULT GlBackBuffer::Create(const gpu::PresentParameters& params) {
    // Releases first so that creating again does not leak the previous framebuffers.
    Release();
    colourFormat_ = ColourFormatOf(params.backBufferFormat, opaque_);
    depthFormat_ = params.enableAutoDepthStencil ? DepthFormatOf(params.autoDepthStencilFormat) : 0;
    std::uint32_t samples = gpu::SampleCountOf(params.multiSampleType, params.multiSampleQuality);
    GLint maxSamples = 0, maxSize = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    // Every rejected parameter fails before any GL object is made. This includes sizes beyond GL's
    // renderbuffer limit and more samples than GL_MAX_SAMPLES.
    if (colourFormat_ == 0 || (params.enableAutoDepthStencil && depthFormat_ == 0) ||
        samples > static_cast<std::uint32_t>(maxSamples) || params.backBufferWidth == 0 ||
        params.backBufferHeight == 0 || params.backBufferWidth > static_cast<GLuint>(maxSize) ||
        params.backBufferHeight > static_cast<GLuint>(maxSize))
        return D3DERR_INVALIDCALL;
    width_ = params.backBufferWidth;
    height_ = params.backBufferHeight;
    samples_ = static_cast<GLsizei>(samples);
    current_ = 0;
    presented_ = false;
    // Two frames alternate: drawing goes to frames_[current_], and Present flips current_. A
    // single-sample resolve_ target is added only when multisampled, because Resolved copies into
    // it before presenting or reading.
    gpu::HRESULT result = MakeFrame(frames_[0], samples_, depthFormat_ != 0);
    if (result == D3D_OK) result = MakeFrame(frames_[1], samples_, depthFormat_ != 0);
    if (result == D3D_OK && samples_ > 0) result = MakeFrame(resolve_, 0, false);
    // Any failure releases all frames, including names MakeFrame created before it failed.
    if (result != D3D_OK) {
        Release();
        return result;
    }
    return D3D_OK;
}

gpu::HRESULT GlBackBuffer::MakeFrame(Frame& frame, GLsizei samples, bool withDepth) {
    GLsizei w = static_cast<GLsizei>(width_), h = static_cast<GLsizei>(height_);
    glGenFramebuffers(1, &frame.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frame.framebuffer);
    glGenRenderbuffers(1, &frame.colour);
    glBindRenderbuffer(GL_RENDERBUFFER, frame.colour);
    // A sample count of 0 makes ordinary single-sample storage.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, colourFormat_, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frame.colour);
    if (withDepth) {
        glGenRenderbuffers(1, &frame.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, frame.depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depthFormat_, w, h);
        GLenum attachment =
            depthFormat_ == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, frame.depth);
    }
    // GL errors are checked once, after all calls for the frame. Out-of-memory passes through; any
    // other error, or an incomplete framebuffer, counts as an unsupported format.
    gpu::HRESULT result = CheckGl("glRenderbufferStorageMultisample");
    if (result == D3DERR_OUTOFVIDEOMEMORY) return result;
    // Anything else the driver refuses is a format it cannot make.
    if (result != D3D_OK || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

GLuint GlBackBuffer::Resolved(const Frame& frame) {
    if (samples_ == 0) return frame.framebuffer;
    GLint w = static_cast<GLint>(width_), h = static_cast<GLint>(height_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_.framebuffer);
    // A same-size blit that resolves the samples into resolve_. When the buffer is not
    // multisampled, the frame itself is returned above instead.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return resolve_.framebuffer;
}

void GlBackBuffer::Present(int windowWidth, int windowHeight) {
    GLuint source = Resolved(frames_[current_]);
    GLint w = static_cast<GLint>(width_), h = static_cast<GLint>(height_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    bool sameSize = windowWidth == w && windowHeight == h;
    // Turned over on the way: the back buffer holds the screen's top row first.
    glBlitFramebuffer(0, 0, w, h, 0, windowHeight, windowWidth, 0, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    CheckGl("glBlitFramebuffer");
    // The other frame becomes the draw target. The framebuffer from DrawFramebuffer is then bound
    // again, because the blit changed the read and draw bindings.
    current_ = 1 - current_;
    presented_ = true;
    glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
}

gpu::HRESULT GlBackBuffer::Read(std::vector<std::uint32_t>& pixels) {
    if (width_ == 0) return D3DERR_INVALIDCALL;
    // After any Present, the last presented frame is 1 - current_. For example, after one Present
    // current_ is 1, so frames_[0] is read. Before any Present, the frame being drawn is read.
    const Frame& frame = frames_[presented_ ? 1 - current_ : current_];
    GLuint source = Resolved(frame);
    std::size_t w = width_, h = height_;
    std::vector<std::uint32_t> rows(w * h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    // Alignment 4 matches the 4-byte pixels, so rows come back with no padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Bytes B, G, R, A in memory are the 32-bit value 0xAARRGGBB on this little-endian target.
    glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_BGRA, GL_UNSIGNED_BYTE,
                 rows.data());
    gpu::HRESULT result = CheckGl("glReadPixels");
    glBindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
    if (result != D3D_OK) return result;
    pixels.resize(w * h);
    // Opaque formats report alpha 0xFF whatever the stored alpha bits hold. `pixels` is left
    // untouched when the read fails.
    std::uint32_t alpha = opaque_ ? 0xFF000000u : 0u;
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x)
            pixels[y * w + x] = rows[y * w + x] | alpha;  // already top row first
    return D3D_OK;
}

}  // namespace platform::gl
