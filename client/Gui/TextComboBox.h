// An edit box with a drop-down list of suggestions: choosing an entry copies its text into the
// edit box, and the user may also type freely. The list is a top-level pop-up owned by the
// combo box's creator; the combo box only shows and hides it.
#pragma once

#include <cstdint>

#include "client/Gui/CompositeControl.h"

namespace gui {

class AbstractButton;
class Edit;
class List;
class SpriteButton;
class StringList;

class TextComboBox : public CompositeControl {
public:
    static constexpr float kButtonWidth = 24;

    TextComboBox(CompositeControl* parent, StringList* list);
    ~TextComboBox() override;

    // Binds the list's Enter, Escape and item click to this box and hides it; the previous
    // list keeps its bindings.
    void SetList(StringList* list);
    // Opens the list under the box with its first entry highlighted.
    void DropDown();

    Edit* GetEdit() const { return Edit_; }
    SpriteButton* GetButton() const { return Button_; }
    StringList* GetList() const { return List_; }

protected:
    void OnDisable() override { CloseList(); }
    void OnHide() override { CloseList(); }
    void OnRectChange() override;
    bool OnKeyDown(std::uint32_t key) override;

private:
    void OnButtonClick(AbstractButton* button);
    void OnListEnter(List* list);
    void OnListEscape(List* list);
    void OnListItemClick(List* list, const math::VEC2& position, unsigned index);
    void Choose(unsigned index);
    void CloseList();

    Edit* Edit_;
    SpriteButton* Button_;
    StringList* List_ = nullptr;
};

}  // namespace gui
