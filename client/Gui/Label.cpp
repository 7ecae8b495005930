// Labels: text anchored by its alignment flags, in white (a label has no disabled look).
#include "client/Gui/Label.h"

#include "client/Gfx2D/Canvas.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Style.h"
#include "client/Res_d3d/Font.h"

namespace gui {

Label::Label(CompositeControl* parent, const std::string& text, unsigned flags)
    : Control(parent, math::RECTF(), false), Text(text), Flags(flags) {}

void Label::OnDraw(const math::VEC2&) {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    float w = Rect.Width(), h = Rect.Height();
    canvas.SetFont(GuiFont);
    canvas.SetColor(style::kWhite);
    // The anchor follows the flags: left edge, right edge or middle; with w = 100 and neither
    // horizontal flag, x is 50.
    float x = (Flags & res::TEXT_LEFT) ? 0 : (Flags & res::TEXT_RIGHT) ? w : w / 2;
    float y = (Flags & res::TEXT_TOP) ? 0 : (Flags & res::TEXT_BOTTOM) ? h : h / 2;
    // Without a font nothing is drawn, though the font and colour were already set.
    if (!GuiFont) return;
    // The lines are laid out again only when a cached input differs; otherwise last frame's lines
    // are reused.
    if (layout_.fontVersion != GuiFont->GetMetricsVersion() || layout_.width != w ||
        layout_.size != style::kTextSize || layout_.flags != Flags || layout_.text != Text) {
        GuiFont->LayOut(Text, 0, static_cast<unsigned>(Text.size()), style::kTextSize, Flags, w,
                        layout_.lines);
        layout_.text = Text;
        layout_.width = w;
        layout_.fontVersion = GuiFont->GetMetricsVersion();
        layout_.size = style::kTextSize;
        layout_.flags = Flags;
    }
    canvas.DrawTextLines(x, y, Text, layout_.lines, style::kTextSize, Flags);
}

}  // namespace gui
