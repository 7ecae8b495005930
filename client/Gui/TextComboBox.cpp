// Text combo boxes: the first entry highlighted on opening, an entry chosen into the edit box.
#include "client/Gui/TextComboBox.h"

#include "client/Gui/Edit.h"

namespace gui {

TextComboBox::TextComboBox(CompositeControl* parent, StringList* list)
    : DropDownBox(parent, false) {
    Edit_ = new Edit(this, false);
    SetList(list);
    OnRectChange();
}

void TextComboBox::OnRectChange() {
    DropDownBox::OnRectChange();
    Edit_->SetRect(math::RECTF(0, 0, Rect.Width() - kButtonWidth, Rect.Height()));
}

void TextComboBox::PrepareList(List&) {
    GetList()->GetStrings().SetSelected(0);
    GetList()->EnsureVisible(0);
}

Control* TextComboBox::FocusAfterClose() {
    return Edit_;
}

void TextComboBox::Choose(unsigned index) {
    const StringListModel& strings = GetList()->GetStrings();
    if (index < strings.GetCount()) Edit_->SetText(strings.GetItem(index));
}

void TextComboBox::OnListEnter(List*) {
    Choose(GetList()->GetStrings().GetSelected());
    CloseList();
}

// The click's own index is no entry when the button was released off the entries (on the list's
// scroll bar, above the list); the selection the press and the drag made is what the user sees
// highlighted, and below the last entry it is the last one.
void TextComboBox::OnListItemClick(List*, const math::VEC2&, unsigned) {
    const StringListModel& strings = GetList()->GetStrings();
    if (strings.GetCount() == 0) return;
    Choose(strings.GetSelected());
    CloseList();
}

}  // namespace gui
