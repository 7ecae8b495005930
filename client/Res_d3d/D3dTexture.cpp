// Texture resources.
#include "client/Res_d3d/D3dTexture.h"

#include "client/Framework/Framework.h"

namespace res {

D3dTexture::D3dTexture(const std::string& name, const std::string& fileName, std::uint32_t keyColor,
                       bool mipMaps)
    : D3dResource(name), fileName_(fileName), keyColor_(keyColor), mipMaps_(mipMaps) {}

D3dTexture::~D3dTexture() = default;

void D3dTexture::OnDeviceCreate() {
    platform::gpu::HRESULT result = platform::gpu::CreateTextureFromFile(
        *frame::GetDevice(), fileName_, keyColor_, mipMaps_ ? 0 : 1, texture_);
    if (Failed(result))
        RAISE(err::DirectX, result, "Nie można wczytać tekstury z pliku: " + fileName_);
    platform::gpu::SurfaceDesc desc;
    texture_->GetLevelDesc(0, desc);
    width_ = desc.width;
    height_ = desc.height;
}

void D3dTexture::OnDeviceDestroy() {
    texture_.reset();
}

}  // namespace res
