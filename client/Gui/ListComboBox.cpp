// List combo boxes: the box with the chosen item, opening and closing the list.
#include "client/Gui/ListComboBox.h"

#include "client/Gfx2D/Canvas.h"
#include "client/Gui/DropDown.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/List.h"
#include "client/Gui/SpriteButton.h"
#include "client/Gui/Style.h"
#include "platform/WindowSystem.h"

namespace gui {

ListComboBox::ListComboBox(CompositeControl* parent, List* list)
    : CompositeControl(parent, math::RECTF(), true) {
    Button_ = new SpriteButton(this);
    Button_->ImageSize = math::VEC2(8, 8);
    Button_->Frame = style::kArrowDown;
    Button_->OnClick.Bind(this, &ListComboBox::OnButtonClick);
    SetList(list);
    OnRectChange();
}

ListComboBox::~ListComboBox() {
    dropdown::Detach(List_, this);
}

void ListComboBox::SetList(List* list) {
    if (list == List_) return;
    List_ = list;
    if (!list) return;
    list->OnEnterKey.Bind(this, &ListComboBox::OnListEnter);
    list->OnEscapeKey.Bind(this, &ListComboBox::OnListEscape);
    list->OnItemClick.Bind(this, &ListComboBox::OnListItemClick);
    dropdown::Attach(*list);
}

void ListComboBox::OnRectChange() {
    float w = Rect.Width(), h = Rect.Height();
    Button_->SetRect(math::RECTF(w - kButtonWidth, 0, w, h));
}

void ListComboBox::DropDown() {
    if (!List_) return;
    if (IListModel* model = List_->GetModel()) List_->EnsureVisible(model->GetSelected());
    dropdown::Open(*List_, *this);
}

void ListComboBox::CloseList() {
    if (List_) dropdown::Close(*List_, this);
}

void ListComboBox::OnMouseButton(const math::VEC2&, int button, int action) {
    if (button == 0 && action == 0) DropDown();
}

bool ListComboBox::OnKeyDown(std::uint32_t key) {
    if (key == platform::VK_DOWN) {
        DropDown();
        return true;
    }
    return Control::OnKeyDown(key);
}

void ListComboBox::OnButtonClick(AbstractButton*) {
    DropDown();
}

void ListComboBox::OnListEnter(List*) {
    CloseList();
}

void ListComboBox::OnListEscape(List*) {
    CloseList();
}

void ListComboBox::OnListItemClick(List*, const math::VEC2&, unsigned) {
    IListModel* model = List_->GetModel();
    if (model && model->GetCount() > 0) CloseList();
}

void ListComboBox::OnDraw(const math::VEC2&) {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    float w = Rect.Width(), h = Rect.Height();
    canvas.SetSprite(GuiSprite);
    canvas.SetColor(RealEnabled ? style::kWhite : style::kGrey);
    canvas.DrawRect(math::RECTF(0, 0, w - kButtonWidth, h), style::kSunken);
    math::RECTF inset(2, 2, w - kButtonWidth - 2, h - 2);
    IListModel* model = List_ ? List_->GetModel() : nullptr;
    if (model && model->GetSelected() < model->GetCount()) {
        // A long item stops at the box instead of running under the button.
        canvas.PushClip(inset);
        List_->DrawItem(inset, model->GetSelected());
        canvas.PopClip();
        canvas.SetSprite(GuiSprite);  // the list may have drawn with other resources
    }
    if (IsFocused()) {
        canvas.SetColor(style::kWhite);
        canvas.DrawRect(inset, style::kFocusFrame);
    }
}

}  // namespace gui
