// Radio groups.
#include "client/Gui/AbstractRadioButton.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace gui {

namespace {

using Groups = std::map<int, std::vector<AbstractRadioButton*>>;

// Made with the first radio button, gone with the last.
std::unique_ptr<Groups>& Registry() {
    static std::unique_ptr<Groups> groups;
    return groups;
}

}  // namespace

AbstractRadioButton::AbstractRadioButton(CompositeControl* parent, int group, bool checked)
    : AbstractButton(parent, true), Group(group), Checked(checked) {
    auto& registry = Registry();
    if (!registry) registry = std::make_unique<Groups>();
    if (Checked) UncheckOthers();
    (*registry)[Group].push_back(this);
}

AbstractRadioButton::~AbstractRadioButton() {
    auto& registry = Registry();
    auto group = registry->find(Group);
    auto& members = group->second;
    members.erase(std::remove(members.begin(), members.end(), this), members.end());
    if (members.empty()) registry->erase(group);
    if (registry->empty()) registry.reset();
}

void AbstractRadioButton::UncheckOthers() {
    auto group = Registry()->find(Group);
    if (group == Registry()->end()) return;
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
