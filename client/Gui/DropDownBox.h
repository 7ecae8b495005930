// What both combo boxes are made of: a drop-down button at the right end and a list shown as a
// pop-up under the box. The list is a top-level control owned by the box's creator; the box
// binds the list's Enter, Escape and item click, shows it and hides it again.
#pragma once

#include <cstdint>

#include "client/Gui/CompositeControl.h"

namespace gui {

class AbstractButton;
class List;
class SpriteButton;

class DropDownBox : public CompositeControl {
public:
    static constexpr float kButtonWidth = 24;

    // Unbinds the list when it still lives: the box goes before the list its creator owns.
    ~DropDownBox() override;

    // Opens the list under the box (above it when there is no room below) with the keyboard
    // focus. Without a list nothing happens.
    void DropDown();
    SpriteButton* GetButton() const { return Button_; }

protected:
    DropDownBox(CompositeControl* parent, bool focusable);

    // Binds the list and hides it in the pop-up layer; the previous list keeps its bindings.
    void AttachList(List* list);
    // Hides the list and hands the focus to FocusAfterClose (refused while that is hidden or
    // disabled).
    void CloseList();

    // Sets the list's selection and scroll before it opens.
    virtual void PrepareList(List& list) = 0;
    virtual Control* FocusAfterClose() = 0;
    virtual void OnListEnter(List* list) = 0;
    virtual void OnListEscape(List* /*list*/) { CloseList(); }
    virtual void OnListItemClick(List* list, const math::VEC2& position, unsigned index) = 0;

    void OnDisable() override { CloseList(); }
    void OnHide() override { CloseList(); }
    void OnRectChange() override;
    bool OnKeyDown(std::uint32_t key) override;
    // A opens the list, as Down does.
    bool OnPadButton(std::uint32_t button) override;

    List* List_ = nullptr;

private:
    void OnButtonClick(AbstractButton*) { DropDown(); }

    SpriteButton* Button_;
};

}  // namespace gui
