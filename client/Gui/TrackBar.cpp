// Track bar drawing.
#include "client/Gui/TrackBar.h"

#include "client/Gfx2D/Canvas.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Style.h"

namespace gui {

float TrackBar::GetThumbSize() const {
    // The thumb is 5/14 of the bar's thickness: a horizontal bar 28 high gets a 10-unit thumb.
    return (IsHorizontal() ? Rect.Height() : Rect.Width()) * 5 / 14;
}

void TrackBar::OnDraw(const math::VEC2&) {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    float w = Rect.Width(), h = Rect.Height();
    canvas.SetSprite(GuiSprite);
    canvas.SetColor(RealEnabled ? style::kWhite : style::kGrey);
    if (IsHorizontal()) {
        // The track is a 4-unit band centred across the bar's thickness, and the thumb is drawn
        // wherever GetThumbRect places it.
        canvas.DrawRect(math::RECTF(0, h / 2 - 2, w, h / 2 + 2), style::kHorizontalTrack);
        canvas.DrawRect(GetThumbRect(), style::kHorizontalThumb);
    } else {
        canvas.DrawRect(math::RECTF(w / 2 - 2, 0, w / 2 + 2, h), style::kVerticalTrack);
        canvas.DrawRect(GetThumbRect(), style::kVerticalThumb);
    }
    // The focus frame covers the whole control and is always white, even when the bar is disabled.
    if (IsFocused()) {
        canvas.SetColor(style::kWhite);
        canvas.DrawRect(math::RECTF(0, 0, w, h), style::kFocusFrame);
    }
}

}  // namespace gui
