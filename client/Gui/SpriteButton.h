// A push button that shows a sprite element (an arrow, an icon) instead of text.
#pragma once

#include <cstdint>

#include "client/Gui/AbstractButton.h"

namespace gui {

class SpriteButton : public AbstractButton {
public:
    explicit SpriteButton(CompositeControl* parent);

    void Click() override { OnClick(this); }

    std::uint32_t Frame = 0;  // element code of the GUI sprite
    math::VEC2 ImageSize;     // drawn centred

protected:
    void OnDraw(const math::VEC2& origin) override;
};

}  // namespace gui
