// Drop-down boxes: the button, binding the list, opening and closing it.
#include "client/Gui/DropDownBox.h"

#include "client/Gui/List.h"
#include "client/Gui/Manager.h"
#include "client/Gui/SpriteButton.h"
#include "client/Gui/Style.h"
#include "platform/WindowSystem.h"

namespace gui {

DropDownBox::DropDownBox(CompositeControl* parent, bool focusable)
    : CompositeControl(parent, math::RECTF(), focusable) {
    // Created with the box as parent, so the box owns and deletes it.
    Button_ = new SpriteButton(this);
    Button_->ImageSize = math::VEC2(8, 8);
    Button_->Frame = style::kArrowDown;
    Button_->OnClick.Bind(this, &DropDownBox::OnButtonClick);
}

DropDownBox::~DropDownBox() {
    // A list that is gone or already deleted needs no unbinding.
    if (!List_ || !Manager::Get().IsAlive(List_)) return;
    if (List_->OnEnterKey.GetObject() == this) List_->OnEnterKey.Clear();
    if (List_->OnEscapeKey.GetObject() == this) List_->OnEscapeKey.Clear();
    if (List_->OnItemClick.GetObject() == this) List_->OnItemClick.Clear();
}

void DropDownBox::AttachList(List* list) {
    // The same list is not bound twice; a replaced list keeps its bindings to this box.
    if (list == List_) return;
    List_ = list;
    if (!list) return;
    list->OnEnterKey.Bind(this, &DropDownBox::OnListEnter);
    list->OnEscapeKey.Bind(this, &DropDownBox::OnListEscape);
    list->OnItemClick.Bind(this, &DropDownBox::OnListItemClick);
    Manager& manager = Manager::Get();
    // Hidden until DropDown opens it.
    list->SetVisible(false);
    manager.UpdateHover();
    // Only a top-level list moves to the popup layer; a list with a parent stays among its
    // siblings.
    if (!list->GetParent()) manager.MoveToPopupLayer(list);
}

void DropDownBox::DropDown() {
    if (!List_) return;
    // Selection and scroll are set before the list is measured and placed.
    PrepareList(*List_);
    Manager& manager = Manager::Get();
    float h = Rect.Height();
    math::VEC2 corner = ClientToScreen() + math::VEC2(0, h);
    math::VEC2 size(List_->GetRect().Width(), List_->GetRect().Height());
    math::VEC2 q = manager.PlacePopup(corner, size);
    // Flipped up from the bottom corner, the list would cover the box it belongs to: it goes
    // above the box instead, when there is room.
    float above = corner.y - h - size.y;
    // Example: the box at y 280 with height 20 gives corner.y 300; with a 100-high list, above is
    // 180, used when PlacePopup moved the list upward.
    if (q.y < corner.y && above >= 0) q.y = above;
    List_->SetRect(math::RECTF(q.x, q.y, q.x + size.x, q.y + size.y));
    // Laid out at its new rectangle before it is shown.
    List_->UpdateLayout();
    List_->SetVisible(true);
    manager.UpdateHover();
    // Focused so that Enter and Escape reach the list and, through its bindings, this box.
    manager.SetFocus(List_);
}

void DropDownBox::CloseList() {
    if (!List_) return;
    Manager& manager = Manager::Get();
    List_->SetVisible(false);
    manager.UpdateHover();
    // With no control from FocusAfterClose the focus is not moved.
    if (Control* focus = FocusAfterClose()) manager.SetFocus(focus);
}

void DropDownBox::OnRectChange() {
    float w = Rect.Width(), h = Rect.Height();
    // The button fills the rightmost kButtonWidth pixels at full height: a 150x22 box puts it at
    // (126, 0, 150, 22).
    Button_->SetRect(math::RECTF(w - kButtonWidth, 0, w, h));
}

bool DropDownBox::OnKeyDown(std::uint32_t key) {
    if (key == platform::VK_DOWN) {
        DropDown();
        return true;
    }
    // Other keys go to Tab navigation.
    return Control::OnKeyDown(key);
}

bool DropDownBox::OnPadButton(std::uint32_t button) {
    // Only A is used; other pad buttons are left unhandled.
    if (button != platform::PAD_BUTTON_A) return false;
    DropDown();
    return true;
}

}  // namespace gui
