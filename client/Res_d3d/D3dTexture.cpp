// Texture resources.
#include "client/Res_d3d/D3dTexture.h"

#include <utility>

#include "client/Framework/Framework.h"

namespace res {

D3dTexture::D3dTexture(const std::string& name, const std::string& fileName, std::uint32_t keyColor,
                       bool mipMaps)
    : D3dResource(name), fileName_(fileName), keyColor_(keyColor), mipMaps_(mipMaps) {}

D3dTexture::~D3dTexture() = default;

void D3dTexture::MakePicture(DecodedPicture decoded) {
    // A picture that PrepareCreation decoded ahead is used as it is; any other one is decoded here
    // on the calling thread. A failed decode only sets Result, so Place is skipped and the raise
    // names the file.
    if (!decoded.ready) decoded.Decode(fileName_, keyColor_);
    platform::gpu::HRESULT result = decoded.Result();
    if (!Failed(result))
        result = picture_.Place(std::move(decoded.pixels), decoded.width, decoded.height, mipMaps_);
    if (Failed(result))
        RAISE(err::DirectX, result, "Nie można wczytać tekstury z pliku: " + fileName_);
}

void D3dTexture::PrepareCreation() noexcept {
    prepared_.Decode(fileName_, keyColor_);
}

void D3dTexture::OnDeviceCreate() {
    // std::exchange moves the ahead-decoded pixels out of prepared_, so they are placed at most
    // once; a later creation decodes again unless PrepareCreation runs first.
    MakePicture(std::exchange(prepared_, {}));
}

void D3dTexture::Reload() {
    // Without a created texture or a device there is nothing to replace.
    if (!IsCreated() || !frame::GetDevice()) return;
    MakePicture({});
}

bool D3dTexture::Replace(IResource& fresh) {
    // A resource of another type cannot take this one's place, so false is returned.
    auto* other = dynamic_cast<D3dTexture*>(&fresh);
    if (!other) return false;
    if (other->fileName_ == fileName_ && other->keyColor_ == keyColor_ &&
        other->mipMaps_ == mipMaps_)
        return true;
    // The old settings are kept so that when Reload raises, the texture goes back to the file, key
    // colour and mip setting that its current picture was made from.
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
    picture_.Release();
}

}  // namespace res
