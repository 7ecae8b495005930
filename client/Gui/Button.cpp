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
    canvas.SetSprite(GuiSprite);
    canvas.SetColor(RealEnabled ? style::kWhite : style::kGrey);
    canvas.DrawRect(math::RECTF(0, 0, w, h), Pressed ? style::kSunken : style::kRaised);
    if (IsFocused()) {
        canvas.SetColor(style::kWhite);
        canvas.DrawRect(math::RECTF(3, 3, w - 3, h - 3), style::kFocusFrame);
    }
    if (Pressed) canvas.PushTranslation(2, 2);
    canvas.SetColor(IsHot() ? style::kHover : style::kWhite);
    canvas.SetFont(GuiFont);
    canvas.DrawText_(w / 2, h / 2, Text, 0, static_cast<unsigned>(Text.size()), style::kTextSize,
                     res::TEXT_SINGLE_LINE | res::TEXT_CENTER | res::TEXT_MIDDLE, w);
    if (Pressed) canvas.PopTranslation();
}

}  // namespace gui
