// The drag-and-drop test.
#include "demo/DragDropWindow.h"

#include <typeinfo>

#include "client/Gfx2D/Canvas.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Manager.h"
#include "client/Gui/Style.h"
#include "client/Res_d3d/Font.h"

DragDropControl::DragDropControl(gui::CompositeControl* parent, char c)
    : Control(parent, math::RECTF(), false), Char(c) {}

void DragDropControl::OnDraw(const math::VEC2&) {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    canvas.SetSprite(gui::GuiSprite);
    canvas.SetFont(gui::GuiFont);
    canvas.SetColor(gui::style::kWhite);
    canvas.DrawRect(LocalRect, gui::style::kSunken);
    if (Char != 0 && !Dragging) {
        canvas.SetColor(IsHovered() ? gui::style::kHover : gui::style::kWhite);
        std::string text(1, Char);
        canvas.DrawText_(
            LocalRect.Width() / 2, LocalRect.Height() / 2, text, 0, 1, gui::style::kTextSize,
            res::TEXT_MIDDLE | res::TEXT_CENTER | res::TEXT_SINGLE_LINE, gui::style::kNoWrap);
    }
}

void DragDropControl::OnMouseButton(const math::VEC2&, int button, int action) {
    if (button != 0 || action != 0 || Char == 0) return;
    StartDrag(boost::shared_ptr<gui::DragData>(new CharDragData(Char)));
    // The manager refuses a drag whose button is already up (a quick click): then nothing is
    // dragged and no OnDragFinished will come to end it.
    gui::Manager& manager = gui::Manager::Get();
    Dragging = manager.IsDragging() && manager.GetPressed() == this;
}

void DragDropControl::OnDragDrop(const math::VEC2&, gui::Control*,
                                 const boost::shared_ptr<gui::DragData>& data) {
    if (!data) return;
    const gui::DragData& payload = *data;  // the exact type decides, not a base class
    if (typeid(payload) == typeid(CharDragData))
        Char = static_cast<const CharDragData&>(payload).Char;
}

void DragDropControl::OnDragFinished(bool dropped, gui::Control* target,
                                     const boost::shared_ptr<gui::DragData>&) {
    Dragging = false;
    // Only another cell takes the character; a drop on anything else (the window's margin, a gap,
    // the title bar, another window) leaves it here.
    if (dropped && target != this && dynamic_cast<DragDropControl*>(target)) Char = 0;
}

DragDropWindow::DragDropWindow(const math::RECTF& rect) : Window(rect, "Test przeciągania") {
    for (int i = 0; i < 16; ++i)
        letterCells[i] = new DragDropControl(this, i < 8 ? static_cast<char>('A' + i) : 0);
    for (int i = 0; i < 16; ++i)
        digitCells[i] = new DragDropControl(this, i < 8 ? static_cast<char>('1' + i) : 0);
    OnRectChange();
}

void DragDropWindow::OnRectChange() {
    math::RECTF client;
    GetClientRect(client);
    float w = client.Width(), h = client.Height();
    float cw = (w - 56) / 8, ch = (h - 28) / 4;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 8; ++i) {
            DragDropControl* cell = i < 4 ? letterCells[4 * j + i] : digitCells[4 * j + i - 4];
            float left = 8 + static_cast<float>(i) * (cw + 4),
                  top = 8 + static_cast<float>(j) * (ch + 4);
            cell->SetRect(math::RECTF(left, top, left + cw, top + ch));
        }
    }
}
