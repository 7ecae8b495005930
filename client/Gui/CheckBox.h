// A check box with its text to the right.
#pragma once

#include <string>

#include "client/Gui/AbstractCheckBox.h"

namespace gui {

class CheckBox : public AbstractCheckBox {
public:
    CheckBox(CompositeControl* parent, const std::string& text);

    std::string Text;

protected:
    void OnDraw(const math::VEC2& origin) override;
};

// Shared by check boxes and radio buttons: the focus frame and the text beside the box.
void DrawBoxText(const Control& control, const std::string& text, bool hot);

}  // namespace gui
