// A radio button with its text to the right.
#pragma once

#include <string>

#include "client/Gui/AbstractRadioButton.h"

namespace gui {

class RadioButton : public AbstractRadioButton {
public:
    RadioButton(CompositeControl* parent, const std::string& text, int group, bool checked);

    std::string Text;

protected:
    void OnDraw(const math::VEC2& origin) override;
};

}  // namespace gui
