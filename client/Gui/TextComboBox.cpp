// Text combo boxes: the first entry highlighted on opening, an entry chosen into the edit box.
#include "client/Gui/TextComboBox.h"

#include <algorithm>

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

void TextComboBox::OnListItemClick(List*, const math::VEC2&, unsigned index) {
    unsigned count = GetList()->GetStrings().GetCount();
    if (count == 0) return;
    Choose(std::min(index, count - 1));
    CloseList();
}

}  // namespace gui
