// A box that shows the selected item of any list, drawn by the list itself, with a drop-down
// button. Opening it lets the user move the list's own selection; the list's model holds the
// value.
#pragma once

#include "client/Gui/DropDownBox.h"

namespace gui {

class ListComboBox : public DropDownBox {
public:
    ListComboBox(CompositeControl* parent, List* list);

    void SetList(List* list) { AttachList(list); }
    List* GetList() const { return List_; }

protected:
    void OnDraw(const math::VEC2& origin) override;
    void OnMouseButton(const math::VEC2& p, int button, int action) override;
    // Opens scrolled to the selection.
    void PrepareList(List& list) override;
    Control* FocusAfterClose() override { return this; }
    void OnListEnter(List*) override { CloseList(); }
    void OnListItemClick(List* list, const math::VEC2& position, unsigned index) override;
};

}  // namespace gui
