// The drag-and-drop test: two groups of character cells; a character dragged onto another cell
// moves there. Without a mouse the focused cell's character is picked up with Enter or Space
// (A on a controller), carried by moving the focus, and put down with Enter or Space on another
// cell under the same rules as a drop; Escape (B) or the focus leaving the cells puts it back.
#pragma once

#include <cstdint>

#include "client/Gui/Cursor.h"
#include "client/Gui/Window.h"

// The payload of a character drag, and also its cursor: the application draws the character
// at the mouse while it is the current cursor.
class CharDragData : public gui::DragData {
public:
    explicit CharDragData(char c) : Char(c) {}
    char Char;
};

class DragDropControl : public gui::Control {
public:
    DragDropControl(gui::CompositeControl* parent, char c);
    ~DragDropControl() override;
    char Char;
    // Its character is being dragged with the mouse.
    bool Dragging = false;
    // Its character is being carried with the keyboard or a controller (it keeps it meanwhile,
    // as a mouse drag's source does, and shows it on the focused cell instead).
    bool IsCarried() const { return carry_ != nullptr; }

protected:
    void OnDraw(const math::VEC2& origin) override;
    void OnMouseButton(const math::VEC2& p, int button, int action) override;
    void OnDragDrop(const math::VEC2& p, gui::Control* source,
                    const boost::shared_ptr<gui::DragData>& data) override;
    void OnDragFinished(bool dropped, gui::Control* target,
                        const boost::shared_ptr<gui::DragData>& data) override;
    // Also when the drag never began (the button came up before the press was handled).
    void OnCaptureLost() override { Dragging = false; }
    bool OnKeyDown(std::uint32_t key) override;
    void OnFocusLeave() override { KeepCarryWithFocus(); }
    void OnHide() override { KeepCarryWithFocus(); }
    void OnDisable() override { KeepCarryWithFocus(); }

private:
    // The cell among this one's siblings (itself included) whose character is being carried.
    DragDropControl* FindCarried() const;
    // A carry lasts while the focus is on a usable cell of its group; otherwise the character
    // goes back.
    void KeepCarryWithFocus();
    // Ends the carry as a drop on `target` or, without a target, as a cancelled drag: the same
    // handlers as for the mouse decide where the character ends up.
    void EndCarry(DragDropControl* target);

    // The payload of the carry while this cell's character is carried.
    boost::shared_ptr<gui::DragData> carry_;
};

class DragDropWindow : public gui::Window {
public:
    explicit DragDropWindow(const math::RECTF& rect);

protected:
    void OnRectChange() override;

private:
    DragDropControl* letterCells[16];
    DragDropControl* digitCells[16];
};
