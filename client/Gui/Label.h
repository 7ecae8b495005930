// Static text.
#pragma once

#include <string>

#include "client/Gui/Control.h"

namespace gui {

class Label : public Control {
public:
    Label(CompositeControl* parent, const std::string& text, unsigned flags);

    std::string Text;
    unsigned Flags;

protected:
    void OnDraw(const math::VEC2& origin) override;
};

}  // namespace gui
