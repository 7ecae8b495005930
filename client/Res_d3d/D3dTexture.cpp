// Texture resources.
#include "client/Res_d3d/D3dTexture.h"

#include "client/Framework/Framework.h"

namespace res {

D3dTexture::D3dTexture(const std::string& name, const std::string& fileName, std::uint32_t keyColor,
                       bool mipMaps)
    : D3dResource(name), fileName_(fileName), keyColor_(keyColor), mipMaps_(mipMaps) {}

D3dTexture::~D3dTexture() = default;

void D3dTexture::MakeTexture(std::unique_ptr<platform::gpu::ITexture>& out, std::uint32_t& width,
                             std::uint32_t& height) const {
    platform::gpu::HRESULT result = platform::gpu::CreateTextureFromFile(
        *frame::GetDevice(), fileName_, keyColor_, mipMaps_ ? 0 : 1, out);
    if (Failed(result))
        RAISE(err::DirectX, result, "Nie można wczytać tekstury z pliku: " + fileName_);
    platform::gpu::SurfaceDesc desc;
    out->GetLevelDesc(0, desc);
    width = desc.width;
    height = desc.height;
}

void D3dTexture::OnDeviceCreate() {
    MakeTexture(texture_, width_, height_);
}

void D3dTexture::Reload() {
    if (!IsCreated() || !frame::GetDevice()) return;
    std::unique_ptr<platform::gpu::ITexture> fresh;
    std::uint32_t width = 0, height = 0;
    MakeTexture(fresh, width, height);
    texture_ = std::move(fresh);
    width_ = width;
    height_ = height;
}

bool D3dTexture::Replace(IResource& fresh) {
    auto* other = dynamic_cast<D3dTexture*>(&fresh);
    if (!other) return false;
    if (other->fileName_ == fileName_ && other->keyColor_ == keyColor_ &&
        other->mipMaps_ == mipMaps_)
        return true;
    std::string fileName = fileName_;
    std::uint32_t keyColor = keyColor_;
    bool mipMaps = mipMaps_;
    fileName_ = other->fileName_;
    keyColor_ = other->keyColor_;
    mipMaps_ = other->mipMaps_;
    try {
        Reload();
    } catch (...) {
        fileName_ = fileName;
        keyColor_ = keyColor;
        mipMaps_ = mipMaps;
        throw;
    }
    return true;
}

void D3dTexture::OnDeviceDestroy() {
    texture_.reset();
}

}  // namespace res
