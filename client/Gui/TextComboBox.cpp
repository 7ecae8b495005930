// Text combo boxes: opening the suggestions, choosing one, closing.
#include "client/Gui/TextComboBox.h"

#include "client/Gui/DropDown.h"
#include "client/Gui/Edit.h"
#include "client/Gui/SpriteButton.h"
#include "client/Gui/StringList.h"
#include "client/Gui/Style.h"
#include "platform/WindowSystem.h"

namespace gui {

TextComboBox::TextComboBox(CompositeControl* parent, StringList* list)
    : CompositeControl(parent, math::RECTF(), false) {
    Edit_ = new Edit(this, false);
    Button_ = new SpriteButton(this);
    Button_->ImageSize = math::VEC2(8, 8);
    Button_->Frame = style::kArrowDown;
    Button_->OnClick.Bind(this, &TextComboBox::OnButtonClick);
    SetList(list);
    OnRectChange();
}

TextComboBox::~TextComboBox() {
    dropdown::Detach(List_, this);
}

void TextComboBox::SetList(StringList* list) {
    if (list == List_) return;
    List_ = list;
    if (!list) return;
    list->OnEnterKey.Bind(this, &TextComboBox::OnListEnter);
    list->OnEscapeKey.Bind(this, &TextComboBox::OnListEscape);
    list->OnItemClick.Bind(this, &TextComboBox::OnListItemClick);
    dropdown::Attach(*list);
}

void TextComboBox::OnRectChange() {
    float w = Rect.Width(), h = Rect.Height();
    Edit_->SetRect(math::RECTF(0, 0, w - kButtonWidth, h));
    Button_->SetRect(math::RECTF(w - kButtonWidth, 0, w, h));
}

void TextComboBox::DropDown() {
    if (!List_) return;
    List_->GetStrings().SetSelected(0);
    List_->EnsureVisible(0);
    dropdown::Open(*List_, *this);
}

void TextComboBox::CloseList() {
    if (List_) dropdown::Close(*List_, Edit_);
}

bool TextComboBox::OnKeyDown(std::uint32_t key) {
    if (key == platform::VK_DOWN) {
        DropDown();
        return true;
    }
    return Control::OnKeyDown(key);
}

void TextComboBox::OnButtonClick(AbstractButton*) {
    DropDown();
}

void TextComboBox::Choose(unsigned index) {
    const StringListModel& strings = List_->GetStrings();
    if (index < strings.GetCount()) Edit_->SetText(strings.GetItem(index));
}

void TextComboBox::OnListEnter(List*) {
    Choose(List_->GetStrings().GetSelected());
    CloseList();
}

void TextComboBox::OnListEscape(List*) {
    CloseList();
}

void TextComboBox::OnListItemClick(List*, const math::VEC2&, unsigned index) {
    unsigned count = List_->GetStrings().GetCount();
    if (count == 0) return;
    Choose(std::min(index, count - 1));
    CloseList();
}

}  // namespace gui
