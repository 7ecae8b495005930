// A scrollable, single-selection view over a list model: a header strip, the rows and a
// vertical scroll bar whose value is the scroll offset in pixels. Derived lists decide what a
// row looks like through the layout and drawing hooks and point `Model` at their data.
#pragma once

#include <cstdint>

#include "client/Gui/CompositeControl.h"
#include "client/Gui/Delegate.h"
#include "client/Gui/ListModel.h"

namespace gui {

class AbstractScrollBar;
class ScrollBar;

class List : public CompositeControl {
public:
    explicit List(CompositeControl* parent);

    // Recomputes the areas and the scroll range; the owner calls it after changing the items.
    void UpdateLayout();
    // Scrolls so that the item is wholly visible.
    void EnsureVisible(unsigned index);
    // The item under a local point (may be >= the count below the last row); kNone outside
    // the item area.
    unsigned ItemAt(const math::VEC2& point) const;
    // Draws one item into any rectangle, the way the list draws it (a combo box shows its
    // choice with it).
    virtual void DrawItem(const math::RECTF& rect, unsigned row) = 0;

    IListModel* GetModel() const { return Model; }
    ScrollBar* GetScrollBar() const { return ScrollBar_; }
    const math::RECTF& GetItemsRect() const { return ItemsRect; }
    // A press on the items is selecting with the mouse until its release.
    bool IsMouseSelecting() const { return MouseSelecting; }

    Delegate<void(List*)> OnSelectionChange;
    Delegate<void(List*, const math::VEC2&)> OnHeaderClick;
    Delegate<void(List*, const math::VEC2&)> OnHeaderRightClick;
    Delegate<void(List*, const math::VEC2&)> OnHeaderDoubleClick;
    Delegate<void(List*, const math::VEC2&, unsigned)> OnItemClick;
    Delegate<void(List*, const math::VEC2&, unsigned)> OnItemRightClick;
    Delegate<void(List*, const math::VEC2&, unsigned)> OnItemDoubleClick;
    Delegate<void(List*)> OnDeleteKey;
    Delegate<void(List*)> OnEnterKey;
    Delegate<void(List*)> OnEscapeKey;

protected:
    // --- Layout and drawing hooks ---
    virtual float GetMargin() = 0;  // inset of the whole layout from the edges
    virtual float GetHeaderHeight() = 0;
    virtual float GetScrollBarWidth() = 0;
    virtual float GetItemHeight() = 0;
    virtual void BeginDraw() = 0;
    virtual void EndDraw() = 0;
    virtual unsigned GetPassCount() = 0;  // drawing passes over the visible rows
    virtual void DrawBackground() = 0;
    virtual void DrawHeader(const math::RECTF& rect) = 0;
    virtual void BeginPass(unsigned pass) = 0;
    virtual void EndPass(unsigned pass) = 0;
    virtual void DrawCell(unsigned pass, const math::RECTF& rect, unsigned row) = 0;

    void OnDraw(const math::VEC2& origin) override;
    void OnDisable() override { MouseSelecting = false; }
    void OnHide() override { MouseSelecting = false; }
    void OnCaptureLost() override { MouseSelecting = false; }
    void OnRectChange() override { UpdateLayout(); }
    void OnMouseMove(const math::VEC2& p) override;
    void OnMouseButton(const math::VEC2& p, int button, int action) override;
    void OnMouseWheel(const math::VEC2& p, float delta) override;
    bool OnKeyDown(std::uint32_t key) override;

    IListModel* Model = nullptr;

private:
    unsigned Count() const { return Model ? Model->GetCount() : 0; }
    // The row at a y offset inside the item area; kNone without a model.
    unsigned RowAt(float y) const;
    // Keeps the scroll offset inside the rows; also run whenever the scroll bar changes.
    void ClampScroll();
    void OnScrollBarChange(AbstractScrollBar* bar);
    void SelectAt(const math::VEC2& p);
    // Selects by the keyboard; true when the key is one of the selection keys.
    bool SelectByKey(std::uint32_t key);
    // Stores a selection the user made, scrolls to it and reports it.
    void ChangeSelection(unsigned index);

    ScrollBar* ScrollBar_;
    bool MouseSelecting = false;
    math::RECTF ItemsRect;
    math::RECTF HeaderRect;
};

}  // namespace gui
