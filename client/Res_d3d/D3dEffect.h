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

    void GetFiles(std::vector<std::string>& out) const override { out.push_back(fileName_); }
    // A created effect is compiled again and replaces the old one only when that worked.
    void Reload() override;
    bool Replace(IResource& fresh) override;

protected:
    void OnDeviceCreate() override;
    // Compiles the file into `out`; raises with the compiler's text.
    void MakeEffect(std::unique_ptr<platform::gpu::IEffect>& out) const;
    void OnDeviceDestroy() override;
    void OnDeviceRestore() override;
    void OnDeviceInvalidate() override;

private:
    std::string fileName_;
    std::unique_ptr<platform::gpu::IEffect> effect_;
};

}  // namespace res
