// An effect file: the shader program the canvas and the fonts draw with.
#pragma once

#include <memory>

#include "client/Res_d3d/D3dResource.h"
#include "platform/Gpu.h"

namespace res {

class D3dEffect : public D3dResource {
public:
    D3dEffect(const std::string& name, const std::string& fileName);
    ~D3dEffect() override;

    platform::gpu::IEffect* GetEffect() const { return effect_.get(); }
    const std::string& GetFileName() const { return fileName_; }

protected:
    void OnDeviceCreate() override;
    void OnDeviceDestroy() override;
    void OnDeviceRestore() override;
    void OnDeviceInvalidate() override;

private:
    std::string fileName_;
    std::unique_ptr<platform::gpu::IEffect> effect_;
};

}  // namespace res
