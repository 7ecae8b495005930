// Sprite buttons: as push buttons, with an image in place of the caption.
#include "client/Gui/SpriteButton.h"

#include "client/Gfx2D/Canvas.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Style.h"

namespace gui {

SpriteButton::SpriteButton(CompositeControl* parent) : AbstractButton(parent, false) {}

void SpriteButton::OnDraw(const math::VEC2&) {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    float w = Rect.Width(), h = Rect.Height();
    canvas.SetSprite(GuiSprite);
    canvas.SetColor(RealEnabled ? style::kWhite : style::kGrey);
    canvas.DrawRect(math::RECTF(0, 0, w, h), Pressed ? style::kSunken : style::kRaised);
    if (IsFocused()) {
        canvas.SetColor(style::kWhite);
        canvas.DrawRect(math::RECTF(6, 6, w - 6, h - 6), style::kFocusFrame);
    }
    if (Pressed) canvas.PushTranslation(2, 2);
    canvas.SetColor(IsHot() ? style::kHover : style::kWhite);
    float x = (w - ImageSize.x) / 2, y = (h - ImageSize.y) / 2;
    canvas.DrawRect(math::RECTF(x, y, x + ImageSize.x, y + ImageSize.y), Frame);
    if (Pressed) canvas.PopTranslation();
}

}  // namespace gui
