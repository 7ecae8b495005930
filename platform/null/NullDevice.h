// The null device: the shared device rules with no output. It keeps textures' pixels and
// buffers' bytes, records every call (see NullRecord) and obeys the knobs of NullSettings.
// ReadBackBuffer gives the back buffer filled with the last clear colour.
#pragma once

#include <memory>
#include <vector>

#include "platform/gpu/DeviceBase.h"
#include "platform/null/NullDirect3D.h"
#include "platform/null/NullRecord.h"

namespace platform::null {

// Adapts DeviceBase for the null backend. Create is the only way to build one, and it runs
// Initialize. The public overrides log into the record around the DeviceBase versions. The
// protected overrides do the backend's part: building the back buffer, clearing, drawing and
// making objects. Settings live on the shared NullGpu and the record is shared with the device's
// effects, so a test reaches both through Record and Settings.
class NullDevice : public gpu::DeviceBase {
public:
    static gpu::HRESULT Create(std::shared_ptr<NullGpu> gpu, std::vector<gpu::DisplayMode> modes,
                               IWindowSystem& window, const gpu::PresentParameters& params,
                               std::unique_ptr<gpu::IDevice>& out);

    NullRecord& Record() { return *record_; }
    // The knobs belong to the NullGpu, so every device made from the same NullGpu sees the same
    // values.
    NullSettings& Settings() { return gpu_->settings; }

    gpu::HRESULT TestCooperativeLevel() override;
    gpu::HRESULT Reset(const gpu::PresentParameters& params) override;
    gpu::HRESULT Present() override;
    gpu::HRESULT BeginScene() override;
    gpu::HRESULT EndScene() override;
    gpu::HRESULT Clear(std::uint32_t flags, std::uint32_t argb, float z,
                       std::uint32_t stencil) override;
    gpu::HRESULT SetRenderState(std::uint32_t state, std::uint32_t value) override;
    gpu::HRESULT SetSamplerState(std::uint32_t sampler, std::uint32_t type,
                                 std::uint32_t value) override;
    gpu::HRESULT SetTransform(std::uint32_t which, const gpu::Matrix& matrix) override;
    gpu::HRESULT SetTexture(std::uint32_t stage, gpu::ITexture* texture) override;
    gpu::HRESULT SetFVF(std::uint32_t fvf) override;
    gpu::HRESULT SetStreamSource(std::uint32_t stream, gpu::IVertexBuffer* buffer,
                                 std::uint32_t offsetBytes, std::uint32_t stride) override;
    gpu::HRESULT SetIndices(gpu::IIndexBuffer* buffer) override;
    std::uint32_t GetAvailableTextureMem() override;
    gpu::HRESULT ReadBackBuffer(std::vector<std::uint32_t>& pixels, std::uint32_t& width,
                                std::uint32_t& height) override;

protected:
    gpu::HRESULT BuildBackBuffer(gpu::PresentParameters& params, bool reset) override;
    // Nothing is shown on screen, so presenting always succeeds.
    gpu::HRESULT PresentBackBuffer() override { return D3D_OK; }
    void ClearBackBuffer(std::uint32_t flags, std::uint32_t argb, float z,
                         std::uint32_t stencil) override;
    void Draw(const DrawRequest& request) override;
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
    // Private so that a device exists only after Create's Initialize has succeeded.
    NullDevice(std::shared_ptr<NullGpu> gpu, std::vector<gpu::DisplayMode> modes,
               IWindowSystem& window);
    gpu::HRESULT Note(const char* call, gpu::HRESULT result);

    std::shared_ptr<NullGpu> gpu_;
    std::vector<gpu::DisplayMode> modes_;
    // Held by reference, so the window system must outlive the device.
    IWindowSystem& window_;
    // Shared with every NullEffect this device makes.
    std::shared_ptr<NullRecord> record_;
    // The last target clear colour; each back-buffer build sets it back to 0.
    std::uint32_t clearColour_ = 0;
};

}  // namespace platform::null
