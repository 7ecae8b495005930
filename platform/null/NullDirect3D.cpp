// Adapters, modes and device creation of the null backend.
#include "platform/null/NullDirect3D.h"

#include "platform/WindowSystem.h"
#include "platform/gpu/Rules.h"
#include "platform/null/NullDevice.h"

namespace platform::null {

// gpu_ is made before the adapter is added and is later handed to every device TryCreate makes, so
// devices and tests (through Adapters() and Settings()) all see one adapter list and one set of
// knobs.
NullDirect3D::NullDirect3D() : gpu_(std::make_shared<NullGpu>()) {
    NullAdapter adapter;
    adapter.identifier.driver = "Null";
    adapter.identifier.description = "Null display - Null renderer";
    adapter.identifier.deviceName = "DISPLAY1";
    for (auto [w, h] : {std::pair{640u, 480u}, {800u, 600u}, {1024u, 768u}, {1280u, 1024u}})
        adapter.modes.push_back({w, h, 60, gpu::D3DFMT_X8R8G8B8});
    // The current mode is stored on its own and is not checked against the mode list;
    // GetAdapterDisplayMode returns it as is.
    adapter.current = {1024, 768, 60, gpu::D3DFMT_X8R8G8B8};
    gpu_->adapters.push_back(adapter);
}

std::uint32_t NullDirect3D::GetAdapterCount() {
    return static_cast<std::uint32_t>(gpu_->adapters.size());
}

gpu::HRESULT NullDirect3D::GetAdapterIdentifier(std::uint32_t adapter, std::uint32_t,
                                                gpu::AdapterIdentifier& out) {
    if (adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    out = gpu_->adapters[adapter].identifier;
    return D3D_OK;
}

std::vector<gpu::DisplayMode> NullDirect3D::Modes(std::uint32_t adapter) const {
    // Works on a copy so the adapter's list stays as tests set it; there is no bounds check here,
    // so each caller validates the adapter index first.
    std::vector<gpu::DisplayMode> modes = gpu_->adapters[adapter].modes;
    gpu::NormalizeModes(modes);
    return modes;
}

std::uint32_t NullDirect3D::GetAdapterModeCount(std::uint32_t adapter, std::uint32_t format) {
    // Any format other than X8R8G8B8 has no modes and reports a count of zero rather than an
    // error.
    if (adapter >= GetAdapterCount() || format != gpu::D3DFMT_X8R8G8B8) return 0;
    return static_cast<std::uint32_t>(Modes(adapter).size());
}

gpu::HRESULT NullDirect3D::EnumAdapterModes(std::uint32_t adapter, std::uint32_t format,
                                            std::uint32_t mode, gpu::DisplayMode& out) {
    if (adapter >= GetAdapterCount() || format != gpu::D3DFMT_X8R8G8B8) return D3DERR_INVALIDCALL;
    std::vector<gpu::DisplayMode> modes = Modes(adapter);
    // The index is checked against the same normalized list GetAdapterModeCount counts, so the
    // indices below that count are the valid ones.
    if (mode >= modes.size()) return D3DERR_INVALIDCALL;
    out = modes[mode];
    return D3D_OK;
}

gpu::HRESULT NullDirect3D::GetAdapterDisplayMode(std::uint32_t adapter, gpu::DisplayMode& out) {
    if (adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    out = gpu_->adapters[adapter].current;
    return D3D_OK;
}

gpu::HRESULT NullDirect3D::CreateDevice(std::uint32_t adapter, std::uint32_t deviceType,
                                        IWindowSystem& focusWindow, std::uint32_t behaviorFlags,
                                        const gpu::PresentParameters& params,
                                        std::unique_ptr<gpu::IDevice>& out) {
    // Cleared first so that each early return in TryCreate leaves the caller without a device.
    out.reset();
    gpu::HRESULT result = TryCreate(adapter, deviceType, focusWindow, behaviorFlags, params, out);
    // Successes and failures alike are logged with the code returned to the caller.
    attempts_.push_back({adapter, deviceType, behaviorFlags, result});
    return result;
}

gpu::HRESULT NullDirect3D::TryCreate(std::uint32_t adapter, std::uint32_t deviceType,
                                     IWindowSystem& focusWindow, std::uint32_t behaviorFlags,
                                     const gpu::PresentParameters& params,
                                     std::unique_ptr<gpu::IDevice>& out) {
    const NullSettings& settings = gpu_->settings;
    // Injected failures come before any real check, so a configured code is returned even for a
    // bad adapter index or a missing window.
    if (auto it = settings.failingDeviceTypes.find(deviceType);
        it != settings.failingDeviceTypes.end())
        return it->second;
    // The map is walked in ascending flag order, so when several configured flags are set the
    // smallest flag's code wins.
    for (const auto& [flag, code] : settings.failingBehaviorFlags)
        if (behaviorFlags & flag) return code;
    if (adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    // The reference rasterizer is reported as unavailable; any other type besides HAL is an
    // invalid call.
    if (deviceType == gpu::D3DDEVTYPE_REF) return D3DERR_NOTAVAILABLE;
    if (deviceType != gpu::D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
    if (!focusWindow.HasMainWindow()) return D3DERR_INVALIDCALL;
    return NullDevice::Create(gpu_, Modes(adapter), focusWindow, params, out);
}

}  // namespace platform::null
