// An image file as a managed texture, optionally with a transparent key colour. A picture
// without a mip chain that fits a page of the texture atlas is placed there: its texture is
// then the page, and GetUvRect says where in it the picture is.
#pragma once

#include <memory>
#include <vector>

#include "client/Res_d3d/D3dResource.h"
#include "client/Res_d3d/TextureAtlas.h"
#include "platform/Gpu.h"

namespace res {

class D3dTexture : public D3dResource {
public:
    // keyColor 0: no key colour; otherwise pixels of exactly this ARGB colour become
    // transparent black. The texture gets a mip chain only when `mipMaps` asks for one: 2D
    // drawing samples level 0 alone, and building the chain costs start-up time.
    D3dTexture(const std::string& name, const std::string& fileName, std::uint32_t keyColor,
               bool mipMaps = false);
    ~D3dTexture() override;

    // Null until created; call Load first. For a picture in the atlas, its page.
    platform::gpu::ITexture* GetTexture() const { return picture_.GetTexture(); }
    // The picture's rectangle in GetTexture() (0, 0, 1, 1 for a texture of its own). Every
    // texture coordinate drawn with GetTexture() goes through it.
    UvRect GetUvRect() const { return picture_.GetUvRect(); }
    bool IsInAtlas() const { return picture_.IsInAtlas(); }
    // Pixel size of the picture (0 before the first creation).
    std::uint32_t GetWidth() const { return picture_.GetWidth(); }
    std::uint32_t GetHeight() const { return picture_.GetHeight(); }
    const std::string& GetFileName() const { return fileName_; }
    std::uint32_t GetKeyColor() const { return keyColor_; }
    bool GetMipMaps() const { return mipMaps_; }

    void GetFiles(std::vector<std::string>& out) const override { out.push_back(fileName_); }
    // A created texture is made again from the file and replaces the old one only when that
    // worked; one not created reads the file at its next Load anyway.
    void Reload() override;
    bool Replace(IResource& fresh) override;

protected:
    bool PreparesCreation() const override { return true; }
    void PrepareCreation() noexcept override;
    void DropPrepared() noexcept override { prepared_ = {}; }
    void OnDeviceCreate() override;
    void OnDeviceDestroy() override;

private:
    // Places the file's picture, decoded now or ahead; raises with the file's name.
    void MakePicture(DecodedPicture decoded);

    AtlasPicture picture_;
    DecodedPicture prepared_;
    std::string fileName_;
    std::uint32_t keyColor_;
    bool mipMaps_;
};

}  // namespace res
