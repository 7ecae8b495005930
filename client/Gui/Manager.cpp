// The GUI manager.
//
// [Lifetime] [Queue] [Keyboard] [Mouse] [Controller] [Hover, cursor, hint]
// [Focus and tab order] [Directions] [Layers] [Drag and drop] [Drawing]
#include "client/Gui/Manager.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "client/Gfx2D/Canvas.h"
#include "client/Gui/CompositeControl.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Style.h"
#include "platform/WindowSystem.h"

namespace gui {

// ---------------------------------------------------------------------------------------------
// [Lifetime]

Manager::Manager() = default;

// Pending controls are deleted one at a time from the front, each taken out before `delete`, so a
// destructor that queues more controls through DeleteLater only grows the list and the loop goes
// on until it is empty. A control no longer in the live set is not deleted a second time.
Manager::~Manager() {
    while (!deleteLater_.empty()) {
        Control* control = deleteLater_.front();
        deleteLater_.erase(deleteLater_.begin());
        if (IsAlive(control)) delete control;
    }
}

void Manager::AddControl(Control* control) {
    live_.insert(control);
}

void Manager::RemoveControl(Control* control) {
    live_.erase(control);
}

// The control stays alive until the next ProcessEvents, after that frame's events, so events
// already queued for it are still delivered.
void Manager::DeleteLater(Control* control) {
    deleteLater_.push_back(control);
}

// ---------------------------------------------------------------------------------------------
// [Queue]

void Manager::ProcessEvents() {
    // A held pad direction repeats here: once the time reaches nextRepeat_, PressDirection queues
    // the arrow again and schedules the next repeat.
    if (heldDirection_ != 0 && frame::GetTime() >= nextRepeat_) PressDirection(heldDirection_);
    while (!events_.empty()) {
        Event event = std::move(events_.front());
        events_.pop_front();
        // Events for a control that died after it was queued are dropped.
        if (!IsAlive(event.target)) continue;
        // While the event is delivered, IsKeyDown answers Shift, Control and Alt as they were when
        // the input came, not as they are now. The previous value is restored afterwards, so a
        // nested delivery leaves it as it found it.
        int previous = deliveredModifiers_;
        deliveredModifiers_ = event.modifiers;
        Deliver(event);
        deliveredModifiers_ = previous;
    }
    while (!deleteLater_.empty()) {
        Control* control = deleteLater_.front();
        deleteLater_.erase(deleteLater_.begin());
        if (IsAlive(control)) delete control;
    }
}

// The record is copied so that `other` can be cleared without changing the queued original.
void Manager::Deliver(const Event& event) {
    // The other control of a record (a drag's source or target) may have gone since it was
    // queued: handlers get null rather than a dangling pointer.
    Event e = event;
    if (e.other && !IsAlive(e.other)) e.other = nullptr;
    Control* c = e.target;
    // Where the control is now: one that moved since the input came (a window dragged by the
    // moves before) gets the mouse in its present coordinates.
    auto local = [&] { return e.pos - c->ClientToScreen(); };
    switch (e.type) {
        case kEnable:
            c->OnEnable();
            break;
        case kDisable:
            c->OnDisable();
            break;
        case kShow:
            c->OnShow();
            break;
        case kHide:
            c->OnHide();
            break;
        case kFocusEnter:
            c->OnFocusEnter();
            break;
        case kFocusLeave:
            c->OnFocusLeave();
            break;
        case kRectChange:
            c->OnRectChange();
            break;
        case kMouseEnter:
            c->OnMouseEnter();
            break;
        case kMouseLeave:
            c->OnMouseLeave();
            break;
        case kMouseMove:
            c->OnMouseMove(local());
            break;
        case kMouseButton:
            c->OnMouseButton(local(), e.button, e.action);
            break;
        case kMouseWheel:
            c->OnMouseWheel(local(), e.wheelDelta);
            break;
        case kDragEnter:
            c->OnDragEnter(e.other, e.data);
            break;
        case kDragLeave:
            c->OnDragLeave(e.other, e.data);
            break;
        case kDragOver:
            c->OnDragOver(local(), e.other, e.data);
            break;
        case kDragDrop:
            c->OnDragDrop(local(), e.other, e.data);
            break;
        case kDragCancel:
            c->OnDragCancel(local(), e.other, e.data);
            break;
        case kDragFinished:
            c->OnDragFinished(e.dropped, e.other, e.data);
            break;
        case kKeyDown:
        case kKeyUp:
        case kChar:
            DeliverBubbling(e);
            break;
        case kScreenChange:
            c->OnScreenChange();
            break;
        case kCaptureLost:
            c->OnCaptureLost();
            break;
        case kPadButton:
            DeliverPadButton(e);
            break;
        case kPadDirection:
            // To the focused control alone: a container around it (a tab control around its
            // page) must not take the direction away from the focus movement.
            if (!c->OnKeyDown(e.key) && c == focus_) MoveFocusInDirection(c, e.key);
            break;
    }
}

// The key or character goes to the target first, then up through its parents until one returns
// true. The walk stops at a parent that is no longer alive.
void Manager::DeliverBubbling(const Event& e) {
    bool handled = false;
    for (Control* c = e.target; c;) {
        handled = e.type == kKeyDown ? c->OnKeyDown(e.key)
                  : e.type == kKeyUp ? c->OnKeyUp(e.key)
                                     : c->OnChar(e.character);
        if (handled) break;
        Control* parent = c->Parent;
        c = parent && IsAlive(parent) ? parent : nullptr;
    }
    // An arrow key nobody used moves the focus that way.
    bool arrow = e.key == platform::VK_LEFT || e.key == platform::VK_UP ||
                 e.key == platform::VK_RIGHT || e.key == platform::VK_DOWN;
    // `e.target == focus_` matters because the focus may have moved between queueing and delivery.
    // An arrow that was queued for a control that has lost the focus does not move the new focus.
    if (e.type == kKeyDown && !handled && arrow && e.target == focus_)
        handled = MoveFocusInDirection(e.target, e.key);
    if (e.type == kKeyDown && !handled) OnUnhandledKeyDown(e.key);
    if (e.type == kKeyUp && !handled) OnUnhandledKeyUp(e.key);
    if (e.type == kChar) OnUnhandledChar(e.character);
}

// ---------------------------------------------------------------------------------------------
// [Keyboard]

Manager::InputScope::InputScope(Manager& manager)
    : manager_(manager), previous_(manager.inputModifiers_) {
    // The modifiers count as held only while the window is active, so keys held in another program
    // are not seen.
    bool active = frame::IsActive();
    auto held = [active](std::uint32_t key) { return active && frame::IsKeyDown(key); };
    manager.inputModifiers_ = (held(platform::VK_SHIFT) ? kShiftBit : 0) |
                              (held(platform::VK_CONTROL) ? kControlBit : 0) |
                              (held(platform::VK_MENU) ? kAltBit : 0);
}

// Restores the modifiers of an enclosing scope, so the scopes can nest.
Manager::InputScope::~InputScope() {
    manager_.inputModifiers_ = previous_;
}

// The modifier bits of the event being delivered win over the live keyboard. When
// deliveredModifiers_ is kNoModifiers, the live keyboard state answers instead.
bool Manager::IsKeyDown(std::uint32_t key) const {
    if (deliveredModifiers_ != kNoModifiers) {
        if (key == platform::VK_SHIFT) return (deliveredModifiers_ & kShiftBit) != 0;
        if (key == platform::VK_CONTROL) return (deliveredModifiers_ & kControlBit) != 0;
        if (key == platform::VK_MENU) return (deliveredModifiers_ & kAltBit) != 0;
    }
    return frame::IsActive() && frame::IsKeyDown(key);
}

// Every key is claimed (true). With a focus it is queued for bubbling; without one the program
// hears of it at once.
bool Manager::OnKeyDown(std::uint32_t key) {
    InputScope input(*this);
    if (focus_) {
        Event e{focus_, kKeyDown};
        e.key = key;
        Queue(std::move(e));
    } else {
        OnUnhandledKeyDown(key);
    }
    return true;
}

bool Manager::OnKeyUp(std::uint32_t key) {
    InputScope input(*this);
    if (focus_) {
        Event e{focus_, kKeyUp};
        e.key = key;
        Queue(std::move(e));
    } else {
        OnUnhandledKeyUp(key);
    }
    return true;
}

bool Manager::OnChar(std::uint32_t character) {
    InputScope input(*this);
    // Only the low 8 bits of the character reach controls and OnUnhandledChar.
    char c = static_cast<char>(character & 0xFF);
    if (focus_) {
        Event e{focus_, kChar};
        e.character = c;
        Queue(std::move(e));
    } else {
        OnUnhandledChar(c);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// [Mouse]

bool Manager::OnMouseMove(const math::VEC2& position) {
    InputScope input(*this);
    // Any real movement of the mouse turns the controller look off, which hides the focus frame
    // that Draw adds.
    if (!(position == mousePos_)) controllerLook_ = false;
    mousePos_ = position;
    UpdateHover();
    // During a drag the source keeps the mouse moves (it has the capture), and the hovered control
    // gets DragOver with the source and the data. The source can get both when it is hovered
    // itself. Moves over empty space still count as used.
    if (dragging_) {
        if (pressed_ && pressed_->RealEnabled) {
            Event e{pressed_, kMouseMove};
            e.pos = position;
            Queue(std::move(e));
        }
        if (hover_ && hover_->RealEnabled) {
            Event e{hover_, kDragOver};
            e.pos = position;
            e.other = pressed_;
            e.data = dragData_;
            Queue(std::move(e));
        }
        return true;
    }
    if (!hover_) return false;
    if (hover_->RealEnabled) {
        Event e{hover_, kMouseMove};
        e.pos = position;
        Queue(std::move(e));
    }
    return true;
}

bool Manager::OnMouseButton(const math::VEC2& position, int button, int action) {
    InputScope input(*this);
    mousePos_ = position;
    // The release of the button that made the press is recorded with its position and target.
    // StartDrag needs this when a drag request arrives after the button has already come up.
    if (action == 1 && button == pressedButton_ && pressedButtonHeld_) {
        pressedButtonHeld_ = false;
        releasePos_ = position;
        releaseTarget_ = dragging_ ? pressed_ : hover_ && hover_->RealEnabled ? hover_ : nullptr;
    }
    if (!dragging_) {
        if (!hover_) return false;
        if (hover_->RealEnabled) {
            // Actions 0 and 2 both make the hovered control the pressed one for `button`.
            if (action == 0 || action == 2) {
                pressed_ = hover_;
                pressedButton_ = button;
                pressedButtonHeld_ = true;
            }
            Event e{hover_, kMouseButton};
            e.pos = position;
            e.button = button;
            e.action = action;
            Queue(std::move(e));
        }
    } else {
        // While dragging, every button event goes to the source. A release of the drag button
        // drops onto the hovered control. Any other button cancels the drag. Either way the source
        // then gets DragFinished and the drag ends.
        Control* source = pressed_;
        if (source && source->RealEnabled) {
            Event e{source, kMouseButton};
            e.pos = position;
            e.button = button;
            e.action = action;
            Queue(std::move(e));
        }
        bool hoverUsable = hover_ && hover_->RealEnabled;
        Event finished{source, kDragFinished};
        finished.data = dragData_;
        if (action == 1 && button == pressedButton_) {
            if (hoverUsable) {
                Event drop{hover_, kDragDrop};
                drop.pos = position;
                drop.other = source;
                drop.data = dragData_;
                Queue(std::move(drop));
            }
            finished.dropped = hoverUsable;
            finished.other = hover_;
        } else {
            if (hoverUsable) {
                Event cancel{hover_, kDragCancel};
                cancel.pos = position;
                cancel.other = source;
                cancel.data = dragData_;
                Queue(std::move(cancel));
            }
        }
        Queue(std::move(finished));
        EndDrag();
    }
    // A press raises the top-level window under it. Hover is computed again because the stacking
    // changed. Popups close unless the press was inside one. The pressed control gets the focus if
    // SetFocus accepts it.
    if (action == 0 && hover_) {
        Control* top = hover_;
        while (top->Parent)
            top = top->Parent;
        BringToFront(top);
        UpdateHover();
        if (FindLayer(top) != kPopupLayer) HideAllPopups();
        if (hover_) SetFocus(hover_);
    }
    return true;
}

bool Manager::OnMouseWheel(const math::VEC2& position, float delta) {
    InputScope input(*this);
    mousePos_ = position;
    if (!hover_ || !hover_->RealEnabled) return false;
    Event e{hover_, kMouseWheel};
    e.pos = position;
    e.wheelDelta = delta;
    Queue(std::move(e));
    return true;
}

// ---------------------------------------------------------------------------------------------
// [Controller]

namespace {

// How far the stick must lean to hold a direction, and how far back it lets go of it.
constexpr float kStickPress = 0.5f;
// Pressing takes a lean of 0.5, but a held direction lasts down to 0.35. A stick hovering near one
// threshold therefore does not press again and again.
constexpr float kStickRelease = 0.35f;
// A held direction repeats as a held key does: after a delay, then at a steady rate.
constexpr float kRepeatDelay = 0.4f;
constexpr float kRepeatInterval = 0.1f;

// Maps the four d-pad buttons to arrow keys. Any other button gives 0, which OnPadButton takes as
// "not a direction".
std::uint32_t DpadArrow(std::uint32_t button) {
    using namespace platform;
    switch (button) {
        case PAD_BUTTON_DPAD_UP:
            return VK_UP;
        case PAD_BUTTON_DPAD_DOWN:
            return VK_DOWN;
        case PAD_BUTTON_DPAD_LEFT:
            return VK_LEFT;
        case PAD_BUTTON_DPAD_RIGHT:
            return VK_RIGHT;
        default:
            return 0;
    }
}

// The stick's lean along an arrow's direction.
float Along(const float stick[2], std::uint32_t arrow) {
    using namespace platform;
    switch (arrow) {
        case VK_LEFT:
            return -stick[0];
        case VK_RIGHT:
            return stick[0];
        case VK_UP:
            return -stick[1];
        case VK_DOWN:
            return stick[1];
        default:
            return 0;
    }
}

}  // namespace

// D-pad buttons only feed the d-pad direction source. A release clears it only if that button's
// arrow is the one held. Other buttons act on the press alone. Without a focus they are handled at
// once with a null target, so only the shoulder buttons and OnUnhandledPadButton can act.
bool Manager::OnPadButton(std::uint32_t button, bool down) {
    InputScope input(*this);
    if (std::uint32_t arrow = DpadArrow(button)) {
        if (down) {
            controllerLook_ = true;
            SetDirectionSource(dpadDirection_, arrow);
        } else if (dpadDirection_ == arrow) {
            SetDirectionSource(dpadDirection_, 0);
        }
        return true;
    }
    if (!down) return true;
    controllerLook_ = true;
    Event e{focus_, kPadButton};
    e.key = button;
    if (focus_) {
        Queue(std::move(e));
    } else {
        DeliverPadButton(e);
    }
    return true;
}

// Only the left stick steers. The larger axis decides, and a tie goes horizontal. Example: x 0.6,
// y 0.2 gives right. If x falls to 0.4, Along stays at 0.4 >= 0.35, so right is still held. At x
// 0.3 the arrow becomes 0 and the direction is let go.
bool Manager::OnPadAxis(std::uint32_t axis, float value) {
    InputScope input(*this);
    if (axis != platform::PAD_AXIS_LEFTX && axis != platform::PAD_AXIS_LEFTY) return true;
    stick_[axis == platform::PAD_AXIS_LEFTX ? 0 : 1] = value;
    float x = stick_[0], y = stick_[1];
    std::uint32_t arrow = 0;
    if (std::max(std::abs(x), std::abs(y)) >= kStickPress) {
        arrow = std::abs(x) >= std::abs(y) ? (x < 0 ? platform::VK_LEFT : platform::VK_RIGHT)
                                           : (y < 0 ? platform::VK_UP : platform::VK_DOWN);
    } else if (stickDirection_ != 0 && Along(stick_, stickDirection_) >= kStickRelease) {
        arrow = stickDirection_;  // still leaning that way: no new press
    }
    if (arrow != 0) controllerLook_ = true;
    SetDirectionSource(stickDirection_, arrow);
    return true;
}

// The d-pad and the stick are two separate sources of one held direction. A new non-zero arrow
// presses at once. On release, the held direction falls back to the other source's arrow, or to 0.
// The repeat delay restarts only if that changes the held direction.
void Manager::SetDirectionSource(std::uint32_t& source, std::uint32_t arrowKey) {
    if (source == arrowKey) return;
    source = arrowKey;
    if (arrowKey != 0) {
        PressDirection(arrowKey);
        return;
    }
    // Let go: the other source's direction, if it holds one, goes on repeating.
    std::uint32_t still = dpadDirection_ != 0 ? dpadDirection_ : stickDirection_;
    if (still != heldDirection_) {
        heldDirection_ = still;
        nextRepeat_ = frame::GetTime() + kRepeatDelay;
    }
}

// A repeat of the same direction that is due moves the next repeat one interval on, but never into
// the past. Example: due at 1.0, now 1.02, so next 1.1. After a long frame with now 1.3, next is
// 1.3. A new direction waits the full delay (now + 0.4).
void Manager::PressDirection(std::uint32_t arrowKey) {
    float now = frame::GetTime();
    nextRepeat_ = heldDirection_ == arrowKey && now >= nextRepeat_
                      ? std::max(nextRepeat_ + kRepeatInterval, now)
                      : now + kRepeatDelay;
    heldDirection_ = arrowKey;
    if (focus_) {
        Event e{focus_, kPadDirection};
        e.key = arrowKey;
        Queue(std::move(e));
        return;
    }
    // Nothing has the focus: the first direction gives it to the front window.
    for (int layer = kPopupLayer; layer >= kOrdinaryLayer; --layer)
        for (std::size_t i = layers_[layer].size(); i-- > 0;)
            if (Control* stop = layers_[layer][i]->GetFirstTabStop()) {
                SetFocus(stop);
                return;
            }
}

// The target and its containers get the button first; the first one to return true ends it.
// Otherwise A acts as Return, B as Escape, and the shoulders step through the windows.
void Manager::DeliverPadButton(const Event& e) {
    using namespace platform;
    Control* c = e.target;
    // Up through the containers: a combo box opens from its edit box too.
    for (Control* x = c; x && IsAlive(x); x = x->Parent)
        if (x->OnPadButton(e.key)) return;
    switch (e.key) {
        case PAD_BUTTON_A:
            if (c) DeliverKeyPair(c, VK_RETURN);
            break;
        case PAD_BUTTON_B:
            if (c) DeliverKeyPair(c, VK_ESCAPE);
            break;
        case PAD_BUTTON_LEFTSHOULDER:
        case PAD_BUTTON_RIGHTSHOULDER:
            FocusNextWindow(e.key == PAD_BUTTON_RIGHTSHOULDER);
            break;
        default:
            OnUnhandledPadButton(e.key);
            break;
    }
}

// A key's press and release as the keyboard would bring them to the control, without telling
// the program about a key that nobody used: the controller has no such key.
void Manager::DeliverKeyPair(Control* target, std::uint32_t key) {
    // The press bubbles until a control takes it, then the release bubbles the same way on its
    // own. Neither reaches the OnUnhandled hooks.
    for (bool down : {true, false})
        for (Control* c = target; c && IsAlive(c); c = c->Parent)
            if (down ? c->OnKeyDown(key) : c->OnKeyUp(key)) break;
}

// ---------------------------------------------------------------------------------------------
// [Hover, cursor, hint]

Control* Manager::HitTest(const math::VEC2& point, math::VEC2* local) {
    // Layers are searched from 2 down to 0, and each layer from its last control to its first.
    // This is the reverse of the drawing order, so the control drawn on top is hit first. The
    // point is passed in the control's own coordinates.
    for (int layer = 2; layer >= 0; --layer) {
        const auto& controls = layers_[layer];
        for (std::size_t i = controls.size(); i-- > 0;) {
            Control* c = controls[i];
            if (!c->Visible || !c->Rect.Contains(point)) continue;
            if (Control* hit = c->HitTest(point - math::VEC2(c->Rect.left, c->Rect.top), local))
                return hit;
        }
    }
    return nullptr;
}

// Only a change of hovered control does anything. During a drag the leave and enter become
// DragLeave and DragEnter with the source and data. The old control is told only if it is still
// visible and enabled. The cursor is left alone while dragging, because the drag data is the
// cursor then.
void Manager::UpdateHover() {
    Control* newHover = HitTest(mousePos_);
    if (newHover == hover_) return;
    if (hover_ && hover_->RealVisible && hover_->RealEnabled) {
        Event e{hover_, dragging_ ? kDragLeave : kMouseLeave};
        if (dragging_) {
            e.other = pressed_;
            e.data = dragData_;
        }
        Queue(std::move(e));
    }
    hover_ = newHover;
    if (hover_ && hover_->RealEnabled) {
        Event e{hover_, dragging_ ? kDragEnter : kMouseEnter};
        if (dragging_) {
            e.other = pressed_;
            e.data = dragData_;
        }
        Queue(std::move(e));
    }
    if (!dragging_) SetCurrentCursor(hover_ ? hover_->Cursor_ : nullptr);
    SetCurrentHint(hover_ ? hover_->Hint_ : nullptr);
}

// Clears the hover without leave events, so a control being removed gets nothing.
void Manager::ForgetHover() {
    hover_ = nullptr;
    if (!dragging_) SetCurrentCursor(nullptr);
    SetCurrentHint(nullptr);
}

void Manager::SetCurrentCursor(Cursor* cursor) {
    if (cursor == currentCursor_) return;
    currentCursor_ = cursor;
    OnCursorChange(cursor);
}

void Manager::SetCurrentHint(Hint* hint) {
    // A popup hint follows a shown one without delay if the last one was drawn at most 0.1 ago.
    // Otherwise it waits 0.7. Its position is fixed again at its first draw.
    if (dynamic_cast<PopupHint*>(hint)) {
        float now = frame::GetTime();
        hintShowTime_ = now <= hintLastShown_ + 0.1f ? now : now + 0.7f;
        popupHintPlaced_ = false;
    }
    Hint* previous = currentHint_;
    currentHint_ = hint;
    if (hint != previous) OnHintChange(hint);
}

// ---------------------------------------------------------------------------------------------
// [Focus and tab order]

void Manager::SetFocus(Control* control) {
    // Focus moves only to a focusable control that is really enabled and visible. The old focus's
    // FocusLeave is queued before the new one's FocusEnter.
    if (control && control != focus_ && control->RealEnabled && control->RealVisible &&
        control->Focusable) {
        if (focus_) Queue(focus_, kFocusLeave);
        focus_ = control;
        Queue(focus_, kFocusEnter);
    }
    // Popups stay open while the focus is inside one, also on a child of a popup (a drop-down
    // list's own scroll bar must not close it).
    Control* top = focus_;
    while (top && top->Parent)
        top = top->Parent;
    if (!top || FindLayer(top) != kPopupLayer) HideAllPopups();
}

// When there is no other tab stop, the focus is cleared directly. No FocusLeave is queued for the
// old control.
void Manager::FocusNextAfter(Control* control) {
    Control* next = NextTabStop(control);
    if (next && next != control) {
        SetFocus(next);
    } else {
        focus_ = nullptr;
        HideAllPopups();
    }
}

namespace {

// True also when `control` is `root` itself.
bool IsInside(const Control* root, const Control* control) {
    for (const Control* c = control; c; c = c->GetParent())
        if (c == root) return true;
    return false;
}

}  // namespace

// Run after a subtree changed state. A drag whose source in it has become hidden or disabled is
// abandoned, and a focus in it that has become unusable moves on to the next tab stop.
void Manager::ReviewRoles(Control* root) {
    if (dragging_ && pressed_ && IsInside(root, pressed_) &&
        !(pressed_->RealVisible && pressed_->RealEnabled))
        AbandonDrag(pressed_);
    if (focus_ && IsInside(root, focus_) && !(focus_->RealVisible && focus_->RealEnabled))
        FocusNextAfter(focus_);
}

namespace {

Control* FirstTabStopAfter(const std::vector<Control*>& children, std::size_t from) {
    for (std::size_t i = from; i < children.size(); ++i)
        if (Control* stop = children[i]->GetFirstTabStop()) return stop;
    return nullptr;
}

// Scans the indices before `before`, from the highest down to 0.
Control* LastTabStopBefore(const std::vector<Control*>& children, std::size_t before) {
    for (std::size_t i = before; i-- > 0;)
        if (Control* stop = children[i]->GetLastTabStop()) return stop;
    return nullptr;
}

// Gives children.size() when the child is absent.
std::size_t IndexOf(const std::vector<Control*>& children, const Control* child) {
    return static_cast<std::size_t>(std::find(children.begin(), children.end(), child) -
                                    children.begin());
}

}  // namespace

// Depth first: a composite's own children come first, then the later siblings of each ancestor in
// turn. When none is left, the search wraps to the first tab stop of the top-level control, which
// may be `from` itself.
Control* NextTabStop(Control* from) {
    if (auto* composite = dynamic_cast<CompositeControl*>(from))
        if (Control* stop = FirstTabStopAfter(composite->GetChildren(), 0)) return stop;
    Control* node = from;
    for (CompositeControl* parent = from->GetParent(); parent; parent = parent->GetParent()) {
        const auto& siblings = parent->GetChildren();
        if (Control* stop = FirstTabStopAfter(siblings, IndexOf(siblings, node) + 1)) return stop;
        node = parent;
    }
    return node->GetFirstTabStop();  // wrap around inside the top-level control
}

// Mirrors NextTabStop: the last tab stop before each node, walking up, then wrapping to the
// top-level control's last tab stop.
Control* PreviousTabStop(Control* from) {
    if (auto* composite = dynamic_cast<CompositeControl*>(from)) {
        const auto& children = composite->GetChildren();
        if (Control* stop = LastTabStopBefore(children, children.size())) return stop;
    }
    Control* node = from;
    for (CompositeControl* parent = from->GetParent(); parent; parent = parent->GetParent()) {
        const auto& siblings = parent->GetChildren();
        if (Control* stop = LastTabStopBefore(siblings, IndexOf(siblings, node))) return stop;
        node = parent;
    }
    return node->GetLastTabStop();
}

// ---------------------------------------------------------------------------------------------
// [Directions]

namespace {

// The control's navigation rectangle moved to screen coordinates, so rectangles of different
// windows can be compared.
math::RECTF NavigationRect(Control* c) {
    math::RECTF r = c->GetNavigationRect();
    math::VEC2 o = c->ClientToScreen();
    return {r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
}

}  // namespace

// Left and up are negated so that "further" always means a larger value. A candidate must lie
// wholly beyond the origin. Candidates that overlap it across the direction beat all others, and
// among equals the lowest score wins.
Control* NearestInDirection(Control* from, std::uint32_t arrowKey) {
    using namespace platform;
    bool horizontal = arrowKey == VK_LEFT || arrowKey == VK_RIGHT;
    float sign = arrowKey == VK_LEFT || arrowKey == VK_UP ? -1.0f : 1.0f;
    if (!horizontal && arrowKey != VK_UP && arrowKey != VK_DOWN) return nullptr;
    Control* top = from;
    while (top->GetParent())
        top = top->GetParent();
    Control* first = top->GetFirstTabStop();
    if (!first) return nullptr;

    // Along: the coordinate in the direction (negated for left and up); across: the other.
    struct Span {
        float nearEdge, farEdge, acrossLow, acrossHigh, acrossCenter;
    };
    auto span = [&](Control* c) {
        math::RECTF r = NavigationRect(c);
        float low = horizontal ? r.left : r.top, high = horizontal ? r.right : r.bottom;
        float aLow = horizontal ? r.top : r.left, aHigh = horizontal ? r.bottom : r.right;
        // Example for left: an origin spanning 100..200 gives near -200 and far -100. A candidate
        // spanning 0..50 gives near -50 and far 0. Both are larger, so it counts as further left.
        float nearEdge = sign > 0 ? low : -high, farEdge = sign > 0 ? high : -low;
        return Span{nearEdge, farEdge, aLow, aHigh, (aLow + aHigh) / 2};
    };
    Span origin = span(from);
    Control* best = nullptr;
    bool bestInLine = false;
    float bestScore = 0;
    // Every tab stop of the top-level control once, in tab order.
    Control* c = first;
    // Stops when the tab order wraps back to the first stop. The guard caps a cycle that never
    // reaches it.
    for (std::size_t guard = 0; c && guard < 100000; ++guard) {
        if (c != from) {
            Span s = span(c);
            // Wholly further that way: both edges beyond the origin's.
            if (s.nearEdge > origin.nearEdge && s.farEdge > origin.farEdge) {
                float gap = std::max(s.nearEdge - origin.farEdge, 0.0f);
                float offset = s.acrossCenter - origin.acrossCenter;
                // The gap weighs 13 times its square. Example moving right from x 0..100, y 0..20:
                // A at x 130..200, y 0..20 scores 13*900 = 11700 and is in line. B at x 105..150,
                // y 40..60 scores 325 + 1600 = 1925 but is not in line, so A wins.
                float score = 13 * gap * gap + offset * offset;
                bool inLine = s.acrossLow < origin.acrossHigh && origin.acrossLow < s.acrossHigh;
                if (!best || (inLine && !bestInLine) ||
                    (inLine == bestInLine && score < bestScore)) {
                    best = c;
                    bestInLine = inLine;
                    bestScore = score;
                }
            }
        }
        c = NextTabStop(c);
        if (c == first) break;
    }
    return best;
}

bool Manager::MoveFocusInDirection(Control* from, std::uint32_t arrowKey) {
    Control* to = NearestInDirection(from, arrowKey);
    if (!to) return false;
    SetFocus(to);
    return true;
}

// Works on the usable ordinary windows in stacking order, back to front. A focus outside them
// brings up the front one. Going forward raises the window above the current one, wrapping to the
// bottom one.
void Manager::FocusNextWindow(bool forward) {
    auto& windows = layers_[kOrdinaryLayer];
    auto usable = [](Control* w) { return w->Visible && w->GetFirstTabStop() != nullptr; };
    Control* current = focus_;
    while (current && current->Parent)
        current = current->Parent;
    std::vector<Control*> order;
    for (Control* w : windows)
        if (usable(w)) order.push_back(w);
    if (order.empty()) return;
    auto at = std::find(order.begin(), order.end(), current);
    Control* target = nullptr;
    if (at == order.end()) {
        target = order.back();
    } else if (forward) {
        // The bottom window comes up: the front one goes one step back each time.
        target = ++at == order.end() ? order.front() : *at;
    } else if (*at == order.back()) {
        // Undoes the forward step: the front window goes to the bottom.
        windows.erase(std::find(windows.begin(), windows.end(), current));
        windows.insert(windows.begin(), current);
        target = order.size() > 1 ? order[order.size() - 2] : current;
    } else {
        target = *std::prev(at);
    }
    BringToFront(target);
    SetFocus(target->GetFirstTabStop());
}

// ---------------------------------------------------------------------------------------------
// [Layers]

int Manager::FindLayer(const Control* control) const {
    // -1 when the control is in no layer.
    for (int layer = 0; layer < 3; ++layer) {
        const auto& controls = layers_[layer];
        if (std::find(controls.begin(), controls.end(), control) != controls.end()) return layer;
    }
    return -1;
}

// The end of a layer's vector is drawn last and hit first, so moving a control there puts it on
// top.
void Manager::BringToFront(Control* control) {
    int layer = FindLayer(control);
    if (layer < 0) return;
    auto& controls = layers_[layer];
    if (controls.back() == control) return;
    controls.erase(std::find(controls.begin(), controls.end(), control));
    controls.push_back(control);
}

void Manager::MoveToPopupLayer(Control* control) {
    int layer = FindLayer(control);
    if (layer < 0 || layer == kPopupLayer) return;
    auto& controls = layers_[layer];
    controls.erase(std::find(controls.begin(), controls.end(), control));
    layers_[kPopupLayer].push_back(control);
}

// Popups stay in their layer and are only hidden. Hover is computed again after each, since the
// mouse may have been over it.
void Manager::HideAllPopups() {
    // By index: hiding may not change the layer, but handlers of other code might.
    for (std::size_t i = 0; i < layers_[kPopupLayer].size(); ++i) {
        Control* popup = layers_[kPopupLayer][i];
        popup->Visible = false;
        popup->UpdateState();
        UpdateHover();
    }
}

// Each axis that would run off the screen flips to the other side of the position, or sits against
// the far edge if that goes below 0. Example: width 800, x 700, size 200 gives 500. Width 300, x
// 150, size 200 gives 100.
math::VEC2 Manager::PlacePopup(const math::VEC2& position, const math::VEC2& size) const {
    float screenWidth = frame::GetScreenWidth(), screenHeight = frame::GetScreenHeight();
    math::VEC2 placed = position;
    if (position.x + size.x > screenWidth)
        placed.x = position.x - size.x >= 0 ? position.x - size.x : screenWidth - size.x;
    if (position.y + size.y > screenHeight)
        placed.y = position.y - size.y >= 0 ? position.y - size.y : screenHeight - size.y;
    return placed;
}

// ---------------------------------------------------------------------------------------------
// [Drag and drop]

void Manager::StartDrag(Control* source, const boost::shared_ptr<DragData>& data) {
    if (dragging_ && pressed_ == source) return;  // it has the mouse already
    // Only the control holding the pressed button may start a drag, and only once. Any other
    // request is answered with CaptureLost.
    if (dragging_ || pressed_ != source || !source->RealEnabled || !source->RealVisible) {
        LoseCapture(source);
        return;
    }
    if (!pressedButtonHeld_) {
        // The button came up before the press was delivered (both came in one frame): the
        // capture ends as it begins. A source that missed the release follows the mouse to it.
        if (releaseTarget_ != source) {
            Event move{source, kMouseMove};
            move.pos = releasePos_;
            Queue(std::move(move));
        }
        LoseCapture(source);
        return;
    }
    // The drag data serves as the mouse cursor until the drag ends.
    dragging_ = true;
    dragData_ = data;
    SetCurrentCursor(data.get());
    if (hover_ == source) return;
    // The mouse left the source between the press and its delivery, and its moves went to the
    // controls it crossed: the hovered one now takes part in the drag, and the source catches
    // up with the mouse.
    if (hover_ && hover_->RealVisible && hover_->RealEnabled) {
        Queue(hover_, kMouseLeave);
        Event enter{hover_, kDragEnter};
        enter.other = source;
        enter.data = dragData_;
        Queue(std::move(enter));
    }
    Event move{source, kMouseMove};
    move.pos = mousePos_;
    Queue(std::move(move));
}

// A dead source is told nothing.
void Manager::LoseCapture(Control* source) {
    if (source && IsAlive(source)) Queue(source, kCaptureLost);
}

// The hovered control gets DragCancel and the source gets DragFinished. EndDrag then gives the
// mouse back.
void Manager::CancelDrag() {
    if (!dragging_) return;
    if (hover_ && hover_->RealEnabled) {
        Event cancel{hover_, kDragCancel};
        cancel.pos = mousePos_;
        cancel.other = pressed_;
        cancel.data = dragData_;
        Queue(std::move(cancel));
    }
    Event finished{pressed_, kDragFinished};
    finished.data = dragData_;
    Queue(std::move(finished));
    EndDrag();
}

// The source and the hovered control got drag events in place of MouseLeave and MouseEnter. When
// they differ, those plain events are sent now so their hover state is right.
void Manager::EndDrag() {
    LoseCapture(pressed_);
    if (pressed_ != hover_) {
        if (pressed_) Queue(pressed_, kMouseLeave);
        if (hover_ && hover_->RealEnabled) Queue(hover_, kMouseEnter);
    }
    dragging_ = false;
    pressed_ = nullptr;
    dragData_.reset();
    SetCurrentCursor(hover_ ? hover_->Cursor_ : nullptr);
}

// For a source that is going away or can no longer take input. It gets no DragFinished, only
// CaptureLost if it is still alive, and the hovered control is not the source when it gets its
// DragCancel.
void Manager::AbandonDrag(Control* source) {
    if (hover_ && hover_ != source && hover_->RealVisible && hover_->RealEnabled) {
        Event cancel{hover_, kDragCancel};
        cancel.pos = mousePos_;
        cancel.other = source;
        cancel.data = dragData_;
        Queue(std::move(cancel));
    }
    LoseCapture(source);
    dragging_ = false;
    pressed_ = nullptr;
    dragData_.reset();
    // The payload was the current cursor; it must not outlive the drag as a dangling token. The
    // hovered control's cursor takes over, unless the hovered control is the source being
    // destroyed (it has left the live set already).
    SetCurrentCursor(hover_ && IsAlive(hover_) ? hover_->Cursor_ : nullptr);
}

// ---------------------------------------------------------------------------------------------
// [Drawing]

void Manager::Draw() {
    // The first frame only records the screen size. Later frames send ScreenChange to ordinary and
    // upper windows, but not to popups, whenever the size differs.
    math::VEC2 screen(frame::GetScreenWidth(), frame::GetScreenHeight());
    if (screenSizeKnown_ && !(screen == screenSize_))
        for (int layer : {kOrdinaryLayer, kUpperLayer})
            for (Control* c : layers_[layer])
                Queue(c, kScreenChange);
    screenSize_ = screen;
    screenSizeKnown_ = true;
    // Layers are drawn in order and each from back to front, so later controls cover earlier ones.
    for (auto& layer : layers_) {
        for (std::size_t i = 0; i < layer.size(); ++i) {
            Control* c = layer[i];
            if (c->Visible) c->Draw({c->Rect.left, c->Rect.top});
        }
    }
    // With the controller the focus always shows: a frame around the focused control's part
    // that directions measure from, over whatever the control draws itself.
    if (controllerLook_ && focus_ && focus_->RealVisible && GuiSprite) {
        gfx2d::Canvas& canvas = gfx2d::GetCanvas();
        math::RECTF r = NavigationRect(focus_);
        canvas.SetSprite(GuiSprite);
        canvas.SetColor(style::kWhite);
        // The focus frame stands 2 pixels outside the navigation rectangle.
        canvas.DrawRect(math::RECTF(r.left - 2, r.top - 2, r.right + 2, r.bottom + 2),
                        style::kFocusFrame);
    }
    auto* popup = dynamic_cast<PopupHint*>(currentHint_);
    float now = frame::GetTime();
    if (popup && hintShowTime_ <= now) {
        // The hint stays where the mouse was when it first appeared. Each frame it is drawn
        // refreshes hintLastShown_, which lets the next popup hint skip its delay.
        if (!popupHintPlaced_) {
            popupHintPos_ = mousePos_;
            popupHintPlaced_ = true;
        }
        popup->Draw(popupHintPos_);
        hintLastShown_ = now;
    }
}

}  // namespace gui
