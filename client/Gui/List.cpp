// Lists: layout and scrolling, selection by mouse and keys, the delegates, drawing by passes.
#include "client/Gui/List.h"

#include <algorithm>
#include <cmath>

#include "client/Gfx2D/Canvas.h"
#include "client/Gui/Manager.h"
#include "client/Gui/ScrollBar.h"
#include "platform/WindowSystem.h"

namespace gui {

List::List(CompositeControl* parent) : CompositeControl(parent, math::RECTF(), true) {
    // The scroll bar is a child of the list, and its changes go through ClampScroll.
    ScrollBar_ = new ScrollBar(this);
    ScrollBar_->OnChange.Bind(this, &List::OnScrollBarChange);
}

// ---------------------------------------------------------------------------------------------
// [Layout and scrolling]

void List::UpdateLayout() {
    // The margin surrounds everything; the header spans the top, and the scroll bar runs down the
    // right below it.
    float m = GetMargin(), hh = GetHeaderHeight(), sw = GetScrollBarWidth();
    float ih = GetItemHeight();
    auto n = static_cast<float>(Count());
    math::RECTF r(m, m, Rect.Width() - m, Rect.Height() - m);
    ScrollBar_->SetRect(math::RECTF(r.right - sw, r.top + hh, r.right, r.bottom));
    ItemsRect = math::RECTF(r.left, r.top + hh, r.right - sw, r.bottom);
    HeaderRect = math::RECTF(r.left, r.top, r.right, r.top + hh);

    float barHeight = r.bottom - (r.top + hh);
    // A list not laid out yet has no bar to measure against: the thumb fills the track.
    ScrollBar_->PageCount = barHeight > 0 ? ih * n / barHeight : 1.0f;
    ScrollBar_->Min = 0;
    // How far the content can scroll: 320 - 160 = 160, never below 0.
    ScrollBar_->Max = std::max(ih * n - ItemsRect.Height(), 0.0f);
    ScrollBar_->SetValue(ScrollBar_->GetValue());
    // Wheel scrolling moves one item per Step.
    ScrollBar_->Step = ih;
    ClampScroll();
}

void List::ClampScroll() {
    // The view's top may go no further than the content height less the visible height.
    float limit = GetItemHeight() * static_cast<float>(Count()) - ItemsRect.Height();
    if (ScrollBar_->GetValue() < 0) ScrollBar_->SetValue(0);
    if (ScrollBar_->GetValue() > limit) ScrollBar_->SetValue(limit);
}

void List::OnScrollBarChange(AbstractScrollBar*) {
    ClampScroll();
}

// Scrolls just far enough: the bottom test comes first, so the top test wins when an item is
// taller than the view. With ih 16, a 160 view and index 20, the value becomes 336 - 160 = 176.
void List::EnsureVisible(unsigned index) {
    unsigned n = Count();
    if (n > 0) {
        float ih = GetItemHeight();
        index = std::min(index, n - 1);
        float top = ih * static_cast<float>(index);
        float bottom = ih * static_cast<float>(index + 1) - ItemsRect.Height();
        if (ScrollBar_->GetValue() < bottom) ScrollBar_->SetValue(bottom);
        if (top < ScrollBar_->GetValue()) ScrollBar_->SetValue(top);
    }
    ClampScroll();
}

unsigned List::RowAt(float y) const {
    if (!Model) return kNone;
    float offset = y + ScrollBar_->GetValue();
    // GetItemHeight is not const, hence the cast.
    float ih = const_cast<List*>(this)->GetItemHeight();
    // A point above the top maps to row 0.
    if (offset < 0 || ih <= 0) return 0;
    double row = std::trunc(static_cast<double>(offset) / ih);
    // Rows are capped at kNone - 1 so a far position never reads as "none"; offset 50 with ih 16
    // gives row 3.
    return row >= kNone ? kNone - 1 : static_cast<unsigned>(row);
}

unsigned List::ItemAt(const math::VEC2& point) const {
    if (!ItemsRect.Contains(point)) return kNone;
    return RowAt(point.y - ItemsRect.top);
}

// ---------------------------------------------------------------------------------------------
// [Selection]

void List::ChangeSelection(unsigned index) {
    Model->SetSelected(index);
    EnsureVisible(index);
    // The model, then the scroll, then the delegate, so handlers see the new item already in view.
    OnSelectionChange(this);
}

void List::SelectAt(const math::VEC2& p) {
    unsigned n = Count();
    if (!Model || n == 0) return;
    // Below the last item the last one is selected.
    unsigned i = std::min(RowAt(p.y - ItemsRect.top), n - 1);
    // Reselecting the same item fires no delegate.
    if (i != Model->GetSelected()) ChangeSelection(i);
}

bool List::SelectByKey(std::uint32_t key) {
    using namespace platform;
    // Other keys return false, so OnKeyDown handles them; on an empty list navigation keys are
    // consumed without effect.
    if (key != VK_DOWN && key != VK_UP && key != VK_NEXT && key != VK_PRIOR && key != VK_HOME &&
        key != VK_END)
        return false;
    unsigned n = Count();
    if (!Model || n == 0) return true;
    unsigned s = Model->GetSelected();
    // A selected index out of range, such as kNone, counts as no selection.
    bool none = s >= n;
    float ih = GetItemHeight();
    // A page is the number of whole rows that fit: 160 / 16 = 10.
    unsigned page = ih > 0 ? static_cast<unsigned>(std::max(ItemsRect.Height() / ih, 0.0f)) : 0;
    unsigned next = s;
    switch (key) {
        case VK_DOWN:
            // With no selection Down and PageDown go to the first item, Up and PageUp to the last.
            next = none ? 0 : std::min(s + 1, n - 1);
            break;
        case VK_UP:
            next = none ? n - 1 : (s > 0 ? s - 1 : 0);
            break;
        case VK_NEXT:
            next = none ? 0
                        : static_cast<unsigned>(
                              std::min<std::uint64_t>(std::uint64_t{s} + page, n - 1));
            break;
        case VK_PRIOR:
            next = none ? n - 1 : (s < page ? 0 : s - page);
            break;
        case VK_HOME:
            next = 0;
            break;
        case VK_END:
            next = n - 1;
            break;
        default:
            break;
    }
    if (next != s) ChangeSelection(next);
    return true;
}

bool List::OnKeyDown(std::uint32_t key) {
    if (SelectByKey(key)) return true;
    switch (key) {
        case platform::VK_RETURN:
            OnEnterKey(this);
            return true;
        case platform::VK_ESCAPE:
            OnEscapeKey(this);
            return true;
        case platform::VK_DELETE:
            OnDeleteKey(this);
            return true;
        default:
            return Control::OnKeyDown(key);
    }
}

// ---------------------------------------------------------------------------------------------
// [Mouse]

void List::OnMouseButton(const math::VEC2& p, int button, int action) {
    // Without a model any point in the items area counts as an item press.
    bool inItems = ItemAt(p) != kNone || (!Model && ItemsRect.Contains(p));
    bool inHeader = !inItems && HeaderRect.Contains(p);
    if (button == 0 && action == 0) {
        if (inItems) {
            SelectAt(p);
            MouseSelecting = true;
            StartDrag(boost::shared_ptr<DragData>());
        } else if (inHeader) {
            OnHeaderClick(this, p);
        }
    } else if (button == 0 && action == 1) {
        if (!MouseSelecting) return;
        SelectAt(p);
        MouseSelecting = false;
        // The item under the release, possibly kNone, goes to the delegate.
        OnItemClick(this, p, ItemAt(p));
    } else if (button == 0 && action == 2) {
        Manager& manager = Manager::Get();
        // A double click ends a drag this list started with its press.
        if (manager.IsDragging() && manager.GetPressed() == this) manager.CancelDrag();
        if (inItems)
            OnItemDoubleClick(this, p, ItemAt(p));
        else if (inHeader)
            OnHeaderDoubleClick(this, p);
    } else if (button == 2 && action == 0) {
        if (inItems)
            OnItemRightClick(this, p, ItemAt(p));
        else if (inHeader)
            OnHeaderRightClick(this, p);
    }
}

void List::OnMouseMove(const math::VEC2& p) {
    if (MouseSelecting) SelectAt(p);
}

void List::OnMouseWheel(const math::VEC2&, float delta) {
    // Each unit of wheel delta moves one Step; a positive delta scrolls toward the top.
    ScrollBar_->SetValue(ScrollBar_->GetValue() - ScrollBar_->Step * delta);
    ClampScroll();
}

// ---------------------------------------------------------------------------------------------
// [Drawing]

void List::OnDraw(const math::VEC2&) {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    BeginDraw();
    DrawBackground();
    canvas.PushClip(HeaderRect);
    DrawHeader(HeaderRect);
    canvas.PopClip();

    canvas.PushClip(ItemsRect);
    unsigned n = Count();
    float ih = GetItemHeight();
    unsigned passes = GetPassCount();
    for (unsigned pass = 0; pass < passes; ++pass) {
        BeginPass(pass);
        if (Model && ih > 0) {
            // The scroll in rows: at 40 with ih 16, d is 2.5, drawing starts at row 2 and y is 8
            // above the items' top.
            float d = ScrollBar_->GetValue() / ih;
            float first = std::trunc(d);
            float y = ItemsRect.top - (d - first) * ih;
            for (auto j = static_cast<unsigned>(std::max(first, 0.0f)); j < n; ++j) {
                DrawCell(pass, math::RECTF(ItemsRect.left, y, ItemsRect.right, y + ih), j);
                y += ih;
                // Drawing stops once a row reaches past the bottom of the items area.
                if (y > ItemsRect.bottom) break;
            }
        }
        EndPass(pass);
    }
    canvas.PopClip();
    EndDraw();
}

}  // namespace gui
