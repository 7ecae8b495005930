// Effect resources.
#include "client/Res_d3d/D3dEffect.h"

#include "client/Framework/Framework.h"

namespace res {

D3dEffect::D3dEffect(const std::string& name, const std::string& fileName)
    : D3dResource(name), fileName_(fileName) {}

D3dEffect::~D3dEffect() = default;

void D3dEffect::MakeEffect(std::unique_ptr<platform::gpu::IEffect>& out) const {
    std::string errors;
    platform::gpu::HRESULT result =
        platform::gpu::CreateEffectFromFile(*frame::GetDevice(), fileName_, out, errors);
    // The compiler's text goes into the error, so a broken effect file is reported with its
    // messages.
    if (Failed(result)) RAISE(err::DirectX, result, "Nie można wczytać efektu: " + errors);
}

void D3dEffect::OnDeviceCreate() {
    MakeEffect(effect_);
}

void D3dEffect::Reload() {
    if (!IsCreated() || !frame::GetDevice()) return;
    // The new effect is compiled into a local first, so a compile error leaves effect_ untouched.
    std::unique_ptr<platform::gpu::IEffect> fresh;
    MakeEffect(fresh);
    // A new effect starts ready to draw; one made while the device is invalidated is put in
    // the state its restore call expects.
    if (!IsRestored()) fresh->OnLostDevice();
    effect_ = std::move(fresh);
}

// A resource of another kind gives false, and an unchanged file name needs no reload. fileName_ is
// switched first because MakeEffect reads it, and restored when Reload throws. An effect not yet
// created only keeps the new name for its next creation.
bool D3dEffect::Replace(IResource& fresh) {
    auto* other = dynamic_cast<D3dEffect*>(&fresh);
    if (!other) return false;
    if (other->fileName_ == fileName_) return true;
    std::string fileName = fileName_;
    fileName_ = other->fileName_;
    try {
        Reload();
    } catch (...) {
        fileName_ = fileName;
        throw;
    }
    return true;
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
