// A box that shows the selected item of any list, drawn by the list itself, with a drop-down
// button. Opening it lets the user move the list's own selection; the list's model holds the
// value. The list is a top-level pop-up owned by the combo box's creator.
#pragma once

#include <cstdint>

#include "client/Gui/CompositeControl.h"

namespace gui {

class AbstractButton;
class List;
class SpriteButton;

class ListComboBox : public CompositeControl {
public:
    static constexpr float kButtonWidth = 24;

    ListComboBox(CompositeControl* parent, List* list);
    ~ListComboBox() override;

    // Binds the list's Enter, Escape and item click to this box and hides it; the previous
    // list keeps its bindings.
    void SetList(List* list);
    // Opens the list under the box, scrolled to its selection.
    void DropDown();

    SpriteButton* GetButton() const { return Button_; }
    List* GetList() const { return List_; }

protected:
    void OnDraw(const math::VEC2& origin) override;
    void OnDisable() override { CloseList(); }
    void OnHide() override { CloseList(); }
    void OnRectChange() override;
    void OnMouseButton(const math::VEC2& p, int button, int action) override;
    bool OnKeyDown(std::uint32_t key) override;

private:
    void OnButtonClick(AbstractButton* button);
    void OnListEnter(List* list);
    void OnListEscape(List* list);
    void OnListItemClick(List* list, const math::VEC2& position, unsigned index);
    void CloseList();

    SpriteButton* Button_;
    List* List_ = nullptr;
};

}  // namespace gui
