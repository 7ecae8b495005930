// Hints: tokens a control hands to the manager to show while it is hovered. A popup hint is
// drawn by the manager near the mouse after a short delay; any other hint is only announced.
#pragma once

#include "Common/Math.h"

namespace gui {

class Hint {
public:
    virtual ~Hint() = default;
};

class PopupHint : public Hint {
public:
    // Draws the hint anchored at `position` (screen coordinates).
    virtual void Draw(const math::VEC2& position) = 0;
};

}  // namespace gui
