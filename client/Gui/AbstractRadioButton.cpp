// Radio groups.
#include "client/Gui/AbstractRadioButton.h"

#include <algorithm>
#include <map>
#include <vector>

namespace gui {

namespace {

using Groups = std::map<int, std::vector<AbstractRadioButton*>>;

// Never destroyed: radio buttons may outlive the static objects of the program, since the GUI
// manager deletes the controls it still holds when the process exits.
Groups& Registry() {
    static Groups* groups = new Groups;
    return *groups;
}

}  // namespace

AbstractRadioButton::AbstractRadioButton(CompositeControl* parent, int group, bool checked)
    : AbstractButton(parent, true), Group(group), Checked(checked) {
    if (Checked) UncheckOthers();
    Registry()[Group].push_back(this);
}

AbstractRadioButton::~AbstractRadioButton() {
    Groups& registry = Registry();
    auto group = registry.find(Group);
    auto& members = group->second;
    members.erase(std::remove(members.begin(), members.end(), this), members.end());
    if (members.empty()) registry.erase(group);
}

void AbstractRadioButton::UncheckOthers() {
    auto group = Registry().find(Group);
    if (group == Registry().end()) return;
    // A copy: a handler may create or destroy radio buttons of the group.
    std::vector<AbstractRadioButton*> members = group->second;
    for (AbstractRadioButton* other : members) {
        if (other != this && other->Checked) {
            other->Checked = false;
            other->OnCheckedChange(other);
        }
    }
}

void AbstractRadioButton::Click() {
    if (!Checked) {
        UncheckOthers();
        Checked = true;
        OnCheckedChange(this);
    }
    OnClick(this);
}

}  // namespace gui
