// The stock slider: a thin track across the middle and a thumb as long as 5/14 of the bar's
// thickness, in the GUI sprite.
#pragma once

#include "client/Gui/AbstractTrackBar.h"

namespace gui {

class TrackBar : public AbstractTrackBar {
public:
    explicit TrackBar(CompositeControl* parent, bool isFloat = true)
        : AbstractTrackBar(parent, isFloat) {}

    float GetThumbSize() const override;

protected:
    void OnDraw(const math::VEC2& origin) override;
};

}  // namespace gui
