// The base of resources that hold device objects: turns load, unload and the four device
// events into create / destroy (objects that survive a reset) and restore / invalidate
// (objects a reset takes away).
#pragma once

#include "client/ResMngr/ResMngr.h"

namespace res {

class D3dResource : public IResource {
public:
    using IResource::IResource;

    bool IsCreated() const { return created_; }
    bool IsRestored() const { return restored_; }

protected:
    // Without a device, or with a lost one, loading only marks the resource: its objects are
    // made by the device events.
    void OnLoad() override;
    void OnUnload() override;
    void OnEvent(std::uint32_t type, std::uint32_t param) override;

    // The files a creation reads, decoded ahead by the manager (see IResource::Prepare) for the
    // resources that say so with PreparesCreation; OnDeviceCreate takes what PrepareCreation
    // left, or does the work itself.
    bool WantsPreparing(std::uint32_t type) const override;
    void Prepare(std::uint32_t type) noexcept override;
    virtual bool PreparesCreation() const { return false; }
    virtual void PrepareCreation() noexcept {}

    virtual void OnDeviceCreate() = 0;
    virtual void OnDeviceDestroy() = 0;
    virtual void OnDeviceRestore() {}
    virtual void OnDeviceInvalidate() {}

private:
    // Whether the event makes the device objects.
    bool Creates(std::uint32_t type) const;

    // Set after a successful call, cleared before the releasing call: a failed creation is
    // tried again by the next event or Load.
    bool created_ = false;
    bool restored_ = false;
};

}  // namespace res
