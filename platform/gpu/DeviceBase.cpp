// Loss, reset, state and draw checks shared by the GPU backends.
#include "platform/gpu/DeviceBase.h"

#include <cstring>

namespace platform::gpu {

namespace {

constexpr std::uint32_t kClearStencil = 4;
constexpr std::uint32_t kD3dZbTrue = 1;
constexpr std::uint32_t kRenderStateCullMode = 22;
constexpr std::uint32_t kCullCounterClockwise = 3;
constexpr std::uint32_t kMaxTextureSize = 16384;

// Accepts the view and projection transforms, indices 16 through 23, and indices from D3DTS_WORLD
// up to 511; SetTransform rejects everything else.
bool IsTransform(std::uint32_t which) {
    return which == D3DTS_VIEW || which == D3DTS_PROJECTION || (which >= 16 && which <= 23) ||
           (which >= D3DTS_WORLD && which < 512);
}

}  // namespace

const Matrix& IdentityMatrix() {
    // Built once, on first use, with only the diagonal written.
    static const Matrix identity = [] {
        Matrix m;
        for (int i = 0; i < 4; ++i)
            m.m[i][i] = 1.0f;
        return m;
    }();
    return identity;
}

// The tracker is shared with every object this device creates; its device pointer is how they tell
// whether the device, and the backend context, still exists.
DeviceBase::DeviceBase() : tracker_(std::make_shared<ResourceTracker>()) {
    tracker_->device = this;
}

DeviceBase::~DeviceBase() {
    // Objects that outlive the device now see a null device and skip their GL calls.
    tracker_->device = nullptr;
}

HRESULT DeviceBase::Initialize(const PresentParameters& params) {
    HRESULT result = ValidatePresentParameters(params);
    if (Failed(result)) return result;
    PresentParameters made = params;
    // The backend may adjust the copy; params_ takes it only when building succeeds, and
    // ResetState then applies the backend's defaults.
    result = BuildBackBuffer(made, false);
    if (Failed(result)) return result;
    params_ = made;
    ResetState();
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------
// Loss and reset

HRESULT DeviceBase::TestCooperativeLevel() {
    // After a failed Reset, only a successful Reset makes the device usable again.
    if (unusable_) return D3DERR_DEVICENOTRESET;
    if (!lost_) return D3D_OK;
    // The first query after a loss answers DEVICELOST; every later one answers DEVICENOTRESET
    // until a reset.
    if (!lostReported_) {
        lostReported_ = true;
        return D3DERR_DEVICELOST;
    }
    return D3DERR_DEVICENOTRESET;
}

HRESULT DeviceBase::Reset(const PresentParameters& params) {
    HRESULT result = D3DERR_INVALIDCALL;
    // While any default-pool object is alive, the result stays INVALIDCALL; that failure, like a
    // failed build, marks the device unusable.
    if (tracker_->defaultPoolObjects == 0) result = ValidatePresentParameters(params);
    PresentParameters made = params;
    if (result == D3D_OK) result = BuildBackBuffer(made, true);
    if (Failed(result)) {
        unusable_ = true;
        return result;
    }
    params_ = made;
    // A successful reset also ends any open scene.
    lost_ = lostReported_ = unusable_ = inScene_ = false;
    ++counters_.resets;
    ResetState();
    return D3D_OK;
}

HRESULT DeviceBase::Present() {
    // Presenting fails while lost or unusable; only successful presents are counted.
    if (lost_ || unusable_) return D3DERR_DEVICELOST;
    HRESULT result = PresentBackBuffer();
    if (result == D3D_OK) ++counters_.presents;
    return result;
}

// Everything the engine set goes back to the values of a new device, as a reset does.
void DeviceBase::ResetState() {
    // The cached state is cleared before ApplyDefaultState, so getters report defaults and the
    // backend's GL state matches them.
    renderStates_.clear();
    for (auto& sampler : samplerStates_)
        sampler.clear();
    transforms_.clear();
    textures_.fill(nullptr);
    fvf_ = 0;
    streamSource_ = nullptr;
    streamOffset_ = streamStride_ = 0;
    indices_ = nullptr;
    activeEffect_ = nullptr;
    ApplyDefaultState();
}

// ---------------------------------------------------------------------------------------------
// Scene and state

HRESULT DeviceBase::BeginScene() {
    // Scenes do not nest, and EndScene without BeginScene fails.
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT DeviceBase::EndScene() {
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

HRESULT DeviceBase::Clear(std::uint32_t flags, std::uint32_t argb, float z, std::uint32_t stencil) {
    constexpr std::uint32_t kAll = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | kClearStencil;
    // Flags must be non-zero and contain only the target, depth and stencil bits.
    if (flags == 0 || (flags & ~kAll) != 0) return D3DERR_INVALIDCALL;
    // Depth or stencil clears need the automatic depth buffer; stencil clears also need the D24S8
    // format.
    if ((flags & (D3DCLEAR_ZBUFFER | kClearStencil)) && !params_.enableAutoDepthStencil)
        return D3DERR_INVALIDCALL;
    if ((flags & kClearStencil) && params_.autoDepthStencilFormat != D3DFMT_D24S8)
        return D3DERR_INVALIDCALL;
    // A valid clear is counted and succeeds even when CanDraw() prevents the actual clear.
    ++counters_.clears;
    if (CanDraw()) ClearBackBuffer(flags, argb, z, stencil);
    return D3D_OK;
}

HRESULT DeviceBase::SetRenderState(std::uint32_t state, std::uint32_t value) {
    // Cached before being applied, so RenderState reads it back; neither the state nor the value
    // is validated.
    renderStates_[state] = value;
    ApplyRenderState(state, value);
    return D3D_OK;
}

std::uint32_t DeviceBase::RenderState(std::uint32_t state) const {
    auto it = renderStates_.find(state);
    if (it != renderStates_.end()) return it->second;
    // Unset states report a new device's values; Z enable follows whether a depth buffer was
    // requested.
    switch (state) {
        case D3DRS_ZENABLE:
            return params_.enableAutoDepthStencil ? kD3dZbTrue : 0;
        case D3DRS_SRCBLEND:
            return D3DBLEND_ONE;
        case D3DRS_DESTBLEND:
            return D3DBLEND_ZERO;
        case D3DRS_LIGHTING:
            return 1;
        case kRenderStateCullMode:
            return kCullCounterClockwise;
        default:
            return 0;
    }
}

HRESULT DeviceBase::SetSamplerState(std::uint32_t sampler, std::uint32_t type,
                                    std::uint32_t value) {
    if (sampler >= kSamplers) return D3DERR_INVALIDCALL;
    samplerStates_[sampler][type] = value;
    ApplySamplerState(sampler, type, value);
    return D3D_OK;
}

std::uint32_t DeviceBase::SamplerState(std::uint32_t sampler, std::uint32_t type) const {
    // An out-of-range sampler falls through to the defaults instead of failing.
    if (sampler < kSamplers) {
        auto it = samplerStates_[sampler].find(type);
        if (it != samplerStates_[sampler].end()) return it->second;
    }
    switch (type) {
        case D3DSAMP_MAGFILTER:
        case D3DSAMP_MINFILTER:
            // Min and mag filters default to point; every other sampler state type defaults to
            // NONE.
            return D3DTEXF_POINT;
        default:
            return D3DTEXF_NONE;
    }
}

HRESULT DeviceBase::SetTransform(std::uint32_t which, const Matrix& matrix) {
    if (!IsTransform(which)) return D3DERR_INVALIDCALL;
    // Only stored here; the projection reaches an effect when a pass begins or commits.
    transforms_[which] = matrix;
    return D3D_OK;
}

const Matrix& DeviceBase::Transform(std::uint32_t which) const {
    auto it = transforms_.find(which);
    // A transform that was never set reads as the identity matrix.
    return it == transforms_.end() ? IdentityMatrix() : it->second;
}

TextureBase* DeviceBase::OwnTexture(ITexture* texture) const {
    // Only TextureBase answers Maker() with a tracker, and only this device's with this one.
    return texture != nullptr && texture->Maker() == tracker_.get()
               ? static_cast<TextureBase*>(texture)
               : nullptr;
}

HRESULT DeviceBase::SetTexture(std::uint32_t stage, ITexture* texture) {
    if (stage >= kStages) return D3DERR_INVALIDCALL;
    TextureBase* own = OwnTexture(texture);
    // A texture from another device is rejected; null unbinds the stage.
    if (texture != nullptr && own == nullptr) return D3DERR_INVALIDCALL;
    textures_[stage] = own;
    return D3D_OK;
}

HRESULT DeviceBase::SetFVF(std::uint32_t fvf) {
    FvfLayout layout;
    // On an invalid format, fvf_ keeps its previous value.
    if (!DescribeFvf(fvf, layout)) return D3DERR_INVALIDCALL;
    fvf_ = fvf;
    return D3D_OK;
}

HRESULT DeviceBase::SetStreamSource(std::uint32_t stream, IVertexBuffer* buffer,
                                    std::uint32_t offsetBytes, std::uint32_t stride) {
    if (stream != 0) return D3DERR_INVALIDCALL;
    // Ownership is checked through Maker() before the static_cast; the stride is checked only at
    // draw time.
    if (buffer != nullptr && buffer->Maker() != tracker_.get()) return D3DERR_INVALIDCALL;
    auto* own = static_cast<VertexBufferBase*>(buffer);
    streamSource_ = own;
    streamOffset_ = offsetBytes;
    streamStride_ = stride;
    return D3D_OK;
}

HRESULT DeviceBase::SetIndices(IIndexBuffer* buffer) {
    if (buffer != nullptr && buffer->Maker() != tracker_.get()) return D3DERR_INVALIDCALL;
    auto* own = static_cast<IndexBufferBase*>(buffer);
    indices_ = own;
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------
// Drawing

// Every index must name a vertex of [minIndex, minIndex + numVertices) that lies inside the
// vertices given (`vertexLimit` of them counted from the base vertex), so that no draw reads
// past a buffer.
HRESULT DeviceBase::CheckIndices(const DrawRequest& request, std::uint32_t vertexLimit) const {
#if VELDMOOR_CHECK_DRAWS
    // Computed in 64 bits so minIndex + numVertices cannot wrap.
    std::uint64_t end = std::uint64_t{request.minIndex} + request.numVertices;
    // Triangle lists are the only accepted type, so each primitive reads three indices.
    std::uint32_t count = request.primitiveCount * 3;
    const auto* bytes = static_cast<const std::uint8_t*>(request.indices);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t index;
        if (request.indices32) {
            // memcpy reads indices from memory that may be unaligned.
            std::memcpy(&index, bytes + std::size_t{i} * 4, 4);
        } else {
            std::uint16_t small;
            std::memcpy(&small, bytes + std::size_t{i} * 2, 2);
            index = small;
        }
        if (index < request.minIndex || index >= end) return D3DERR_INVALIDCALL;
        std::int64_t vertex = std::int64_t{request.baseVertex} + index;
        // The base vertex may be negative, so the sum is checked in signed 64-bit arithmetic
        // against both ends.
        if (vertex < 0 || vertex >= vertexLimit) return D3DERR_INVALIDCALL;
    }
#else
    (void)request;
    (void)vertexLimit;
#endif
    return D3D_OK;
}

HRESULT DeviceBase::DrawIndexedPrimitive(std::uint32_t type, std::int32_t baseVertex,
                                         std::uint32_t minIndex, std::uint32_t numVertices,
                                         std::uint32_t startIndex, std::uint32_t primitiveCount) {
    DrawRequest request;
    // Buffers that are locked are refused, so a draw never reads data being written.
    if (type != D3DPT_TRIANGLELIST || primitiveCount == 0 || numVertices == 0 ||
        !DescribeFvf(fvf_, request.layout) || streamSource_ == nullptr || indices_ == nullptr ||
        streamStride_ < request.layout.size || streamSource_->Store().IsLocked() ||
        indices_->Store().IsLocked())
        return D3DERR_INVALIDCALL;
    const BufferStore& vertices = streamSource_->Store();
    const BufferStore& indices = indices_->Store();
    // Index buffers hold only 16-bit indices; startIndex 6 and two triangles need (6 + 6) × 2 = 24
    // bytes.
    std::uint64_t indexEnd = (std::uint64_t{startIndex} + std::uint64_t{primitiveCount} * 3) * 2;
    if (indexEnd > indices.Length() || streamOffset_ > vertices.Length()) return D3DERR_INVALIDCALL;
    request.fvf = fvf_;
    request.primitiveCount = primitiveCount;
    request.minIndex = minIndex;
    request.numVertices = numVertices;
    request.stride = streamStride_;
    request.vertexBuffer = streamSource_;
    request.indexBuffer = indices_;
    request.streamOffset = streamOffset_;
    request.baseVertex = baseVertex;
    request.startIndex = startIndex;
    request.indices = indices.Bytes() + std::size_t{startIndex} * 2;
    // The last vertex read ends at offset + (v + 1) * stride - stride + size.
    std::uint32_t room = vertices.Length() - streamOffset_;
    // Counts the whole vertices that fit. For example, with length 100, offset 0, stride 24 and
    // size 20: (100 − 20) / 24 + 1 = 4, the last one at bytes 72 to 92.
    std::uint32_t limit =
        room < request.layout.size ? 0 : (room - request.layout.size) / streamStride_ + 1;
    HRESULT result = CheckIndices(request, limit);
    if (Failed(result)) return result;
    // The effect and the stage-0 texture are taken as they are at the moment of the draw.
    request.effect = activeEffect_;
    request.texture = textures_[0];
    // Valid draws are counted even when CanDraw() prevents drawing.
    ++counters_.drawCalls;
    counters_.primitives += primitiveCount;
    if (CanDraw()) Draw(request);
    return D3D_OK;
}

HRESULT DeviceBase::DrawIndexedPrimitiveUP(std::uint32_t type, std::uint32_t minIndex,
                                           std::uint32_t numVertices, std::uint32_t primitiveCount,
                                           const void* indices, std::uint32_t indexFormat,
                                           const void* vertices, std::uint32_t stride) {
    DrawRequest request;
    if (type != D3DPT_TRIANGLELIST || primitiveCount == 0 || numVertices == 0 ||
        indices == nullptr || vertices == nullptr || !DescribeFvf(fvf_, request.layout) ||
        stride < request.layout.size ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    request.fvf = fvf_;
    request.primitiveCount = primitiveCount;
    request.minIndex = minIndex;
    request.numVertices = numVertices;
    request.stride = stride;
    request.vertices = vertices;
    request.indices = indices;
    request.indices32 = indexFormat == D3DFMT_INDEX32;
    // Draws from memory have no base vertex, so every index must be below minIndex + numVertices.
    HRESULT result = CheckIndices(request, minIndex + numVertices);
    if (Failed(result)) return result;
    request.effect = activeEffect_;
    request.texture = textures_[0];
    ++counters_.drawCalls;
    // Counts the bytes read, not whole strides. Four vertices with stride 24 and size 20, plus two
    // triangles of 16-bit indices, give 3 × 24 + 20 + 12 = 104.
    tracker_->uploadedBytes += std::uint64_t{numVertices - 1} * stride + request.layout.size +
                               std::uint64_t{primitiveCount} * 3 * (request.indices32 ? 4 : 2);
    counters_.primitives += primitiveCount;
    if (CanDraw()) Draw(request);
    // As on Direct3D, a draw from memory leaves no stream source and no index buffer bound.
    streamSource_ = nullptr;
    streamOffset_ = streamStride_ = 0;
    indices_ = nullptr;
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------
// Objects

HRESULT DeviceBase::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                  std::uint32_t usage, std::uint32_t format, std::uint32_t pool,
                                  std::unique_ptr<ITexture>& out) {
    out.reset();
    // Each side must be between 1 and 16384.
    if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize)
        return D3DERR_INVALIDCALL;
    if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) return D3DERR_INVALIDCALL;
    if (pool > D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
    // Dynamic usage is not allowed with the managed pool, here or for buffers below.
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    return MakeTexture(width, height, levels, usage, format, pool, out);
}

HRESULT DeviceBase::CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                                       std::uint32_t pool, std::unique_ptr<IVertexBuffer>& out) {
    out.reset();
    FvfLayout layout;
    if (length == 0 || pool > D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
    // A vertex buffer with FVF 0 is untyped; a non-zero FVF must be valid and fit at least one
    // vertex.
    if (fvf != 0 && (!DescribeFvf(fvf, layout) || length < layout.size)) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    return MakeVertexBuffer(length, fvf, pool, out);
}

HRESULT DeviceBase::CreateIndexBuffer(std::uint32_t length, std::uint32_t usage,
                                      std::uint32_t format, std::uint32_t pool,
                                      std::unique_ptr<IIndexBuffer>& out) {
    out.reset();
    // Only 16-bit indices are allowed, and at least one index (2 bytes) is required.
    if (length < 2 || format != D3DFMT_INDEX16 || pool > D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    return MakeIndexBuffer(length, pool, out);
}

HRESULT DeviceBase::CreateEffect(const std::string& source, std::unique_ptr<IEffect>& out,
                                 std::string& errors) {
    out.reset();
    errors.clear();
    // Sources without both stage blocks fail with a fixed message before any backend compile.
    if (!HasStageBlocks(source)) {
        errors = "Kod efektu musi zawierać oba etapy: #ifdef VERTEX i #ifdef FRAGMENT";
        return D3DXERR_INVALIDDATA;
    }
    return MakeEffect(source, out, errors);
}

// ---------------------------------------------------------------------------------------------
// Notifications from the objects

void DeviceBase::ForgetObject(const void* object) {
    // Called with the address of an object being destroyed; every binding to it is cleared so that
    // no draw uses it.
    for (TextureBase*& texture : textures_)
        if (texture == object) texture = nullptr;
    if (streamSource_ == object) streamSource_ = nullptr;
    if (indices_ == object) indices_ = nullptr;
    if (activeEffect_ == object) activeEffect_ = nullptr;
}

void DeviceBase::OnPassBegin(EffectBase& effect) {
    activeEffect_ = &effect;
    // The current projection is committed before ApplyEffect uploads the effect's values.
    effect.CommitProjection(Transform(D3DTS_PROJECTION));
    ApplyEffect(effect);
}

void DeviceBase::OnPassCommit(EffectBase& effect) {
    effect.CommitProjection(Transform(D3DTS_PROJECTION));
    // The projection is committed even for an inactive effect, but only the active one is applied
    // to GL.
    if (activeEffect_ == &effect) ApplyEffect(effect);
}

void DeviceBase::OnPassEnd(EffectBase& effect) {
    if (activeEffect_ == &effect) activeEffect_ = nullptr;
}

// Do-nothing defaults for backends that keep no state of their own.
void DeviceBase::ApplyRenderState(std::uint32_t, std::uint32_t) {}
void DeviceBase::ApplySamplerState(std::uint32_t, std::uint32_t, std::uint32_t) {}
void DeviceBase::ApplyDefaultState() {}
void DeviceBase::ApplyEffect(EffectBase&) {}

}  // namespace platform::gpu
