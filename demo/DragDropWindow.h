// The drag-and-drop test: two groups of character cells; a character dragged onto another cell
// moves there.
#pragma once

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
    char Char;
    bool Dragging = false;

protected:
    void OnDraw(const math::VEC2& origin) override;
    void OnMouseButton(const math::VEC2& p, int button, int action) override;
    void OnDragDrop(const math::VEC2& p, gui::Control* source,
                    const boost::shared_ptr<gui::DragData>& data) override;
    void OnDragFinished(bool dropped, gui::Control* target,
                        const boost::shared_ptr<gui::DragData>& data) override;
    // Also when the drag never began (the button came up before the press was handled).
    void OnCaptureLost() override { Dragging = false; }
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
