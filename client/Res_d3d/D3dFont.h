// A system font by face name, sized in virtual screen units so that it follows the screen scale.
#pragma once

#include <memory>

#include "client/Res_d3d/D3dResource.h"
#include "platform/SystemFont.h"

namespace res {

class D3dFont : public D3dResource {
public:
    D3dFont(const std::string& name, const std::string& faceName, int size, bool bold, bool italic);
    ~D3dFont() override;

    platform::gpu::ISystemFont* GetFont() const { return font_.get(); }
    const std::string& GetFaceName() const { return faceName_; }
    int GetSize() const { return size_; }
    bool IsBold() const { return bold_; }
    bool IsItalic() const { return italic_; }

protected:
    void OnDeviceCreate() override;
    void OnDeviceDestroy() override;
    void OnDeviceRestore() override;
    void OnDeviceInvalidate() override;

private:
    std::string faceName_;
    int size_;
    bool bold_;
    bool italic_;
    std::unique_ptr<platform::gpu::ISystemFont> font_;
};

}  // namespace res
