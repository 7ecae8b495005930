// A radio button's logic: buttons with the same group number, anywhere in the program, check
// one another off. The groups live in one registry for the whole process.
#pragma once

#include "client/Gui/AbstractButton.h"
#include "client/Gui/Delegate.h"

namespace gui {

class AbstractRadioButton : public AbstractButton {
public:
    // Checked on construction unchecks the others of the group (they hear of it; this one not).
    AbstractRadioButton(CompositeControl* parent, int group, bool checked);
    // Leaves the group without checking another.
    ~AbstractRadioButton() override;

    // Checks this button (the others of the group go off first), then OnClick in every case.
    void Click() override;

    int GetGroup() const { return Group; }
    bool IsChecked() const { return Checked; }
    Delegate<void(AbstractRadioButton*)> OnCheckedChange;

protected:
    void UncheckOthers();

    int Group;
    bool Checked;
};

}  // namespace gui
