// The stock scroll bar: square buttons with arrows, a raised thumb at least 10 long, in the GUI
// sprite.
#pragma once

#include "client/Gui/AbstractScrollBar.h"

namespace gui {

class ScrollBar : public AbstractScrollBar {
public:
    explicit ScrollBar(CompositeControl* parent, bool focusable = false)
        : AbstractScrollBar(parent, focusable) {}

    float GetButtonSize() const override;
    float GetMinThumbSize() const override { return 10; }
    float GetMaxThumbSize() const override { return 10000000; }

protected:
    void OnDraw(const math::VEC2& origin) override;
};

}  // namespace gui
