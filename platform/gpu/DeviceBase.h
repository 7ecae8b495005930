// The device logic shared by the GPU backends: loss and reset with their results, the scene
// pairing, the state the engine sets, and the checks on every draw, so that the OpenGL device
// and the null device answer every call alike. A backend supplies the back buffer, the drawing
// and the objects through the hooks at the end.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/Gpu.h"
#include "platform/gpu/EffectBase.h"
#include "platform/gpu/Resources.h"
#include "platform/gpu/Rules.h"

namespace platform::gpu {

class DeviceBase : public IDevice {
public:
    static constexpr std::uint32_t kStages = 8;
    static constexpr std::uint32_t kSamplers = 16;

    ~DeviceBase() override;
    DeviceBase(const DeviceBase&) = delete;
    DeviceBase& operator=(const DeviceBase&) = delete;

    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(const PresentParameters& params) override;
    HRESULT Present() override;
    const PresentParameters& GetPresentParameters() const override { return params_; }
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(std::uint32_t flags, std::uint32_t argb, float z, std::uint32_t stencil) override;
    HRESULT SetRenderState(std::uint32_t state, std::uint32_t value) override;
    HRESULT SetSamplerState(std::uint32_t sampler, std::uint32_t type,
                            std::uint32_t value) override;
    HRESULT SetTransform(std::uint32_t which, const Matrix& matrix) override;
    HRESULT SetTexture(std::uint32_t stage, ITexture* texture) override;
    HRESULT SetFVF(std::uint32_t fvf) override;
    HRESULT SetStreamSource(std::uint32_t stream, IVertexBuffer* buffer, std::uint32_t offsetBytes,
                            std::uint32_t stride) override;
    HRESULT SetIndices(IIndexBuffer* buffer) override;
    HRESULT DrawIndexedPrimitive(std::uint32_t type, std::int32_t baseVertex,
                                 std::uint32_t minIndex, std::uint32_t numVertices,
                                 std::uint32_t startIndex, std::uint32_t primitiveCount) override;
    HRESULT DrawIndexedPrimitiveUP(std::uint32_t type, std::uint32_t minIndex,
                                   std::uint32_t numVertices, std::uint32_t primitiveCount,
                                   const void* indices, std::uint32_t indexFormat,
                                   const void* vertices, std::uint32_t stride) override;
    HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                          std::uint32_t usage, std::uint32_t format, std::uint32_t pool,
                          std::unique_ptr<ITexture>& out) override;
    HRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                               std::uint32_t pool, std::unique_ptr<IVertexBuffer>& out) override;
    HRESULT CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t format,
                              std::uint32_t pool, std::unique_ptr<IIndexBuffer>& out) override;
    HRESULT CreateEffect(const std::string& source, std::unique_ptr<IEffect>& out,
                         std::string& errors) override;
    void SimulateDeviceLoss() override { lost_ = true; }
    const DeviceCounters& GetCounters() const override {
        counters_.uploadedBytes = tracker_->uploadedBytes;
        return counters_;
    }
    // Textures, buffers and effects made by this device and not yet released (leak checks).
    int LiveObjects() const { return tracker_->liveObjects; }

    // Called by the objects of this device.
    void ForgetObject(const void* object);
    void OnPassBegin(EffectBase& effect);
    void OnPassCommit(EffectBase& effect);
    void OnPassEnd(EffectBase& effect);

    // The state in force, as the engine set it (defaults as after creation or a reset).
    std::uint32_t RenderState(std::uint32_t state) const;
    std::uint32_t SamplerState(std::uint32_t sampler, std::uint32_t type) const;
    const Matrix& Transform(std::uint32_t which) const;
    EffectBase* ActiveEffect() const { return activeEffect_; }

protected:
    DeviceBase();

    // Checks `params` and builds the first back buffer; the backend's creation calls it.
    HRESULT Initialize(const PresentParameters& params);
    const std::shared_ptr<ResourceTracker>& Tracker() const { return tracker_; }
    // After a loss or a failed reset nothing is drawn until a reset succeeds.
    bool CanDraw() const { return !lost_ && !unusable_; }

    // One draw that passed every check: indices lie inside the vertices given.
    struct DrawRequest {
        std::uint32_t fvf = 0;
        FvfLayout layout;
        std::uint32_t primitiveCount = 0;
        std::uint32_t minIndex = 0;
        std::uint32_t numVertices = 0;
        std::uint32_t stride = 0;
        // From buffers: vertexBuffer is set.
        const VertexBufferBase* vertexBuffer = nullptr;
        const IndexBufferBase* indexBuffer = nullptr;
        std::uint32_t streamOffset = 0;
        std::int32_t baseVertex = 0;
        std::uint32_t startIndex = 0;
        // From memory: `vertices` points at vertex 0.
        const void* vertices = nullptr;
        const void* indices = nullptr;
        bool indices32 = false;
        // Drawn with the active effect's pass, or the built-in way with the stage-0 texture.
        EffectBase* effect = nullptr;
        TextureBase* texture = nullptr;
    };

    // Makes the back buffer for `params` (already checked by the shared rules); may fill in a
    // zero size or an unknown format from the window. Creation passes reset = false.
    virtual HRESULT BuildBackBuffer(PresentParameters& params, bool reset) = 0;
    virtual HRESULT PresentBackBuffer() = 0;
    virtual void ClearBackBuffer(std::uint32_t flags, std::uint32_t argb, float z,
                                 std::uint32_t stencil) = 0;
    virtual void Draw(const DrawRequest& request) = 0;
    // State hooks; ApplyDefaultState follows creation and every successful reset.
    virtual void ApplyRenderState(std::uint32_t state, std::uint32_t value);
    virtual void ApplySamplerState(std::uint32_t sampler, std::uint32_t type, std::uint32_t value);
    virtual void ApplyDefaultState();
    virtual void ApplyEffect(EffectBase& effect);  // a pass began or committed its changes
    virtual HRESULT MakeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                std::uint32_t usage, std::uint32_t format, std::uint32_t pool,
                                std::unique_ptr<ITexture>& out) = 0;
    virtual HRESULT MakeVertexBuffer(std::uint32_t length, std::uint32_t fvf, std::uint32_t pool,
                                     std::unique_ptr<IVertexBuffer>& out) = 0;
    virtual HRESULT MakeIndexBuffer(std::uint32_t length, std::uint32_t pool,
                                    std::unique_ptr<IIndexBuffer>& out) = 0;
    // The source has both stage blocks; failures put the compiler's or linker's log in `errors`.
    virtual HRESULT MakeEffect(const std::string& source, std::unique_ptr<IEffect>& out,
                               std::string& errors) = 0;

private:
    void ResetState();
    TextureBase* OwnTexture(ITexture* texture) const;
    // Walks every index of a draw: in debug and sanitizer builds only, where it catches our own
    // faults; release builds trust the engine's indices.
    HRESULT CheckIndices(const DrawRequest& request, std::uint32_t vertexLimit) const;

    std::shared_ptr<ResourceTracker> tracker_;
    PresentParameters params_;
    bool lost_ = false;          // simulated loss
    bool lostReported_ = false;  // TestCooperativeLevel has said DEVICELOST once
    bool unusable_ = false;      // a reset failed
    bool inScene_ = false;
    mutable DeviceCounters counters_;  // uploadedBytes is the tracker's, copied when asked

    std::map<std::uint32_t, std::uint32_t> renderStates_;
    std::map<std::uint32_t, std::uint32_t> samplerStates_[kSamplers];
    std::map<std::uint32_t, Matrix> transforms_;
    std::array<TextureBase*, kStages> textures_{};
    std::uint32_t fvf_ = 0;
    VertexBufferBase* streamSource_ = nullptr;
    std::uint32_t streamOffset_ = 0;
    std::uint32_t streamStride_ = 0;
    IndexBufferBase* indices_ = nullptr;
    EffectBase* activeEffect_ = nullptr;
};

// The identity matrix, the value of every transform until it is set.
const Matrix& IdentityMatrix();

}  // namespace platform::gpu
