// Check boxes: a sunken box with a check mark; silver when indeterminate.
#include "client/Gui/CheckBox.h"

#include "client/Gfx2D/Canvas.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Style.h"
#include "client/Res_d3d/Font.h"

namespace gui {

CheckBox::CheckBox(CompositeControl* parent, const std::string& text)
    : AbstractCheckBox(parent), Text(text) {}

// The text starts at x 24, clear of the 16-pixel box; the focus frame starts at x 20 and runs to
// the control's full width.
void DrawBoxText(const Control& control, const std::string& text, bool hot) {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    float w = control.GetRect().Width(), cy = control.GetRect().Height() / 2;
    if (control.IsFocused()) {
        canvas.SetColor(style::kWhite);
        canvas.DrawRect(math::RECTF(20, 0, w, cy + 8), style::kFocusFrame);
    }
    canvas.SetColor(hot ? style::kHover : style::kWhite);
    canvas.SetFont(GuiFont);
    // The text is centred on (cy + 8) / 2, the middle of the focus frame; at height 20, cy is 10
    // and the text centres at 9 within 0..18.
    canvas.DrawText_(24, (cy + 8) / 2, text, 0, static_cast<unsigned>(text.size()),
                     style::kTextSize, res::TEXT_SINGLE_LINE | res::TEXT_LEFT | res::TEXT_MIDDLE,
                     w - 24);
}

void CheckBox::OnDraw(const math::VEC2&) {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    float cy = Rect.Height() / 2;
    canvas.SetSprite(GuiSprite);
    // Grey wins when disabled or pressed, even over the indeterminate silver; otherwise white.
    std::uint32_t box = !RealEnabled || Pressed     ? style::kGrey
                        : Checked == kIndeterminate ? style::kSilver
                                                    : style::kWhite;
    canvas.SetColor(box);
    // A 16x16 box centred vertically on cy.
    canvas.DrawRect(math::RECTF(0, cy - 8, 16, cy + 8), style::kSunken);
    if (Checked == kChecked) {
        canvas.SetColor(IsHot() ? style::kHover : style::kWhite);
        // The check mark is 8x8, inset 4 pixels inside the box.
        canvas.DrawRect(math::RECTF(4, cy - 4, 12, cy + 4), style::kCheckMark);
    }
    DrawBoxText(*this, Text, IsHot());
}

}  // namespace gui
