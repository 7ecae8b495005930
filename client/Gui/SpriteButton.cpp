// Sprite buttons: as push buttons, with an image in place of the caption.
#include "client/Gui/SpriteButton.h"

#include "client/Gfx2D/Canvas.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Style.h"

namespace gui {

SpriteButton::SpriteButton(CompositeControl* parent) : AbstractButton(parent, false) {}

void SpriteButton::OnDraw(const math::VEC2&) {
    float w = Rect.Width(), h = Rect.Height();
    BeginFace(6);
    float x = (w - ImageSize.x) / 2, y = (h - ImageSize.y) / 2;
    gfx2d::GetCanvas().DrawRect(math::RECTF(x, y, x + ImageSize.x, y + ImageSize.y), Frame);
    EndFace();
}

}  // namespace gui
