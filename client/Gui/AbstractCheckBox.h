// A two- or three-state check box's logic: a click turns checked into unchecked and anything
// else (also the indeterminate state) into checked.
#pragma once

#include "client/Gui/AbstractButton.h"

namespace gui {

class AbstractCheckBox : public AbstractButton {
public:
    enum { kUnchecked = 0, kChecked = 1, kIndeterminate = 2 };

    explicit AbstractCheckBox(CompositeControl* parent) : AbstractButton(parent, true) {}

    void Click() override {
        Checked = Checked == kChecked ? kUnchecked : kChecked;
        OnClick(this);
    }

    int Checked = kUnchecked;
};

}  // namespace gui
