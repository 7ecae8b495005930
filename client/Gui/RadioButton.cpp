// Radio buttons: a circle, with a dot when checked.
#include "client/Gui/RadioButton.h"

#include "client/Gfx2D/Canvas.h"
#include "client/Gui/CheckBox.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Style.h"

namespace gui {

// The group and initial check state go to AbstractRadioButton.
RadioButton::RadioButton(CompositeControl* parent, const std::string& text, int group, bool checked)
    : AbstractRadioButton(parent, group, checked), Text(text) {}

// Draws a 16x16 circle at the left, centred vertically. It is grey while disabled or pressed. The
// dot takes the hover colour when the button is hot, as does the text.
void RadioButton::OnDraw(const math::VEC2&) {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    float cy = Rect.Height() / 2;
    math::RECTF circle(0, cy - 8, 16, cy + 8);
    canvas.SetSprite(GuiSprite);
    canvas.SetColor(!RealEnabled || Pressed ? style::kGrey : style::kWhite);
    canvas.DrawRect(circle, style::kRadioCircle);
    if (Checked) {
        canvas.SetColor(IsHot() ? style::kHover : style::kWhite);
        canvas.DrawRect(circle, style::kDot);
    }
    DrawBoxText(*this, Text, IsHot());
}

}  // namespace gui
