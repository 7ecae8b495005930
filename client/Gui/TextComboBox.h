// An edit box with a drop-down list of suggestions: choosing an entry copies its text into the
// edit box, and the user may also type freely.
#pragma once

#include "client/Gui/DropDownBox.h"
#include "client/Gui/StringList.h"

namespace gui {

class Edit;

class TextComboBox : public DropDownBox {
public:
    TextComboBox(CompositeControl* parent, StringList* list);

    void SetList(StringList* list) { AttachList(list); }
    StringList* GetList() const { return static_cast<StringList*>(List_); }
    Edit* GetEdit() const { return Edit_; }

protected:
    void OnRectChange() override;
    // Opening always highlights the first entry, whatever the edit box holds.
    void PrepareList(List& list) override;
    Control* FocusAfterClose() override;
    void OnListEnter(List* list) override;
    void OnListItemClick(List* list, const math::VEC2& position, unsigned index) override;

private:
    void Choose(unsigned index);

    Edit* Edit_;
};

}  // namespace gui
