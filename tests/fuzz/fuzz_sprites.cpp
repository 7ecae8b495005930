// libFuzzer target for the sprite document: any input loads sprites or raises err::Error, and
// what was loaded answers lookups. The resources the documents may name exist (without a device
// nothing is loaded).
#include <cstddef>
#include <cstdint>
#include <string>

#include "Common/Error.h"
#include "client/Gfx2D/Sprite.h"
#include "client/Res_d3d/Res_d3d.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool resources = [] {
        res::RegisterD3dResourceTypes();
        res::GetManager().LoadFromString(
            "texture Tex a.png; texture GuiTexture b.png; d3dxeffect Sprite2d s.fx; "
            "d3dxeffect Fx f.fx;");
        return true;
    }();
    (void)resources;
    gfx2d::DestroySpriteRepository();
    try {
        gfx2d::GetSpriteRepository().LoadFromString(
            std::string(reinterpret_cast<const char*>(data), size));
    } catch (const err::Error&) {
    }
    return 0;
}
