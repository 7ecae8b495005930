// The base of every GUI element: a rectangle in the parent's client coordinates, visibility,
// enablement and focusability, an optional cursor and hint, and the virtual operations through
// which the manager draws, hit-tests and notifies it. Notifications and input arrive through
// the manager's event queue, after the frame, never from inside the code that caused them.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "Common/Math.h"
#include "client/Gui/Cursor.h"
#include "client/Gui/Hint.h"

namespace gui {

class CompositeControl;

inline constexpr unsigned kNone = 0xFFFFFFFF;  // "no index": no tab, no item, no selection

class Control {
public:
    // With a parent, the parent owns the control from now on; without one, the control is a
    // top-level control in the manager's ordinary layer, owned by its creator.
    Control(CompositeControl* parent, const math::RECTF& rect, bool focusable);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // --- Drawing and hit testing ---
    // Draws the control at its place; origin is its top-left corner in screen coordinates.
    virtual void Draw(const math::VEC2& origin);
    // Recomputes RealVisible / RealEnabled (of the children too) and queues the matching
    // notifications; then a drag source that became hidden or disabled ends its drag, and a
    // focus that did passes on, to a control that stays visible once the whole subtree is known.
    virtual void UpdateState();
    virtual Control* GetFirstTabStop();
    virtual Control* GetLastTabStop();
    // The part that directional focus movement measures from and to, in local coordinates
    // (the whole control by default).
    virtual math::RECTF GetNavigationRect() { return {0, 0, Rect.Width(), Rect.Height()}; }
    // `point` is local; `local` receives the point in the returned control's coordinates.
    virtual Control* HitTest(const math::VEC2& point, math::VEC2* local);

    // --- Accessors ---
    const math::RECTF& GetRect() const { return Rect; }
    const math::RECTF& GetLocalRect() const { return LocalRect; }
    CompositeControl* GetParent() const { return Parent; }
    bool IsVisible() const { return Visible; }
    bool IsEnabled() const { return Enabled; }
    bool IsFocusable() const { return Focusable; }
    bool IsRealVisible() const { return RealVisible; }
    bool IsRealEnabled() const { return RealEnabled; }
    Cursor* GetCursor() const { return Cursor_; }
    Hint* GetHint() const { return Hint_; }

    void SetRect(const math::RECTF& rect);  // always queues OnRectChange
    void SetVisible(bool visible);
    void SetEnabled(bool enabled);
    void SetCursor(Cursor* cursor);
    void SetHint(Hint* hint);

    // The top-left corner in screen coordinates.
    math::VEC2 ClientToScreen() const;
    math::VEC2 ScreenToLocal(const math::VEC2& point) const { return point - ClientToScreen(); }
    void Focus();
    bool IsFocused() const;
    bool IsHovered() const;
    // Starts a drag with this control as the source; an empty payload only captures the mouse.
    // Only the control that got the last press may, while that press's button is held (also
    // when the mouse has left it since); whatever ends the capture, or refuses it, then calls
    // OnCaptureLost.
    void StartDrag(const boost::shared_ptr<DragData>& data);
    // A top-level control only: moves it to the popup layer.
    void MakePopup();

protected:
    friend class Manager;
    friend class CompositeControl;

    virtual void OnDraw(const math::VEC2& /*origin*/) {}
    // The caller has checked the rectangle; override to let parts of it fall through.
    virtual bool ContainsPoint(const math::VEC2& /*point*/) { return true; }
    virtual math::VEC2 GetBaseOffset() { return {0, 0}; }
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnFocusEnter() {}
    virtual void OnFocusLeave() {}
    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}
    virtual void OnRectChange() {}
    // Queued for every top-level control outside the popup layer when the virtual screen's
    // size has changed (a new display mode); a window brings itself back within reach.
    virtual void OnScreenChange() {}
    virtual void OnMouseMove(const math::VEC2& /*position*/) {}
    // button: 0 left, 1 middle, 2 right; action: 0 pressed, 1 released, 2 double click.
    virtual void OnMouseButton(const math::VEC2& /*position*/, int /*button*/, int /*action*/) {}
    virtual void OnMouseWheel(const math::VEC2& /*position*/, float /*delta*/) {}
    virtual void OnDragEnter(Control* /*source*/, const boost::shared_ptr<DragData>& /*data*/) {}
    virtual void OnDragLeave(Control* /*source*/, const boost::shared_ptr<DragData>& /*data*/) {}
    virtual void OnDragOver(const math::VEC2& /*position*/, Control* /*source*/,
                            const boost::shared_ptr<DragData>& /*data*/) {}
    virtual void OnDragDrop(const math::VEC2& /*position*/, Control* /*source*/,
                            const boost::shared_ptr<DragData>& /*data*/) {}
    virtual void OnDragCancel(const math::VEC2& /*position*/, Control* /*source*/,
                              const boost::shared_ptr<DragData>& /*data*/) {}
    virtual void OnDragFinished(bool /*dropped*/, Control* /*target*/,
                                const boost::shared_ptr<DragData>& /*data*/) {}
    // The mouse is no longer captured by this control, however that came (the release, another
    // button, a cancelled drag, the control hidden or disabled, a capture it could not get):
    // every mode a press started ends here.
    virtual void OnCaptureLost() {}
    // Tab and Shift+Tab move the focus; every other key is left unhandled.
    virtual bool OnKeyDown(std::uint32_t key);
    virtual bool OnKeyUp(std::uint32_t /*key*/) { return false; }
    virtual bool OnChar(char /*character*/) { return false; }
    // A controller button (platform::PAD_BUTTON_*, not the D-pad) pressed while the control
    // or one inside it has the focus, bubbling up like keys; what no control uses the manager
    // maps (see Manager::OnPadButton).
    virtual bool OnPadButton(std::uint32_t /*button*/) { return false; }

    // Shared by the constructor and UpdateState.
    void ComputeRealState(bool& visible, bool& enabled) const;
    // Stores the effective flags and queues their notifications, without touching the focus or
    // a drag; a container does the same for its children.
    virtual void UpdateRealState();
    // Takes the control out of the live set and out of its parent's children (or its layer), so
    // that nothing the manager walks reaches it any more. A container does it before its
    // children go; running it twice does nothing.
    void Detach();

    CompositeControl* Parent;
    bool Visible = true;
    bool Enabled = true;
    bool Focusable;
    bool RealVisible = false;
    bool RealEnabled = false;
    math::RECTF Rect;
    Cursor* Cursor_ = nullptr;
    Hint* Hint_ = nullptr;
    math::RECTF LocalRect;
};

}  // namespace gui
