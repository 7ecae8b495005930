// The disc in the top-left corner that opens the main menu. Only the disc is the button: clicks
// in its square corners fall through to what lies below.
#pragma once

#include "client/Gui/Control.h"
#include "client/Gui/Delegate.h"

namespace gfx2d {
class Sprite;
}

class MenuButton : public gui::Control {
public:
    explicit MenuButton(const math::RECTF& rect);

    Delegate<void(MenuButton*)> OnClick;

protected:
    void OnDraw(const math::VEC2& origin) override;
    bool ContainsPoint(const math::VEC2& point) override;
    // Reacts on the press, not on the release.
    void OnMouseButton(const math::VEC2& point, int button, int action) override;

private:
    gfx2d::Sprite* sprite;
};
