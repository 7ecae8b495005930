// System fonts by face name, matched through the system's font configuration and opened at a
// pixel height. The engine keeps them as resources; nothing draws with them yet.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Gpu.h"

namespace platform::gpu {

class ISystemFont {
public:
    virtual ~ISystemFont() = default;
    // The classic lost/reset protocol; a system font holds nothing that a reset invalidates.
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;

    // What the face name resolved to.
    virtual std::string GetFamilyName() const = 0;  // e.g. "Liberation Sans"
    virtual std::string GetStyleName() const = 0;   // e.g. "Bold"
    virtual std::string GetFileName() const = 0;
    virtual bool IsBold() const = 0;
    virtual bool IsItalic() const = 0;
    // Character height in pixels (the absolute value of the requested height).
    virtual int GetPixelHeight() const = 0;
};

// `height` < 0 selects the character height |height| in pixels, > 0 the cell height; weight
// 400 normal, 700 bold. A face the system cannot match closely still gives its best match; no
// font at all, or a height of 0, fails with D3DERR_INVALIDCALL / D3DXERR_INVALIDDATA.
HRESULT CreateSystemFont(IDevice& device, int height, std::uint32_t width, std::uint32_t weight,
                         std::uint32_t mipLevels, bool italic, std::uint32_t charSet,
                         const std::string& faceName, std::unique_ptr<ISystemFont>& out);

}  // namespace platform::gpu
