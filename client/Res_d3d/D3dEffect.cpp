// Effect resources.
#include "client/Res_d3d/D3dEffect.h"

#include "client/Framework/Framework.h"

namespace res {

D3dEffect::D3dEffect(const std::string& name, const std::string& fileName)
    : D3dResource(name), fileName_(fileName) {}

D3dEffect::~D3dEffect() = default;

void D3dEffect::OnDeviceCreate() {
    std::string errors;
    platform::gpu::HRESULT result =
        platform::gpu::CreateEffectFromFile(*frame::GetDevice(), fileName_, effect_, errors);
    if (Failed(result)) RAISE(err::DirectX, result, "Nie można wczytać efektu: " + errors);
}

void D3dEffect::OnDeviceDestroy() {
    effect_.reset();
}

void D3dEffect::OnDeviceRestore() {
    effect_->OnResetDevice();
}

void D3dEffect::OnDeviceInvalidate() {
    effect_->OnLostDevice();
}

}  // namespace res
