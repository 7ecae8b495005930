// Push buttons: raised, sunken while pressed with the caption moved down-right.
#include "client/Gui/Button.h"

#include "client/Gfx2D/Canvas.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Style.h"
#include "client/Res_d3d/Font.h"

namespace gui {

Button::Button(CompositeControl* parent, const std::string& text, bool focusable)
    : AbstractButton(parent, focusable), Text(text) {}

void Button::OnDraw(const math::VEC2&) {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    float w = Rect.Width(), h = Rect.Height();
    // The caption is drawn between BeginFace and EndFace.
    BeginFace(3);
    canvas.SetFont(GuiFont);
    // Anchored at the button's centre by TEXT_CENTER and TEXT_MIDDLE and limited to the button's
    // width; on a 100x24 button it centres at (50, 12). The range 0 to Text.size() draws the whole
    // caption.
    canvas.DrawText_(w / 2, h / 2, Text, 0, static_cast<unsigned>(Text.size()), style::kTextSize,
                     res::TEXT_SINGLE_LINE | res::TEXT_CENTER | res::TEXT_MIDDLE, w);
    EndFace();
}

}  // namespace gui
