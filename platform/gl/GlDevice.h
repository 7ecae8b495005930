// The OpenGL 3.3 core device: its own context on the SDL window, the back buffer as
// framebuffer objects, draws through vertex array state built per draw from the vertex format,
// and the engine's render and sampler states as GL state.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "platform/gl/GlBackBuffer.h"
#include "platform/gpu/DeviceBase.h"

struct SDL_Window;

namespace platform::gl {

class GlDevice : public gpu::DeviceBase {
public:
    // Creates the context on `window` (made with SDL_WINDOW_OPENGL) and the back buffer.
    // `renderer` gets GL_RENDERER once the context exists.
    static gpu::HRESULT Create(SDL_Window* window, const gpu::PresentParameters& params,
                               std::unique_ptr<gpu::IDevice>& out, std::string& renderer);
    ~GlDevice() override;

    std::uint32_t GetAvailableTextureMem() override;
    gpu::HRESULT ReadBackBuffer(std::vector<std::uint32_t>& pixels, std::uint32_t& width,
                                std::uint32_t& height) override;

protected:
    gpu::HRESULT BuildBackBuffer(gpu::PresentParameters& params, bool reset) override;
    gpu::HRESULT PresentBackBuffer() override;
    void ClearBackBuffer(std::uint32_t flags, std::uint32_t argb, float z,
                         std::uint32_t stencil) override;
    void Draw(const DrawRequest& request) override;
    void ApplyRenderState(std::uint32_t state, std::uint32_t value) override;
    void ApplySamplerState(std::uint32_t sampler, std::uint32_t type, std::uint32_t value) override;
    void ApplyDefaultState() override;
    void ApplyEffect(gpu::EffectBase& effect) override;
    gpu::HRESULT MakeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                             std::uint32_t usage, std::uint32_t format, std::uint32_t pool,
                             std::unique_ptr<gpu::ITexture>& out) override;
    gpu::HRESULT MakeVertexBuffer(std::uint32_t length, std::uint32_t fvf, std::uint32_t pool,
                                  std::unique_ptr<gpu::IVertexBuffer>& out) override;
    gpu::HRESULT MakeIndexBuffer(std::uint32_t length, std::uint32_t pool,
                                 std::unique_ptr<gpu::IIndexBuffer>& out) override;
    gpu::HRESULT MakeEffect(const std::string& source, std::unique_ptr<gpu::IEffect>& out,
                            std::string& errors) override;

private:
    GlDevice(SDL_Window* window, void* context);
    void BindTexture(std::uint32_t unit, gpu::ITexture* texture);
    void UseBuiltinProgram(const DrawRequest& request);
    void SetVertexAttributes(const gpu::FvfLayout& layout, std::uint32_t stride,
                             std::uintptr_t offset);
    // A buffer that draws from memory are written into one after another, each draw's data
    // where the last one's ended (no wait on draws still reading what lies before it); when
    // the rest is too short the buffer's storage is given up for new (a discard) and writing
    // starts over at 0.
    struct StreamRing {
        GLuint name = 0;
        std::size_t size = 0;
        std::size_t cursor = 0;
    };
    // Copies `bytes` of `data` into `ring` (bound to `target`) at a multiple of `align`; the
    // offset written at.
    static std::uintptr_t Stream(StreamRing& ring, GLenum target, const void* data,
                                 std::size_t bytes, std::size_t align);
    void UpdateBlend();
    void UpdateFilters(std::uint32_t sampler);

    SDL_Window* window_;
    void* context_;
    GlBackBuffer backBuffer_;
    GLuint vertexArray_ = 0;
    StreamRing streamVertices_;  // draws from memory copy their data here
    StreamRing streamIndices_;
    GLuint samplers_[kSamplers] = {};
    GLuint colourProgram_ = 0;    // built-in: vertex colour
    GLuint texturedProgram_ = 0;  // built-in: vertex colour x stage-0 texture
};

}  // namespace platform::gl
