// The data behind a list view: how many items there are and which one is selected. The
// selection lives in the model, so the owner and several views can change it; a view reports
// only the changes its user makes.
#pragma once

#include <string>
#include <vector>

#include "client/Gui/Control.h"

namespace gui {

class IListModel {
public:
    virtual unsigned GetCount() const = 0;
    // The selected index; any value >= GetCount() (kNone by convention) means none.
    virtual unsigned GetSelected() const = 0;
    // Stores the selection and does nothing else.
    virtual void SetSelected(unsigned index) = 0;

protected:
    // Models are owned through their concrete types, never deleted through this interface.
    ~IListModel() = default;
};

// A model whose items have a type the views that draw them know.
template <class Item>
class ListModel : public IListModel {
public:
    virtual const Item& GetItem(unsigned index) const = 0;

protected:
    ~ListModel() = default;
};

// Strings the owner edits directly; after a change the owner lays the list out again.
class StringListModel final : public ListModel<std::string> {
public:
    unsigned GetCount() const override { return static_cast<unsigned>(Items.size()); }
    const std::string& GetItem(unsigned index) const override { return Items.at(index); }
    unsigned GetSelected() const override { return Selected; }
    void SetSelected(unsigned index) override { Selected = index; }

    std::vector<std::string> Items;
    unsigned Selected = kNone;
};

}  // namespace gui
