// The control base: construction and destruction with the manager, state, drawing, hit
// testing, and Tab navigation.
#include "client/Gui/Control.h"

#include <algorithm>

#include "client/Gfx2D/Canvas.h"
#include "client/Gui/CompositeControl.h"
#include "client/Gui/Manager.h"
#include "platform/WindowSystem.h"

namespace gui {

Control::Control(CompositeControl* parent, const math::RECTF& rect, bool focusable)
    : Parent(parent),
      Focusable(focusable),
      Rect(rect),
      LocalRect(0, 0, rect.right - rect.left, rect.bottom - rect.top) {
    // The first computation stores the effective flags without notifications: nothing was
    // shown or enabled before.
    ComputeRealState(RealVisible, RealEnabled);
    Manager& manager = Manager::Get();
    manager.AddControl(this);
    if (Parent) {
        // Appended, so the newest child draws on top and is hit-tested first.
        Parent->Children.push_back(this);
    } else {
        manager.layers_[Manager::kOrdinaryLayer].push_back(this);
    }
    // The new control may lie under the mouse.
    manager.UpdateHover();
}

Control::~Control() {
    Manager& manager = Manager::Get();
    // Detached first, so HideAllPopups and UpdateHover below can no longer reach this control.
    Detach();
    // A drag this control started is abandoned before its press is forgotten.
    if (manager.dragging_ && manager.pressed_ == this) manager.AbandonDrag(this);
    if (manager.pressed_ == this) manager.pressed_ = nullptr;
    if (manager.focus_ == this) {
        manager.focus_ = nullptr;
        // The focused control leaving also closes every popup.
        manager.HideAllPopups();
    }
    if (manager.hover_ == this) manager.ForgetHover();
    // Picks whatever now lies under the mouse.
    manager.UpdateHover();
}

void Control::Detach() {
    Manager& manager = Manager::Get();
    manager.RemoveControl(this);
    if (Parent) {
        // A parent that is being destroyed empties its Children itself.
        if (!Parent->Destroying) {
            auto& siblings = Parent->Children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        }
    } else {
        // A top-level control may be in any layer, so every layer is searched; erase-remove on a
        // missing entry does nothing, which makes a second call harmless.
        for (auto& layer : manager.layers_)
            layer.erase(std::remove(layer.begin(), layer.end(), this), layer.end());
    }
}

void Control::ComputeRealState(bool& visible, bool& enabled) const {
    // Effective flags combine the control's own flag with its parent's effective flag; a visible
    // button in a hidden window is not RealVisible.
    visible = Visible && (!Parent || Parent->RealVisible);
    enabled = Enabled && (!Parent || Parent->RealEnabled);
}

void Control::Draw(const math::VEC2& origin) {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    canvas.PushTranslation(Rect.left, Rect.top);
    canvas.PushClip(LocalRect);
    OnDraw(origin);
    canvas.PopClip();
    canvas.PopTranslation();
}

void Control::UpdateState() {
    UpdateRealState();
    Manager::Get().ReviewRoles(this);
}

void Control::UpdateRealState() {
    Manager& manager = Manager::Get();
    bool visible, enabled;
    ComputeRealState(visible, enabled);
    // Only changes queue notifications; the old flags must still be stored when compared, so the
    // assignments come last.
    if (visible && !RealVisible) manager.Queue(this, Manager::kShow);
    if (!visible && RealVisible) manager.Queue(this, Manager::kHide);
    if (enabled && !RealEnabled) manager.Queue(this, Manager::kEnable);
    if (!enabled && RealEnabled) manager.Queue(this, Manager::kDisable);
    RealVisible = visible;
    RealEnabled = enabled;
}

Control* Control::GetFirstTabStop() {
    return RealEnabled && RealVisible && Focusable ? this : nullptr;
}

// Not the virtual GetFirstTabStop: a container's would answer with its first child.
Control* Control::GetLastTabStop() {
    return Control::GetFirstTabStop();
}

Control* Control::HitTest(const math::VEC2& point, math::VEC2* local) {
    // The caller has already checked the rectangle; `local` receives the point unchanged.
    if (!ContainsPoint(point)) return nullptr;
    if (local) *local = point;
    return this;
}

void Control::SetRect(const math::RECTF& rect) {
    Rect = rect;
    // Always origin-based: Rect (10, 20, 110, 70) gives LocalRect (0, 0, 100, 50).
    LocalRect = math::RECTF(0, 0, rect.right - rect.left, rect.bottom - rect.top);
    Manager& manager = Manager::Get();
    manager.UpdateHover();
    // Queued even when the rectangle is unchanged.
    manager.Queue(this, Manager::kRectChange);
}

void Control::SetVisible(bool visible) {
    Visible = visible;
    UpdateState();
    // What the mouse is over may have changed although the mouse did not move: a press must not
    // reach a control that was hidden under it, nor its hint stay.
    Manager::Get().UpdateHover();
}

void Control::SetEnabled(bool enabled) {
    Enabled = enabled;
    UpdateState();
}

void Control::SetCursor(Cursor* cursor) {
    Cursor_ = cursor;
    Manager& manager = Manager::Get();
    // During a drag the cursor shown is left as it is.
    if (!manager.dragging_ && manager.hover_ == this) manager.SetCurrentCursor(cursor);
}

void Control::SetHint(Hint* hint) {
    Hint_ = hint;
    Manager& manager = Manager::Get();
    if (manager.hover_ == this) manager.SetCurrentHint(hint);
}

math::VEC2 Control::ClientToScreen() const {
    math::VEC2 position(Rect.left, Rect.top);
    // Each ancestor adds its own top-left plus its client offset: a child at (5, 5) in a window at
    // (100, 50) whose client area starts at (2, 20) is at (107, 75).
    for (CompositeControl* ancestor = Parent; ancestor; ancestor = ancestor->Parent) {
        math::RECTF client;
        ancestor->GetClientRect(client);
        position = position +
                   math::VEC2(client.left + ancestor->Rect.left, client.top + ancestor->Rect.top);
    }
    return position;
}

void Control::Focus() {
    Manager::Get().SetFocus(this);
}

bool Control::IsFocused() const {
    return Manager::Get().focus_ == this;
}

bool Control::IsHovered() const {
    return Manager::Get().hover_ == this;
}

void Control::StartDrag(const boost::shared_ptr<DragData>& data) {
    Manager::Get().StartDrag(this, data);
}

void Control::MakePopup() {
    // A control with a parent is left where it is.
    if (Parent) return;
    Manager& manager = Manager::Get();
    manager.MoveToPopupLayer(this);
    manager.UpdateHover();
}

bool Control::OnKeyDown(std::uint32_t key) {
    // Any other key is reported unhandled.
    if (key != platform::VK_TAB) return false;
    bool shift = Manager::Get().IsKeyDown(platform::VK_SHIFT);
    Control* target = shift ? PreviousTabStop(this) : NextTabStop(this);
    // Tab is consumed even when no tab stop is found.
    if (target) Manager::Get().SetFocus(target);
    return true;
}

}  // namespace gui
