// The menu button.
#include "demo/MenuButton.h"

#include "client/Gfx2D/Canvas.h"
#include "client/Gfx2D/Sprite.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Manager.h"

// The control has no parent. The sprite is looked up once, here.
MenuButton::MenuButton(const math::RECTF& rect)
    : Control(nullptr, rect, false),
      sprite(gfx2d::GetSpriteRepository().MustGetSprite("MenuButton")) {
    SetCursor(gui::StandardCursors[gui::Hand]);
}

void MenuButton::OnDraw(const math::VEC2&) {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    canvas.SetSprite(sprite);
    canvas.SetColor(0xFFFFFFFF);
    // Sprite element 1 is drawn while hovered, element 0 otherwise.
    canvas.DrawRect(LocalRect, IsHovered() ? 1 : 0);
}

// Hits only inside the circle centred in the rect, with a radius of half its height. In a 40 by 40
// rect, the point (35, 35) gives 15² + 15² = 450 > 400, so it misses.
bool MenuButton::ContainsPoint(const math::VEC2& p) {
    float cx = LocalRect.Width() / 2, cy = LocalRect.Height() / 2, r = LocalRect.Height() / 2;
    float dx = p.x - cx, dy = p.y - cy;
    return dx * dx + dy * dy <= r * r;
}

void MenuButton::OnMouseButton(const math::VEC2&, int button, int action) {
    // Only button 0 with action 0 raises OnClick.
    if (button == 0 && action == 0) OnClick(this);
}
