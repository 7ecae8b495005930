// List combo boxes: the box with the chosen item, opening and closing the list.
#include "client/Gui/ListComboBox.h"

#include "client/Gfx2D/Canvas.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/List.h"
#include "client/Gui/Style.h"

namespace gui {

ListComboBox::ListComboBox(CompositeControl* parent, List* list) : DropDownBox(parent, true) {
    SetList(list);
    OnRectChange();
}

void ListComboBox::PrepareList(List& list) {
    if (IListModel* model = list.GetModel()) list.EnsureVisible(model->GetSelected());
}

void ListComboBox::OnMouseButton(const math::VEC2&, int button, int action) {
    if (button == 0 && action == 0) DropDown();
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
