// A push button with a text caption.
#pragma once

#include <string>

#include "client/Gui/AbstractButton.h"

namespace gui {

class Button : public AbstractButton {
public:
    Button(CompositeControl* parent, const std::string& text, bool focusable);

    void Click() override { OnClick(this); }

    std::string Text;

protected:
    void OnDraw(const math::VEC2& origin) override;
};

}  // namespace gui
