// Drawing the text hints: pale yellow boxes with black text.
#include "demo/StringHints.h"

#include "client/Framework/Framework.h"
#include "client/Gfx2D/Canvas.h"
#include "client/Gui/GuiResources.h"
#include "client/Res_d3d/Font.h"

namespace {

constexpr std::uint32_t kBoxColour = 0xFFFFFFE1;
constexpr std::uint32_t kTextColour = 0xFF000000;
constexpr float kSize = 14;

}  // namespace

void StringPopupHint::Draw(const math::VEC2& p) {
    // Without a GUI font there is nothing to measure, so no hint is drawn.
    if (!gui::GuiFont) return;
    float W = frame::GetScreenWidth(), H = frame::GetScreenHeight();
    const unsigned flags = res::TEXT_TOP | res::TEXT_LEFT | res::TEXT_WORD_WRAP;
    auto length = static_cast<unsigned>(text.size());
    // Wraps at a quarter of the screen width; the box adds 4 units of padding on each side and
    // sits 16 below the point.
    res::TextExtent extent = gui::GuiFont->MeasureText(text, length, kSize, flags, W / 4);
    math::RECTF box(p.x, p.y + 16, p.x + 8 + extent.width, p.y + 16 + 8 + extent.height);
    // Kept on the screen on both axes.
    if (box.left < 0) {
        // Clamping shifts the box without resizing it: at W = 800, a box spanning 700..908 moves
        // to 592..800.
        box.right -= box.left, box.left = 0;
    } else if (box.right > W) {
        box.left -= box.right - W, box.right = W;
    }
    if (box.top < 0) {
        box.bottom -= box.top, box.top = 0;
    } else if (box.bottom > H) {
        box.top -= box.bottom - H, box.bottom = H;
    }
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    canvas.SetSprite(nullptr);
    canvas.SetColor(kBoxColour);
    canvas.DrawRect(box, 0);
    canvas.SetFont(gui::GuiFont);
    canvas.SetColor(kTextColour);
    canvas.DrawText_(box.left + 4, box.top + 4, text, 0, length, kSize, flags, W / 4);
}

void DrawStatusLine(const StringHint& hint) {
    if (!gui::GuiFont) return;
    float W = frame::GetScreenWidth(), H = frame::GetScreenHeight();
    const unsigned flags = res::TEXT_BOTTOM | res::TEXT_LEFT | res::TEXT_WORD_WRAP;
    auto length = static_cast<unsigned>(hint.text.size());
    // The status line wraps at half the screen width and sits in the bottom-left corner.
    res::TextExtent extent = gui::GuiFont->MeasureText(hint.text, length, kSize, flags, W / 2);
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    canvas.SetSprite(nullptr);
    canvas.SetColor(kBoxColour);
    // The box keeps 8 units of padding on all four sides of the text, which starts at x 16 and is
    // bottom-aligned at H - 16.
    canvas.DrawRect(math::RECTF(8, H - 24 - extent.height, extent.width + 24, H - 8), 0);
    canvas.SetFont(gui::GuiFont);
    canvas.SetColor(kTextColour);
    canvas.DrawText_(16, H - 16, hint.text, 0, length, kSize, flags, W / 2);
}
