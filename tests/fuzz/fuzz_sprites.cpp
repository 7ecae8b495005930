// libFuzzer target for the sprite document: any input loads sprites or raises err::Error, and
// every element of what was loaded is drawn through the canvas on the (null) device, at a few
// sizes up to absurd ones, so that the grid and rectangle sums, the texture coordinates and the
// composite pieces with their tiling all see the document's numbers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Common/Error.h"
#include "client/Gfx2D/Canvas.h"
#include "client/Gfx2D/Sprite.h"
#include "client/Res_d3d/Res_d3d.h"
#include "tests/fuzz/NullDeviceFrame.h"

namespace {

void DrawEverything(gfx2d::Sprite* sprite) {
    static const math::RECTF kRects[] = {
        {0, 0, 800, 600}, {10, 20, 42, 28}, {-1e6f, 3, 1e6f, 40}, {0, 0, 3e38f, 3e38f}};
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    canvas.SetSprite(sprite);
    canvas.PushClip({0, 0, 800, 600});
    const std::size_t plain =
        std::min<std::size_t>(sprite->isMatrix ? 64 : sprite->rects.size(), 256);
    const std::size_t composite = std::min<std::size_t>(sprite->complexElements.size(), 64);
    for (const math::RECTF& rect : kRects) {
        canvas.DrawRect(rect, gfx2d::ELEMENT_WHOLE);
        for (std::uint32_t e = 0; e < plain; ++e)
            canvas.DrawRect(rect, e);
        for (std::uint32_t e = 0; e < composite; ++e)
            canvas.DrawRect(rect, gfx2d::COMPLEX_BASE + e);
    }
    canvas.PopClip();
    canvas.Flush();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string document(reinterpret_cast<const char*>(data), size);
    fuzz::InNullDeviceFrame([&] {
        res::DestroyManager();
        res::RegisterD3dResourceTypes();
        res::GetManager().LoadFromString(
            "d3dxeffect Sprite2d Sprite2d.fx; d3dxeffect PlainColor2d PlainColor2d.fx; "
            "texture Tex FileIcons.png; texture GuiTexture GUI.png;");
        gfx2d::DestroySpriteRepository();
        try {
            gfx2d::GetSpriteRepository().LoadFromString(document);
        } catch (const err::Error&) {
        }
        for (const char* name : {"S", "GUI", "A", "B"}) {
            try {
                DrawEverything(gfx2d::GetSpriteRepository().MustGetSprite(name));
            } catch (const err::Error&) {
            }
        }
        gfx2d::DestroyCanvas();
        gfx2d::DestroySpriteRepository();
        res::DestroyManager();
    });
    return 0;
}
