// The null device: recording, knobs, and the back buffer as a clear colour.
#include "platform/null/NullDevice.h"

#include <algorithm>
#include <cstring>

#include "platform/WindowSystem.h"
#include "platform/gpu/EffectSource.h"
#include "platform/null/NullResources.h"

namespace platform::null {

namespace {

// Runs the null device, which applies the shared DeviceBase rules but draws nothing. Each public
// override calls the DeviceBase version and passes its result through Note, which logs the call's
// name when recording is on; several also keep typed entries. The hooks do the device's own part:
// BuildBackBuffer applies the NullSettings knobs and fills in missing sizes, Draw copies indices
// and vertex bytes into the record, and the back buffer is only the last target clear colour.
// Effects share the device's record, so their calls interleave with its calls.
constexpr std::uint64_t kTextureBudget = 256ull * 1024 * 1024;

}  // namespace

// The record is the device's shared one, so disabling recording silences effects too; the
// "Effect." name in calls keeps their order against device calls.
void NullEffect::OnCall(const char* call, const gpu::EffectParameter* parameter) {
    if (!record_->enabled) return;
    NullEffectCall entry;
    entry.effect = this;
    entry.call = call;
    if (parameter != nullptr) {
        entry.parameter = parameter->name;
        std::copy(std::begin(parameter->value), std::end(parameter->value), entry.value);
        entry.texture = parameter->texture;
    }
    record_->effectCalls.push_back(entry);
    record_->calls.push_back(std::string("Effect.") + call);
}

gpu::HRESULT NullDevice::Create(std::shared_ptr<NullGpu> gpu, std::vector<gpu::DisplayMode> modes,
                                IWindowSystem& window, const gpu::PresentParameters& params,
                                std::unique_ptr<gpu::IDevice>& out) {
    // The constructor is private, so each device returned here has passed Initialize; on failure
    // the device is destroyed and out is left as it was.
    std::unique_ptr<NullDevice> device(new NullDevice(std::move(gpu), std::move(modes), window));
    gpu::HRESULT result = device->Initialize(params);
    if (Failed(result)) return result;
    out = std::move(device);
    return D3D_OK;
}

NullDevice::NullDevice(std::shared_ptr<NullGpu> gpu, std::vector<gpu::DisplayMode> modes,
                       IWindowSystem& window)
    : gpu_(std::move(gpu)),
      modes_(std::move(modes)),
      window_(window),
      record_(std::make_shared<NullRecord>()) {}

gpu::HRESULT NullDevice::Note(const char* call, gpu::HRESULT result) {
    // The name is logged whatever the result, and the result passes through unchanged, so each
    // override wraps its base call in one expression.
    if (record_->enabled) record_->calls.emplace_back(call);
    return result;
}

gpu::HRESULT NullDevice::BuildBackBuffer(gpu::PresentParameters& params, bool reset) {
    NullSettings& settings = gpu_->settings;
    // Each failing reset uses up one of failingResets and returns resetFailure before params are
    // touched: with 2 set, two Resets fail and the third goes on.
    if (reset && settings.failingResets > 0) {
        --settings.failingResets;
        return settings.resetFailure;
    }
    // Shared validation lets UNKNOWN through only for a window; here it becomes X8R8G8B8.
    if (params.backBufferFormat == gpu::D3DFMT_UNKNOWN)
        params.backBufferFormat = gpu::D3DFMT_X8R8G8B8;
    // Each zero side is taken from the client area on its own, so 640 x 0 in an 800 x 600 window
    // gives 640 x 600. A window with no positive client size fails the call.
    if (params.windowed && (params.backBufferWidth == 0 || params.backBufferHeight == 0)) {
        int w = 0, h = 0;
        if (!window_.GetClientSize(w, h) || w <= 0 || h <= 0) return D3DERR_INVALIDCALL;
        if (params.backBufferWidth == 0) params.backBufferWidth = static_cast<std::uint32_t>(w);
        if (params.backBufferHeight == 0) params.backBufferHeight = static_cast<std::uint32_t>(h);
    }
    // The unmakeable sets let a test make an otherwise valid format or multisample type fail, as a
    // backend that cannot make it would.
    if (settings.unmakeableFormats.count(params.backBufferFormat) ||
        (params.enableAutoDepthStencil &&
         settings.unmakeableFormats.count(params.autoDepthStencilFormat)) ||
        settings.unmakeableMultiSamples.count(params.multiSampleType))
        return D3DERR_INVALIDCALL;
    if (!params.windowed &&
        !gpu::HasFullScreenMode(modes_, params.backBufferWidth, params.backBufferHeight,
                                params.fullScreenRefreshRate))
        return D3DERR_INVALIDCALL;
    // A new or reset back buffer reads back as colour 0 until the next target clear.
    clearColour_ = 0;
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------
// Recorded calls

gpu::HRESULT NullDevice::TestCooperativeLevel() {
    return Note("TestCooperativeLevel", DeviceBase::TestCooperativeLevel());
}

gpu::HRESULT NullDevice::Reset(const gpu::PresentParameters& params) {
    gpu::HRESULT result = DeviceBase::Reset(params);
    // Keeps the parameters as the caller passed them, together with the result.
    if (record_->enabled) record_->resets.push_back({params, result});
    return Note("Reset", result);
}

gpu::HRESULT NullDevice::Present() {
    gpu::HRESULT result = DeviceBase::Present();
    if (record_->enabled) record_->presents.push_back(result);
    return Note("Present", result);
}

gpu::HRESULT NullDevice::BeginScene() {
    return Note("BeginScene", DeviceBase::BeginScene());
}
gpu::HRESULT NullDevice::EndScene() {
    return Note("EndScene", DeviceBase::EndScene());
}

gpu::HRESULT NullDevice::Clear(std::uint32_t flags, std::uint32_t argb, float z,
                               std::uint32_t stencil) {
    gpu::HRESULT result = DeviceBase::Clear(flags, argb, z, stencil);
    if (result == D3D_OK && record_->enabled) record_->clears.push_back({flags, argb, z, stencil});
    return Note("Clear", result);
}

gpu::HRESULT NullDevice::SetRenderState(std::uint32_t state, std::uint32_t value) {
    // Pushed before the base call, so the entry is kept whether or not that call succeeds.
    if (record_->enabled) record_->renderStates.push_back({0, state, value});
    return Note("SetRenderState", DeviceBase::SetRenderState(state, value));
}

gpu::HRESULT NullDevice::SetSamplerState(std::uint32_t sampler, std::uint32_t type,
                                         std::uint32_t value) {
    gpu::HRESULT result = DeviceBase::SetSamplerState(sampler, type, value);
    if (result == D3D_OK && record_->enabled)
        record_->samplerStates.push_back({sampler, type, value});
    return Note("SetSamplerState", result);
}

gpu::HRESULT NullDevice::SetTransform(std::uint32_t which, const gpu::Matrix& matrix) {
    gpu::HRESULT result = DeviceBase::SetTransform(which, matrix);
    if (result == D3D_OK && record_->enabled) record_->transforms.emplace_back(which, matrix);
    return Note("SetTransform", result);
}

gpu::HRESULT NullDevice::SetTexture(std::uint32_t stage, gpu::ITexture* texture) {
    return Note("SetTexture", DeviceBase::SetTexture(stage, texture));
}

gpu::HRESULT NullDevice::SetFVF(std::uint32_t fvf) {
    return Note("SetFVF", DeviceBase::SetFVF(fvf));
}

gpu::HRESULT NullDevice::SetStreamSource(std::uint32_t stream, gpu::IVertexBuffer* buffer,
                                         std::uint32_t offsetBytes, std::uint32_t stride) {
    return Note("SetStreamSource",
                DeviceBase::SetStreamSource(stream, buffer, offsetBytes, stride));
}

gpu::HRESULT NullDevice::SetIndices(gpu::IIndexBuffer* buffer) {
    return Note("SetIndices", DeviceBase::SetIndices(buffer));
}

void NullDevice::ClearBackBuffer(std::uint32_t flags, std::uint32_t argb, float, std::uint32_t) {
    // Only a target clear changes what ReadBackBuffer returns; the depth and stencil values are
    // dropped.
    if (flags & gpu::D3DCLEAR_TARGET) clearColour_ = argb;
}

void NullDevice::Draw(const DrawRequest& request) {
    if (!record_->enabled) return;
    NullDraw draw;
    draw.fvf = request.fvf;
    draw.fromMemory = request.vertexBuffer == nullptr;
    draw.baseVertex = request.baseVertex;
    draw.minIndex = request.minIndex;
    draw.numVertices = request.numVertices;
    draw.startIndex = request.startIndex;
    draw.primitiveCount = request.primitiveCount;
    draw.stride = request.stride;
    // Reads three indices per primitive, 4 or 2 bytes each as indices32 says; memcpy reads them
    // whatever their alignment.
    std::uint32_t count = request.primitiveCount * 3;
    std::uint32_t last = 0;
    const auto* indexBytes = static_cast<const std::uint8_t*>(request.indices);
    draw.indices.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t index = 0;
        if (request.indices32) {
            std::memcpy(&index, indexBytes + std::size_t{i} * 4, 4);
        } else {
            std::uint16_t small = 0;
            std::memcpy(&small, indexBytes + std::size_t{i} * 2, 2);
            index = small;
        }
        // Debug builds have checked that this names a vertex inside the data; the copy below
        // stays inside it either way.
        index = static_cast<std::uint32_t>(std::int64_t{request.baseVertex} + index);
        draw.indices.push_back(index);
        // last is the largest index after baseVertex is added, and it bounds how many vertex bytes
        // are copied.
        last = std::max(last, index);
    }
    const std::uint8_t* vertices =
        request.vertexBuffer ? request.vertexBuffer->Store().Bytes() + request.streamOffset
                             : static_cast<const std::uint8_t*>(request.vertices);
    // From a buffer, this is the bytes from the stream offset to its end; from memory, it runs up
    // to the end of vertex minIndex + numVertices - 1.
    std::size_t available =
        request.vertexBuffer
            ? request.vertexBuffer->Store().Length() - request.streamOffset
            : std::size_t{request.minIndex + request.numVertices - 1} * request.stride +
                  request.layout.size;
    // Copies through the end of vertex last: stride 24, layout size 24 and last 9 give 9 * 24 + 24
    // = 240 bytes, or fewer if less is available.
    std::size_t bytes =
        std::min(std::size_t{last} * request.stride + request.layout.size, available);
    draw.vertexBytes.assign(vertices, vertices + bytes);
    draw.effect = request.effect;
    draw.texture = request.texture;
    // Copies the effect's parameters as they stand at draw time, so later changes do not alter
    // this entry.
    if (request.effect != nullptr) draw.parameters = request.effect->Parameters();
    record_->draws.push_back(std::move(draw));
    record_->calls.emplace_back(request.vertexBuffer ? "DrawIndexedPrimitive"
                                                     : "DrawIndexedPrimitiveUP");
}

std::uint32_t NullDevice::GetAvailableTextureMem() {
    std::uint64_t used = Tracker()->textureBytes;
    // Only texture bytes count against the 256 MiB; 300 MiB of textures reports 0 rather than
    // wrapping.
    return used >= kTextureBudget ? 0u : static_cast<std::uint32_t>(kTextureBudget - used);
}

gpu::HRESULT NullDevice::ReadBackBuffer(std::vector<std::uint32_t>& pixels, std::uint32_t& width,
                                        std::uint32_t& height) {
    const gpu::PresentParameters& params = GetPresentParameters();
    width = params.backBufferWidth;
    height = params.backBufferHeight;
    // Formats without alpha read back fully opaque: a clear of 0x00336699 in X8R8G8B8 reads
    // 0xFF336699, while A8R8G8B8 keeps alpha 0.
    bool opaque = params.backBufferFormat != gpu::D3DFMT_A8R8G8B8 &&
                  params.backBufferFormat != gpu::D3DFMT_A1R5G5B5 &&
                  params.backBufferFormat != gpu::D3DFMT_A2R10G10B10;
    pixels.assign(std::size_t{width} * height, clearColour_ | (opaque ? 0xFF000000u : 0u));
    return D3D_OK;
}

// ---------------------------------------------------------------------------------------------
// Objects

gpu::HRESULT NullDevice::MakeTexture(std::uint32_t width, std::uint32_t height,
                                     std::uint32_t levels, std::uint32_t usage,
                                     std::uint32_t format, std::uint32_t pool,
                                     std::unique_ptr<gpu::ITexture>& out) {
    // Creation never fails here; each object gets the tracker, so it counts itself and is
    // forgotten on release.
    out = std::make_unique<NullTexture>(Tracker(), width, height, levels, usage, format, pool);
    return D3D_OK;
}

gpu::HRESULT NullDevice::MakeVertexBuffer(std::uint32_t length, std::uint32_t fvf,
                                          std::uint32_t pool,
                                          std::unique_ptr<gpu::IVertexBuffer>& out) {
    out = std::make_unique<NullBuffer<gpu::IVertexBuffer>>(Tracker(), length, pool, fvf);
    return D3D_OK;
}

gpu::HRESULT NullDevice::MakeIndexBuffer(std::uint32_t length, std::uint32_t pool,
                                         std::unique_ptr<gpu::IIndexBuffer>& out) {
    // Index buffers always record the 16-bit index format as their format.
    out = std::make_unique<NullBuffer<gpu::IIndexBuffer>>(Tracker(), length, pool,
                                                          gpu::D3DFMT_INDEX16);
    return D3D_OK;
}

gpu::HRESULT NullDevice::MakeEffect(const std::string& source, std::unique_ptr<gpu::IEffect>& out,
                                    std::string& /*errors*/) {
    // No compile errors are reported. The effect's parameters are the ones ScanUniforms finds in
    // the source, and the effect shares the device's record.
    out = std::make_unique<NullEffect>(Tracker(), gpu::ScanUniforms(source), record_);
    return D3D_OK;
}

}  // namespace platform::null
