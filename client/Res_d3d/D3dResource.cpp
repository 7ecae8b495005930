// Device-event protocol of device resources.
#include "client/Res_d3d/D3dResource.h"

#include "client/Framework/Framework.h"

namespace res {

void D3dResource::OnLoad() {
    // Without a usable device nothing is created and both flags stay false, so the later CREATE or
    // RESTORE event does the work. Each flag is set only after its step returns, so a throw from
    // OnDeviceRestore leaves created_ true.
    if (!frame::GetDevice() || frame::IsDeviceLost()) return;
    OnDeviceCreate();
    created_ = true;
    OnDeviceRestore();
    restored_ = true;
}

void D3dResource::OnUnload() {
    // Release runs in the reverse order of OnLoad, and each flag is cleared before its call.
    if (restored_) {
        restored_ = false;
        OnDeviceInvalidate();
    }
    if (created_) {
        created_ = false;
        OnDeviceDestroy();
    }
}

// CREATE creates only Locked resources not yet created; RESTORE creates any Loaded or Locked one
// still missing. WantsPreparing, Prepare and OnEvent all use this one test, so only resources
// about to be created get prepared.
bool D3dResource::Creates(std::uint32_t type) const {
    switch (type) {
        case EVENT_DEVICE_CREATE:
            return !created_ && GetState() == Locked;
        case EVENT_DEVICE_RESTORE:
            return !created_ && GetState() != Unloaded;
        default:
            return false;
    }
}

bool D3dResource::WantsPreparing(std::uint32_t type) const {
    return Creates(type) && PreparesCreation();
}

void D3dResource::Prepare(std::uint32_t type) noexcept {
    if (Creates(type)) PrepareCreation();
}

void D3dResource::OnEvent(std::uint32_t type, std::uint32_t) {
    switch (type) {
        case EVENT_DEVICE_CREATE:
            if (Creates(type)) {
                OnDeviceCreate();
                created_ = true;
            }
            break;
        case EVENT_DEVICE_DESTROY:
            // Normally invalidated already; if not, release in order so that the restored part
            // never outlives the created one.
            if (restored_) {
                restored_ = false;
                OnDeviceInvalidate();
            }
            if (created_) {
                created_ = false;
                OnDeviceDestroy();
            }
            SetState(Unloaded);  // a lock does not outlive the device
            break;
        case EVENT_DEVICE_RESTORE:
            // An Unloaded resource is left for its next Load to create.
            if (GetState() == Unloaded) break;
            if (!created_) {
                OnDeviceCreate();
                created_ = true;
            }
            if (!restored_) {
                OnDeviceRestore();
                restored_ = true;
            }
            break;
        case EVENT_DEVICE_INVALIDATE:
            if (restored_ && GetState() != Unloaded) {
                restored_ = false;
                OnDeviceInvalidate();
            }
            break;
        default:
            break;
    }
}

}  // namespace res
