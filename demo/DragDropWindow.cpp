// The drag-and-drop test.
#include "demo/DragDropWindow.h"

#include <typeinfo>

#include "client/Gfx2D/Canvas.h"
#include "client/Gui/CompositeControl.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Manager.h"
#include "client/Gui/Style.h"
#include "client/Res_d3d/Font.h"
#include "platform/WindowSystem.h"

DragDropControl::DragDropControl(gui::CompositeControl* parent, char c)
    : Control(parent, math::RECTF(), true), Char(c) {}

DragDropControl::~DragDropControl() {
    // The focus goes with this cell, and no OnFocusLeave tells the group: a character carried
    // to it goes back now. Not while the whole group goes (the parent has left the live set
    // then, and siblings before this one are gone).
    if (IsFocused() && Parent && gui::Manager::Get().IsAlive(Parent))
        if (DragDropControl* carried = FindCarried(); carried && carried != this)
            carried->EndCarry(nullptr);
}

void DragDropControl::OnDraw(const math::VEC2&) {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    canvas.SetSprite(gui::GuiSprite);
    canvas.SetFont(gui::GuiFont);
    canvas.SetColor(gui::style::kWhite);
    canvas.DrawRect(LocalRect, gui::style::kSunken);
    char shown = Dragging || IsCarried() ? 0 : Char;
    bool carriedHere = false;
    if (IsFocused()) {
        canvas.DrawRect(math::RECTF(2, 2, LocalRect.right - 2, LocalRect.bottom - 2),
                        gui::style::kFocusFrame);
        // A carried character shows where it would go: on the focused cell, over whatever
        // that cell holds now.
        if (DragDropControl* carried = FindCarried()) {
            shown = static_cast<const CharDragData&>(*carried->carry_).Char;
            carriedHere = true;
        }
    }
    if (shown != 0) {
        canvas.SetColor(carriedHere || IsHovered() ? gui::style::kHover : gui::style::kWhite);
        std::string text(1, shown);
        canvas.DrawText_(
            LocalRect.Width() / 2, LocalRect.Height() / 2, text, 0, 1, gui::style::kTextSize,
            res::TEXT_MIDDLE | res::TEXT_CENTER | res::TEXT_SINGLE_LINE, gui::style::kNoWrap);
    }
}

void DragDropControl::OnMouseButton(const math::VEC2&, int button, int action) {
    // The mouse takes over: a character carried meanwhile goes back first, so that the mouse
    // never moves one that is also being carried.
    if (action == 0 || action == 2)
        if (DragDropControl* carried = FindCarried()) carried->EndCarry(nullptr);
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

bool DragDropControl::OnKeyDown(std::uint32_t key) {
    if (key == platform::VK_RETURN || key == platform::VK_SPACE) {
        if (DragDropControl* carried = FindCarried()) {
            carried->EndCarry(this);
            return true;
        }
        // Not while the mouse drags something: one character moves at a time.
        if (Char == 0 || gui::Manager::Get().IsDragging()) return false;
        carry_.reset(new CharDragData(Char));
        return true;
    }
    if (key == platform::VK_ESCAPE) {
        DragDropControl* carried = FindCarried();
        if (!carried) return false;
        carried->EndCarry(nullptr);
        return true;
    }
    return Control::OnKeyDown(key);
}

void DragDropControl::KeepCarryWithFocus() {
    DragDropControl* carried = FindCarried();
    if (!carried) return;
    auto* cell = dynamic_cast<DragDropControl*>(gui::Manager::Get().GetFocus());
    bool usable = cell && cell->GetParent() == GetParent() && cell->RealVisible &&
                  cell->RealEnabled && carried->RealVisible && carried->RealEnabled;
    if (!usable) carried->EndCarry(nullptr);
}

DragDropControl* DragDropControl::FindCarried() const {
    if (!Parent) return IsCarried() ? const_cast<DragDropControl*>(this) : nullptr;
    for (gui::Control* c : Parent->GetChildren())
        if (auto* cell = dynamic_cast<DragDropControl*>(c); cell && cell->IsCarried()) return cell;
    return nullptr;
}

void DragDropControl::EndCarry(DragDropControl* target) {
    boost::shared_ptr<gui::DragData> data;
    data.swap(carry_);
    if (target)
        target->OnDragDrop(
            math::VEC2(target->LocalRect.Width() / 2, target->LocalRect.Height() / 2), this, data);
    OnDragFinished(target != nullptr, target, data);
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
