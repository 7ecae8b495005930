// The null backend's "Direct3D object": adapters and modes that tests set, device creation with
// the same rules as the OpenGL backend, and knobs that make creation, resets and back-buffer
// formats fail on purpose.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/Gpu.h"

namespace platform::null {

struct NullAdapter {
    gpu::AdapterIdentifier identifier;
    std::vector<gpu::DisplayMode> modes;  // enumerated sorted, each once (format X8R8G8B8)
    gpu::DisplayMode current;
};

// Knobs shared by the Direct3D object and every device it made; tests change them any time.
struct NullSettings {
    // Back-buffer, depth-stencil and multisample types (MultiSampleType values) a device
    // "cannot make": creation and resets asking for them fail with D3DERR_INVALIDCALL.
    std::set<std::uint32_t> unmakeableFormats;
    std::set<std::uint32_t> unmakeableMultiSamples;
    // The next `failingResets` resets fail with `resetFailure` (and leave the device unusable).
    int failingResets = 0;
    gpu::HRESULT resetFailure = D3DERR_INVALIDCALL;
    // CreateDevice fails with the given code for these device types, or when the behaviour
    // flags contain one of these flags.
    std::map<std::uint32_t, gpu::HRESULT> failingDeviceTypes;
    std::map<std::uint32_t, gpu::HRESULT> failingBehaviorFlags;
};

struct NullGpu {
    std::vector<NullAdapter> adapters;
    NullSettings settings;
};

struct NullCreateAttempt {
    std::uint32_t adapter = 0;
    std::uint32_t deviceType = 0;
    std::uint32_t behaviorFlags = 0;
    gpu::HRESULT result = D3D_OK;
};

class NullDirect3D : public gpu::IDirect3D {
public:
    // One adapter, "Null display - Null renderer", with 640 x 480, 800 x 600, 1024 x 768 and
    // 1280 x 1024 at 60 Hz; the current mode is 1024 x 768.
    NullDirect3D();

    std::vector<NullAdapter>& Adapters() { return gpu_->adapters; }
    NullSettings& Settings() { return gpu_->settings; }
    const std::vector<NullCreateAttempt>& CreateAttempts() const { return attempts_; }

    std::uint32_t GetAdapterCount() override;
    gpu::HRESULT GetAdapterIdentifier(std::uint32_t adapter, std::uint32_t flags,
                                      gpu::AdapterIdentifier& out) override;
    std::uint32_t GetAdapterModeCount(std::uint32_t adapter, std::uint32_t format) override;
    gpu::HRESULT EnumAdapterModes(std::uint32_t adapter, std::uint32_t format, std::uint32_t mode,
                                  gpu::DisplayMode& out) override;
    gpu::HRESULT GetAdapterDisplayMode(std::uint32_t adapter, gpu::DisplayMode& out) override;
    gpu::HRESULT CreateDevice(std::uint32_t adapter, std::uint32_t deviceType,
                              IWindowSystem& focusWindow, std::uint32_t behaviorFlags,
                              const gpu::PresentParameters& params,
                              std::unique_ptr<gpu::IDevice>& out) override;

private:
    gpu::HRESULT TryCreate(std::uint32_t adapter, std::uint32_t deviceType,
                           IWindowSystem& focusWindow, std::uint32_t behaviorFlags,
                           const gpu::PresentParameters& params,
                           std::unique_ptr<gpu::IDevice>& out);
    std::vector<gpu::DisplayMode> Modes(std::uint32_t adapter) const;

    std::shared_ptr<NullGpu> gpu_;
    std::vector<NullCreateAttempt> attempts_;
};

}  // namespace platform::null
