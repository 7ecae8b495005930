// An image file as a managed texture, optionally with a transparent key colour.
#pragma once

#include <memory>

#include "client/Res_d3d/D3dResource.h"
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

    // Null until created; call Load first.
    platform::gpu::ITexture* GetTexture() const { return texture_.get(); }
    // Pixel size of mip level 0 of the last created texture (0 before the first).
    std::uint32_t GetWidth() const { return width_; }
    std::uint32_t GetHeight() const { return height_; }
    const std::string& GetFileName() const { return fileName_; }
    std::uint32_t GetKeyColor() const { return keyColor_; }
    bool GetMipMaps() const { return mipMaps_; }

    void GetFiles(std::vector<std::string>& out) const override { out.push_back(fileName_); }
    // A created texture is made again from the file and replaces the old one only when that
    // worked; one not created reads the file at its next Load anyway.
    void Reload() override;
    bool Replace(IResource& fresh) override;

protected:
    void OnDeviceCreate() override;
    // Makes the texture from the file into `out`; raises with the file's name.
    void MakeTexture(std::unique_ptr<platform::gpu::ITexture>& out, std::uint32_t& width,
                     std::uint32_t& height) const;
    void OnDeviceDestroy() override;

private:
    std::unique_ptr<platform::gpu::ITexture> texture_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::string fileName_;
    std::uint32_t keyColor_;
    bool mipMaps_;
};

}  // namespace res
