// The GL device: context, back buffer, present, clear, state and drawing.
//
// [Creation] [Back buffer and present] [State] [Drawing] [Objects]
#include "platform/gl/GlDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/gl/GlBuffers.h"
#include "platform/gl/GlCheck.h"
#include "platform/gl/GlEffect.h"
#include "platform/gl/GlTexture.h"
#include "platform/gl/GlTransform.h"
#include "platform/gl/SdlDisplays.h"

namespace platform::gl {

namespace {

constexpr std::uint32_t kRenderStateCullMode = 22;  // 1 none, 2 clockwise, 3 counter-clockwise
constexpr std::uint32_t kCullNone = 1;
constexpr std::uint32_t kCullClockwise = 2;
constexpr std::uint32_t kClearStencil = 4;
constexpr std::uint32_t kSamplerAddressU = 1;
constexpr std::uint32_t kSamplerAddressV = 2;
// The fallback texture budget, 256 MiB or 268435456 bytes, is used only when the driver reports no
// free memory.
constexpr std::uint64_t kTextureBudget = 256ull * 1024 * 1024;
constexpr GLenum kNvxAvailableMemoryKb = 0x9049;  // GL_GPU_MEMORY_INFO_CURRENT_AVAILABLE_VIDMEM_NVX
constexpr GLenum kAtiTextureFreeMemory = 0x87FC;  // GL_TEXTURE_FREE_MEMORY_ATI

// The built-in drawing for draws outside an effect pass, with the effects' attribute names.
constexpr const char* kColourSource = R"(#version 330 core
uniform mat4 Projection;
#ifdef VERTEX
in vec3 Position;
in vec4 Color;
out vec4 vColor;
void main() {
    gl_Position = Projection * vec4(Position, 1.0);
    vColor = Color;
}
#endif
#ifdef FRAGMENT
in vec4 vColor;
out vec4 FragColor;
void main() { FragColor = vColor; }
#endif
)";

// The #ifdef VERTEX and #ifdef FRAGMENT blocks let one string serve both stages; the fragment
// colour is the vertex colour times the texel, so an untinted draw needs a white vertex colour.
constexpr const char* kTexturedSource = R"(#version 330 core
uniform mat4 Projection;
uniform sampler2D Texture;
#ifdef VERTEX
in vec3 Position;
in vec4 Color;
in vec2 TexCoord0;
out vec4 vColor;
out vec2 vTexCoord;
void main() {
    gl_Position = Projection * vec4(Position, 1.0);
    vColor = Color;
    vTexCoord = TexCoord0;
}
#endif
#ifdef FRAGMENT
in vec4 vColor;
in vec2 vTexCoord;
out vec4 FragColor;
void main() { FragColor = vColor * texture(Texture, vTexCoord); }
#endif
)";

// Blend numbers 1 to 11 map onto GL factors; any other value, 0 included, blends as GL_ONE.
GLenum BlendFactor(std::uint32_t blend) {
    switch (blend) {
        case 1:
            return GL_ZERO;
        case 2:
            return GL_ONE;
        case 3:
            return GL_SRC_COLOR;
        case 4:
            return GL_ONE_MINUS_SRC_COLOR;
        case 5:
            return GL_SRC_ALPHA;
        case 6:
            return GL_ONE_MINUS_SRC_ALPHA;
        case 7:
            return GL_DST_ALPHA;
        case 8:
            return GL_ONE_MINUS_DST_ALPHA;
        case 9:
            return GL_DST_COLOR;
        case 10:
            return GL_ONE_MINUS_DST_COLOR;
        case 11:
            return GL_SRC_ALPHA_SATURATE;
        default:
            return GL_ONE;
    }
}

// 2, 3 and 4 give mirror, clamp and border; 1 and every other value wrap with GL_REPEAT.
GLenum AddressMode(std::uint32_t mode) {
    switch (mode) {
        case 2:
            return GL_MIRRORED_REPEAT;
        case 3:
            return GL_CLAMP_TO_EDGE;
        case 4:
            return GL_CLAMP_TO_BORDER;
        default:
            return GL_REPEAT;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [Creation]

gpu::HRESULT GlDevice::Create(SDL_Window* window, const gpu::PresentParameters& params,
                              std::unique_ptr<gpu::IDevice>& out, std::string& renderer) {
    // Only a window created with the OpenGL flag can take a GL context.
    if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0)
        return D3DERR_INVALIDCALL;
    // A 3.3 core context matches the #version 330 core shaders below and the sampler and vertex
    // array objects the constructor makes.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) return D3DERR_NOTAVAILABLE;
    // From here the device owns the context; on any early return the unique_ptr destroys the
    // device, whose destructor deletes the context.
    std::unique_ptr<GlDevice> device(new GlDevice(window, context));
    // A built-in program that failed to build leaves no way to draw outside effects, so creation
    // is refused.
    if (device->colourProgram_ == 0 || device->texturedProgram_ == 0) return D3DERR_NOTAVAILABLE;
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // A null renderer string becomes empty.
    renderer = name ? name : "";
    gpu::HRESULT result = device->Initialize(params);
    if (Failed(result)) return result;
    // out is assigned only once Initialize succeeds, so on failure the caller's pointer is not
    // assigned.
    out = std::move(device);
    return D3D_OK;
}

GlDevice::GlDevice(SDL_Window* window, void* context) : window_(window), context_(context) {
    // Every GL call below needs this context current on the calling thread.
    SDL_GL_MakeCurrent(window_, context_);
    glGenVertexArrays(1, &vertexArray_);
    // This single vertex array object stays bound for the device's life; Draw rebinds it, and the
    // element array binding made in Draw is stored in it.
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &streamVertices_.name);
    glGenBuffers(1, &streamIndices_.name);
    // One sampler object per texture unit, bound with the texture in BindTexture so the cached
    // sampler states override the texture's own parameters.
    glGenSamplers(static_cast<GLsizei>(kSamplers), samplers_);
    std::string log;
    colourProgram_ = BuildProgram(kColourSource, log);
    texturedProgram_ = BuildProgram(kTexturedSource, log);
    if (texturedProgram_) {
        glUseProgram(texturedProgram_);
        // A sampler uniform keeps its value in the program, so pointing Texture at unit 0 once is
        // enough; UseBuiltinProgram binds its texture to unit 0.
        glUniform1i(glGetUniformLocation(texturedProgram_, "Texture"), 0);
    }
    CheckGl("GlDevice");
}

GlDevice::~GlDevice() {
    // The context is made current first because Release and the deletes need it, and is detached
    // before it is deleted.
    SDL_GL_MakeCurrent(window_, context_);
    backBuffer_.Release();
    glDeleteProgram(colourProgram_);
    glDeleteProgram(texturedProgram_);
    glDeleteSamplers(static_cast<GLsizei>(kSamplers), samplers_);
    glDeleteBuffers(1, &streamVertices_.name);
    glDeleteBuffers(1, &streamIndices_.name);
    glDeleteVertexArrays(1, &vertexArray_);
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
}

// ---------------------------------------------------------------------------------------------
// [Back buffer and present]

// The new back buffer is made before anything changes, so that a refused one leaves the old
// one and the window as they were.
gpu::HRESULT GlDevice::BuildBackBuffer(gpu::PresentParameters& params, bool /*reset*/) {
    // The default format is written back into params, so the caller sees the format actually used.
    if (params.backBufferFormat == gpu::D3DFMT_UNKNOWN)
        params.backBufferFormat = gpu::D3DFMT_X8R8G8B8;
    // A zero width or height in windowed mode takes the window's drawable size in pixels.
    if (params.windowed && (params.backBufferWidth == 0 || params.backBufferHeight == 0)) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        if (params.backBufferWidth == 0) params.backBufferWidth = static_cast<std::uint32_t>(w);
        if (params.backBufferHeight == 0) params.backBufferHeight = static_cast<std::uint32_t>(h);
    }
    // A negative display index falls back to display 0 for the full-screen mode check.
    int display = SDL_GetWindowDisplayIndex(window_);
    if (!params.windowed &&
        !gpu::HasFullScreenMode(DisplayModes(display < 0 ? 0 : display), params.backBufferWidth,
                                params.backBufferHeight, params.fullScreenRefreshRate))
        return D3DERR_INVALIDCALL;

    GlBackBuffer fresh;
    gpu::HRESULT result = fresh.Create(params);
    // The display mode changes only after the framebuffers were made, so a mode SDL refuses
    // becomes D3DERR_INVALIDCALL with the old back buffer still in place.
    if (result == D3D_OK && !params.windowed) {
        SDL_DisplayMode mode{};
        mode.w = static_cast<int>(params.backBufferWidth);
        mode.h = static_cast<int>(params.backBufferHeight);
        mode.refresh_rate = static_cast<int>(params.fullScreenRefreshRate);
        if (SDL_SetWindowDisplayMode(window_, &mode) != 0 ||
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0)
            result = D3DERR_INVALIDCALL;
    }
    if (result != D3D_OK) {
        // Making fresh may have bound its framebuffer, so the old draw framebuffer is bound again;
        // with no old back buffer nothing is rebound.
        fresh.Release();
        if (backBuffer_.DrawFramebuffer())
            glBindFramebuffer(GL_FRAMEBUFFER, backBuffer_.DrawFramebuffer());
        return result;
    }
    // Leaving full screen; the window system gives the window its size.
    if (params.windowed && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0)
        SDL_SetWindowFullscreen(window_, 0);
    // After the swap fresh holds the previous buffers, which are deleted at once.
    backBuffer_.Swap(fresh);
    fresh.Release();
    glBindFramebuffer(GL_FRAMEBUFFER, backBuffer_.DrawFramebuffer());
    // The viewport covers the back buffer, not the window; Present scales to the window
    // afterwards.
    glViewport(0, 0, static_cast<GLsizei>(params.backBufferWidth),
               static_cast<GLsizei>(params.backBufferHeight));
    // A driver that refuses the interval (no vsync under Xvfb) just runs unsynchronised.
    SDL_GL_SetSwapInterval(gpu::SwapIntervalOf(params.presentationInterval));
    return D3D_OK;
}

gpu::HRESULT GlDevice::PresentBackBuffer() {
    int w = 0, h = 0;
    // The drawable size is read at each present, so a window resized since the last frame is still
    // filled.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // Present comes before the swap: it puts the frame into the window framebuffer that
    // SDL_GL_SwapWindow shows, and makes the other frame current for the next one.
    backBuffer_.Present(w, h);
    SDL_GL_SwapWindow(window_);
    return D3D_OK;
}

gpu::HRESULT GlDevice::ReadBackBuffer(std::vector<std::uint32_t>& pixels, std::uint32_t& width,
                                      std::uint32_t& height) {
    gpu::HRESULT result = backBuffer_.Read(pixels);
    // On failure width and height keep their old values.
    if (Failed(result)) return result;
    width = backBuffer_.Width();
    height = backBuffer_.Height();
    return D3D_OK;
}

void GlDevice::ClearBackBuffer(std::uint32_t flags, std::uint32_t argb, float z,
                               std::uint32_t stencil) {
    GLbitfield mask = 0;
    if (flags & gpu::D3DCLEAR_TARGET) {
        // The colour is packed as 0xAARRGGBB: 0x80FF0000 clears to red 1.0, green 0, blue 0 and
        // alpha 128/255, about 0.502.
        glClearColor(static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
                     static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(argb & 0xFF) / 255.0f,
                     static_cast<float>(argb >> 24) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & gpu::D3DCLEAR_ZBUFFER) {
        // Depth is kept within 0 to 1.
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & kClearStencil) {
        // Only the low eight bits of the stencil value are used.
        glClearStencil(static_cast<GLint>(stencil & 0xFF));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // With none of the three flags set the mask is 0 and glClear changes nothing.
    glClear(mask);
    CheckGl("glClear");
}

std::uint32_t GlDevice::GetAvailableTextureMem() {
    // Four slots because GL_TEXTURE_FREE_MEMORY_ATI writes four values; for both extensions only
    // the first, free memory in kilobytes, is used.
    GLint values[4] = {};
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        glGetIntegerv(kNvxAvailableMemoryKb, values);
    } else if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
        glGetIntegerv(kAtiTextureFreeMemory, values);
    } else {
        // Without either extension the answer is the fixed budget less the texture bytes the
        // tracker counts, or 0 once they reach it.
        std::uint64_t used = Tracker()->textureBytes;
        return used >= kTextureBudget ? 0u : static_cast<std::uint32_t>(kTextureBudget - used);
    }
    // A negative reading counts as 0; kilobytes become bytes, capped to 32 bits: 8388608 KB gives
    // 8589934592 bytes, reported as 4294967295.
    std::uint64_t bytes = static_cast<std::uint64_t>(std::max(values[0], 0)) * 1024;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, 0xFFFFFFFFu));
}

// ---------------------------------------------------------------------------------------------
// [State]

void GlDevice::ApplyDefaultState() {
    // The state no cached render state covers is reset here; the cached ones are then replayed so
    // GL agrees with what RenderState reports.
    glDisable(GL_SCISSOR_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The back buffer is drawn upside down (see ToGlClip), which turns every triangle over.
    glFrontFace(GL_CW);
    // Only depth test, blending and culling have GL state here; replaying blending also sets the
    // blend function.
    for (std::uint32_t state :
         {gpu::D3DRS_ZENABLE, gpu::D3DRS_ALPHABLENDENABLE, kRenderStateCullMode})
        ApplyRenderState(state, RenderState(state));
    for (std::uint32_t sampler = 0; sampler < kSamplers; ++sampler) {
        // Filters follow the cached sampler states, while both wrap directions start at GL_REPEAT.
        UpdateFilters(sampler);
        glSamplerParameteri(samplers_[sampler], GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(samplers_[sampler], GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
}

void GlDevice::ApplyRenderState(std::uint32_t state, std::uint32_t value) {
    switch (state) {
        case gpu::D3DRS_ZENABLE:
            if (value != 0)
                glEnable(GL_DEPTH_TEST);
            else
                glDisable(GL_DEPTH_TEST);
            break;
        case gpu::D3DRS_ALPHABLENDENABLE:
            if (value != 0)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            // Turning blending on or off also refreshes the blend function from the cached
            // factors.
            UpdateBlend();
            break;
        case gpu::D3DRS_SRCBLEND:
        case gpu::D3DRS_DESTBLEND:
            // UpdateBlend ignores value and reads both factors from RenderState, so the cached
            // state must already hold the new value when this runs.
            UpdateBlend();
            break;
        case kRenderStateCullMode:
            // Both sides name the winding as seen on the screen, and GL's front faces are the
            // counter-clockwise ones.
            if (value == kCullNone) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
                // Clockwise maps to GL_BACK and every value other than none and clockwise to
                // GL_FRONT, both taken against the glFrontFace(GL_CW) of ApplyDefaultState.
                glCullFace(value == kCullClockwise ? GL_BACK : GL_FRONT);
            }
            break;
        default:
            break;  // lighting and the rest have no GL counterpart here
    }
}

void GlDevice::UpdateBlend() {
    glBlendFunc(BlendFactor(RenderState(gpu::D3DRS_SRCBLEND)),
                BlendFactor(RenderState(gpu::D3DRS_DESTBLEND)));
}

void GlDevice::ApplySamplerState(std::uint32_t sampler, std::uint32_t type, std::uint32_t value) {
    switch (type) {
        case gpu::D3DSAMP_MAGFILTER:
        case gpu::D3DSAMP_MINFILTER:
        case gpu::D3DSAMP_MIPFILTER:
            UpdateFilters(sampler);
            break;
        case kSamplerAddressU:
            glSamplerParameteri(samplers_[sampler], GL_TEXTURE_WRAP_S,
                                static_cast<GLint>(AddressMode(value)));
            break;
        case kSamplerAddressV:
            glSamplerParameteri(samplers_[sampler], GL_TEXTURE_WRAP_T,
                                static_cast<GLint>(AddressMode(value)));
            break;
        default:
            break;
    }
}

void GlDevice::UpdateFilters(std::uint32_t sampler) {
    // Any filter value at or above linear counts as linear.
    bool minLinear = SamplerState(sampler, gpu::D3DSAMP_MINFILTER) >= gpu::D3DTEXF_LINEAR;
    bool magLinear = SamplerState(sampler, gpu::D3DSAMP_MAGFILTER) >= gpu::D3DTEXF_LINEAR;
    std::uint32_t mip = SamplerState(sampler, gpu::D3DSAMP_MIPFILTER);
    GLenum min = minLinear ? GL_LINEAR : GL_NEAREST;
    // With no mip filter the minifying filter uses no mipmaps; a point or linear mip filter picks
    // the nearest level or blends two, so linear min with point mip gives
    // GL_LINEAR_MIPMAP_NEAREST.
    if (mip == gpu::D3DTEXF_POINT)
        min = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (mip >= gpu::D3DTEXF_LINEAR)
        min = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glSamplerParameteri(samplers_[sampler], GL_TEXTURE_MIN_FILTER, static_cast<GLint>(min));
    glSamplerParameteri(samplers_[sampler], GL_TEXTURE_MAG_FILTER,
                        magLinear ? GL_LINEAR : GL_NEAREST);
}

void GlDevice::ApplyEffect(gpu::EffectBase& effect) {
    float projection[16];
    // Effects get only the projection, converted to GL clip space for the back buffer size; unlike
    // the built-in programs, world and view are not folded in here.
    ToGlClip(Transform(gpu::D3DTS_PROJECTION), backBuffer_.Width(), backBuffer_.Height(),
             projection);
    // The effect must have been made by MakeEffect for this cast to hold.
    static_cast<GlEffect&>(effect).Apply(projection);
    CheckGl("GlEffect::Apply");
}

// ---------------------------------------------------------------------------------------------
// [Drawing]

void GlDevice::BindTexture(std::uint32_t unit, gpu::ITexture* texture) {
    // Units past the sampler objects are ignored rather than indexing beyond samplers_.
    if (unit >= kSamplers) return;
    glActiveTexture(GL_TEXTURE0 + unit);
    // A null texture unbinds the unit.
    glBindTexture(GL_TEXTURE_2D, texture ? static_cast<GlTexture*>(texture)->Name() : 0);
    glBindSampler(unit, samplers_[unit]);
}

void GlDevice::UseBuiltinProgram(const DrawRequest& request) {
    // The textured program needs both a texture and texture coordinates; otherwise the draw shows
    // vertex colour alone.
    bool textured = request.texture != nullptr && request.layout.texcoord;
    GLuint program = textured ? texturedProgram_ : colourProgram_;
    glUseProgram(program);
    // World, view and projection are combined on the CPU and converted once to GL clip space for
    // the back buffer size.
    gpu::Matrix combined =
        Multiply(Multiply(Transform(gpu::D3DTS_WORLD), Transform(gpu::D3DTS_VIEW)),
                 Transform(gpu::D3DTS_PROJECTION));
    float matrix[16];
    ToGlClip(combined, backBuffer_.Width(), backBuffer_.Height(), matrix);
    glUniformMatrix4fv(glGetUniformLocation(program, "Projection"), 1, GL_FALSE, matrix);
    if (textured) BindTexture(0, request.texture);
}

void GlDevice::SetVertexAttributes(const gpu::FvfLayout& layout, std::uint32_t stride,
                                   std::uintptr_t offset) {
    // Attribute pointers are byte offsets into whichever GL_ARRAY_BUFFER is bound, passed as
    // pointers as GL requires.
    auto at = [offset](std::uint32_t bytes) {
        return reinterpret_cast<const void*>(offset + bytes);
    };
    GLsizei size = static_cast<GLsizei>(stride);
    glEnableVertexAttribArray(kPositionLocation);
    // Position is always three floats at the start of each vertex.
    glVertexAttribPointer(kPositionLocation, 3, GL_FLOAT, GL_FALSE, size, at(0));
    if (layout.colour) {
        // Bytes B, G, R, A in memory: GL_BGRA reads them as r, g, b, a.
        glEnableVertexAttribArray(kColorLocation);
        glVertexAttribPointer(kColorLocation, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, size,
                              at(layout.colourOffset));
    } else {
        glDisableVertexAttribArray(kColorLocation);
        // With the array disabled the attribute takes this constant, so a format without colour
        // draws white and a textured draw shows the texture unchanged.
        glVertexAttrib4f(kColorLocation, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (layout.texcoord) {
        glEnableVertexAttribArray(kTexCoordLocation);
        glVertexAttribPointer(kTexCoordLocation, 2, GL_FLOAT, GL_FALSE, size,
                              at(layout.texcoordOffset));
    } else {
        glDisableVertexAttribArray(kTexCoordLocation);
        // Texture coordinates default to (0, 0) while the array is disabled.
        glVertexAttrib2f(kTexCoordLocation, 0.0f, 0.0f);
    }
}

std::uintptr_t GlDevice::Stream(StreamRing& ring, GLenum target, const void* data,
                                std::size_t bytes, std::size_t align) {
    constexpr std::size_t kFirstSize = 1u << 20;
    glBindBuffer(target, ring.name);
    // The cursor is rounded up to align: cursor 10 with align 4 gives 12.
    std::size_t at = (ring.cursor + align - 1) / align * align;
    // at is compared with size - bytes only after bytes <= size holds, so the test cannot
    // overflow.
    if (bytes > ring.size || at > ring.size - bytes) {
        // The ring grows to the largest of its size, this request and 1 MiB; glBufferData with no
        // data orphans the old storage, so earlier draws keep reading it while writing restarts at
        // 0.
        ring.size = std::max({ring.size, bytes, kFirstSize});
        glBufferData(target, static_cast<GLsizeiptr>(ring.size), nullptr, GL_STREAM_DRAW);
        at = 0;
    }
    // An unsynchronised map is used because the range from at onward has not been written since
    // the last orphaning, so no pending draw reads it; a failed map falls back to glBufferSubData.
    void* mapped = glMapBufferRange(
        target, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(bytes),
        GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (mapped != nullptr) {
        std::memcpy(mapped, data, bytes);
        glUnmapBuffer(target);
    } else {
        glBufferSubData(target, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(bytes), data);
    }
    // The cursor only moves forward until the next orphaning, so no two draws share bytes within
    // one storage.
    ring.cursor = at + bytes;
    // The returned offset becomes the attribute or index pointer.
    return at;
}

void GlDevice::Draw(const DrawRequest& request) {
    if (request.effect != nullptr) {
        auto* effect = static_cast<GlEffect*>(request.effect);
        glUseProgram(effect->Program());
        // Effect draws use the effect's program and let the effect choose which texture goes to
        // which unit.
        effect->BindTextures(
            [this](std::uint32_t unit, gpu::ITexture* texture) { BindTexture(unit, texture); });
    } else {
        UseBuiltinProgram(request);
    }
    // Bound before Stream, because the element array binding that Stream makes is part of the
    // vertex array object's state.
    glBindVertexArray(vertexArray_);
    // Triangle lists only: each primitive takes three indices.
    GLsizei count = static_cast<GLsizei>(request.primitiveCount * 3);
    GLenum indexType = request.indices32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    std::uintptr_t vertexOffset = 0, indexOffset = 0;
    GLint baseVertex = request.baseVertex;
    if (request.vertexBuffer != nullptr) {
        glBindBuffer(GL_ARRAY_BUFFER,
                     static_cast<const GlVertexBuffer*>(request.vertexBuffer)->Name());
        // A draw from a vertex buffer expects an index buffer beside it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<const GlIndexBuffer*>(request.indexBuffer)->Name());
        vertexOffset = request.streamOffset;
        // startIndex becomes a byte offset at two bytes per index.
        indexOffset = std::uintptr_t{request.startIndex} * 2;
    } else {
        // Only the vertices the draw may use are copied: from minIndex, and the last one no
        // further than its format's size.
        const auto* first = static_cast<const std::uint8_t*>(request.vertices) +
                            std::size_t{request.minIndex} * request.stride;
        // numVertices 4, stride 24 and a 16-byte layout take 3 * 24 + 16 = 88 bytes.
        std::size_t bytes =
            std::size_t{request.numVertices - 1} * request.stride + request.layout.size;
        // Vertices are aligned to 4 bytes for the float attributes, indices to their own size.
        vertexOffset = Stream(streamVertices_, GL_ARRAY_BUFFER, first, bytes, 4);
        std::size_t indexSize = request.indices32 ? 4 : 2;
        indexOffset = Stream(streamIndices_, GL_ELEMENT_ARRAY_BUFFER, request.indices,
                             std::size_t(count) * indexSize, indexSize);
        // The copy starts at vertex minIndex, so a negative base vertex maps indices onto it: with
        // minIndex 5, index 7 reads copied vertex 2.
        baseVertex = -static_cast<GLint>(request.minIndex);
    }
    // Attributes are set after the copy because each pointer captures the GL_ARRAY_BUFFER bound at
    // this point.
    SetVertexAttributes(request.layout, request.stride, vertexOffset);
    glDrawElementsBaseVertex(GL_TRIANGLES, count, indexType,
                             reinterpret_cast<const void*>(indexOffset), baseVertex);
    CheckGl("glDrawElementsBaseVertex");
}

// ---------------------------------------------------------------------------------------------
// [Objects]

gpu::HRESULT GlDevice::MakeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                   std::uint32_t usage, std::uint32_t format, std::uint32_t pool,
                                   std::unique_ptr<gpu::ITexture>& out) {
    // Textures, buffers and effects share the device's tracker, which counts texture bytes for
    // GetAvailableTextureMem and lets buffers see whether the device is gone.
    return GlTexture::Create(Tracker(), width, height, levels, usage, format, pool, out);
}

gpu::HRESULT GlDevice::MakeVertexBuffer(std::uint32_t length, std::uint32_t fvf, std::uint32_t pool,
                                        std::unique_ptr<gpu::IVertexBuffer>& out) {
    // The FVF code is stored as the buffer's format.
    out = std::make_unique<GlVertexBuffer>(Tracker(), length, pool, fvf);
    return D3D_OK;
}

gpu::HRESULT GlDevice::MakeIndexBuffer(std::uint32_t length, std::uint32_t pool,
                                       std::unique_ptr<gpu::IIndexBuffer>& out) {
    // Index buffers made here are always 16-bit.
    out = std::make_unique<GlIndexBuffer>(Tracker(), length, pool, gpu::D3DFMT_INDEX16);
    return D3D_OK;
}

gpu::HRESULT GlDevice::MakeEffect(const std::string& source, std::unique_ptr<gpu::IEffect>& out,
                                  std::string& errors) {
    return GlEffect::Create(Tracker(), source, out, errors);
}

}  // namespace platform::gl
