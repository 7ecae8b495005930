// The GUI manager: three layers of top-level controls, hover, focus, the pressed control, drag
// and drop, the current cursor and hint, and the queue through which every notification and
// input event reaches a control. Input comes first to the manager (it is an input object of
// the framework); it updates its state at once but reaches controls only through the queue,
// which ProcessEvents delivers after the frame. Queued input keeps what held when it came: its
// mouse position on the screen (made local to the control when delivered, where the control is
// then) and the modifier keys (IsKeyDown while it is delivered).
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <deque>
#include <set>
#include <vector>

#include "Common/Singleton.h"
#include "client/Framework/Framework.h"
#include "client/Gui/Control.h"
#include "client/Gui/Delegate.h"

namespace gui {

class Manager final : public base::Singleton<Manager>, public frame::IInputObject {
public:
    enum EventType {
        kEnable,
        kDisable,
        kShow,
        kHide,
        kFocusEnter,
        kFocusLeave,
        kRectChange,
        kMouseEnter,
        kMouseLeave,
        kMouseMove,
        kMouseButton,
        kMouseWheel,
        kDragEnter,
        kDragLeave,
        kDragOver,
        kDragDrop,
        kDragCancel,
        kDragFinished,
        kKeyDown,
        kKeyUp,
        kChar,
        kScreenChange,
        kCaptureLost,
        kPadButton,
        kPadDirection,
    };
    enum Layer { kOrdinaryLayer = 0, kUpperLayer = 1, kPopupLayer = 2 };

    ~Manager();

    // Input from the framework (screen positions in virtual units).
    bool OnKeyDown(std::uint32_t key) override;
    bool OnKeyUp(std::uint32_t key) override;
    bool OnChar(std::uint32_t character) override;
    bool OnMouseMove(const math::VEC2& position) override;
    bool OnMouseButton(const math::VEC2& position, int button, int action) override;
    bool OnMouseWheel(const math::VEC2& position, float delta) override;
    // Game controller: the D-pad and the left stick are directions (see [Directions] below);
    // other buttons go to the focused control's OnPadButton, and what it leaves is A as Enter,
    // B as Escape, the shoulders as the previous / next top-level window, the rest
    // OnUnhandledPadButton.
    bool OnPadButton(std::uint32_t button, bool down) override;
    bool OnPadAxis(std::uint32_t axis, float value) override;

    // Draws the layers (ordinary, upper, popup) and the popup hint. First, when the screen's
    // size differs from the one the last Draw saw, queues OnScreenChange for the top-level
    // controls of the ordinary and upper layers.
    void Draw();
    // Repeats a held direction when its time has come, delivers the queued events (also those
    // queued meanwhile), then the deferred deletions.
    void ProcessEvents();

    // Whether a key is held: while an input event is delivered, Shift, Ctrl and Alt as they
    // were when that input came (a modifier let go just after the key still counts for it);
    // otherwise, and for other keys, as the framework reports them. False while inactive.
    bool IsKeyDown(std::uint32_t key) const;

    Control* GetFocus() const { return focus_; }
    // Whether the controller was used since the mouse last moved: controls then show where the
    // focus is even where they otherwise would not (the manager frames the focused control).
    bool IsControllerLook() const { return controllerLook_; }
    // The direction held on the controller (VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN), 0 for none.
    std::uint32_t GetHeldDirection() const { return heldDirection_; }
    Control* GetHover() const { return hover_; }
    Control* GetPressed() const { return pressed_; }
    bool IsDragging() const { return dragging_; }
    // The payload of the current drag (empty outside a drag or for a mouse capture).
    const boost::shared_ptr<DragData>& GetDragData() const { return dragData_; }
    Cursor* GetCurrentCursor() const { return currentCursor_; }
    Hint* GetCurrentHint() const { return currentHint_; }
    const math::VEC2& GetMousePos() const { return mousePos_; }
    const std::vector<Control*>& GetLayer(int layer) const { return layers_[layer]; }

    // Ignored unless the control is enabled, visible and focusable; hides the popups unless
    // the focus lands in one.
    void SetFocus(Control* control);
    void UpdateHover();
    Control* HitTest(const math::VEC2& point, math::VEC2* local = nullptr);
    void BringToFront(Control* control);
    void MoveToPopupLayer(Control* control);
    void HideAllPopups();
    void CancelDrag();
    // Deletes the control at the end of the next ProcessEvents (a window may close itself
    // from its own handler).
    void DeleteLater(Control* control);
    bool IsAlive(const Control* control) const {
        return live_.count(const_cast<Control*>(control)) != 0;
    }
    // Keeps a popup of `size` opened at `position` on the screen.
    math::VEC2 PlacePopup(const math::VEC2& position, const math::VEC2& size) const;

    Delegate<void(std::uint32_t)> OnUnhandledKeyDown;
    Delegate<void(std::uint32_t)> OnUnhandledKeyUp;
    // Controller buttons pressed that neither a control nor the manager used.
    Delegate<void(std::uint32_t)> OnUnhandledPadButton;
    Delegate<void(char)> OnUnhandledChar;
    Delegate<void(Cursor*)> OnCursorChange;
    Delegate<void(Hint*)> OnHintChange;

private:
    friend class base::Singleton<Manager>;
    friend class Control;
    friend class CompositeControl;
    Manager();

    static constexpr int kShiftBit = 1, kControlBit = 2, kAltBit = 4, kNoModifiers = -1;

    struct Event {
        Event() = default;
        Event(Control* target_, EventType type_) : target(target_), type(type_) {}
        Control* target = nullptr;
        EventType type = kEnable;
        math::VEC2 pos;  // screen position; the control gets it in its own coordinates
        int button = 0;
        int action = 0;
        float wheelDelta = 0;
        Control* other = nullptr;
        boost::shared_ptr<DragData> data;
        bool dropped = false;
        char character = 0;
        std::uint32_t key = 0;
        // Shift, Ctrl and Alt when the input that queued the event came (kShift... bits), or
        // kNoModifiers for events that no input queued.
        int modifiers = kNoModifiers;
    };

    // While the framework hands the manager one input, the events it queues carry the modifiers.
    class InputScope {
    public:
        explicit InputScope(Manager& manager);
        ~InputScope();
        InputScope(const InputScope&) = delete;
        InputScope& operator=(const InputScope&) = delete;

    private:
        Manager& manager_;
        int previous_;
    };

    void Queue(Control* target, EventType type) { Queue(Event{target, type}); }
    void Queue(Event event) {
        if (event.modifiers == kNoModifiers) event.modifiers = inputModifiers_;
        events_.push_back(std::move(event));
    }
    void Deliver(const Event& event);
    void DeliverBubbling(const Event& event);

    // Called by controls.
    void AddControl(Control* control);
    void RemoveControl(Control* control);
    // Gives the source the mouse (see Control::StartDrag); a source that cannot have it is told
    // at once with OnCaptureLost.
    void StartDrag(Control* source, const boost::shared_ptr<DragData>& data);
    // Queues OnCaptureLost for a source that is still alive.
    void LoseCapture(Control* source);
    // The source is gone or unusable: the hovered control hears OnDragCancel, and a source that
    // is still alive OnCaptureLost; no OnDragFinished.
    void AbandonDrag(Control* source);
    // The steps every finished or cancelled drag ends with, OnCaptureLost for the source first.
    void EndDrag();
    void FocusNextAfter(Control* control);
    // [Directions] A direction goes to the focused control as its arrow key; one the control
    // leaves moves the focus to the nearest tab stop that way (NearestInDirection).
    void PressDirection(std::uint32_t arrowKey);
    void SetDirectionSource(std::uint32_t& source, std::uint32_t arrowKey);
    bool MoveFocusInDirection(Control* from, std::uint32_t arrowKey);
    // The focus to the first tab stop of the next (or previous) top-level window of the
    // ordinary layer, which comes to the front.
    void FocusNextWindow(bool forward);
    void DeliverPadButton(const Event& event);
    void DeliverKeyPair(Control* target, std::uint32_t key);
    // After the effective flags of `root`'s subtree changed: a drag source in it that is now
    // hidden or disabled ends its drag, and a focus in it that is now hidden or disabled moves
    // to the next tab stop. Only then, so that the focus never lands on a control of the
    // subtree that is about to be hidden as well.
    void ReviewRoles(Control* root);
    // The hovered control is going: its cursor and hint go with it at once (whoever owns the
    // hint may delete it next), before the hover is looked up again.
    void ForgetHover();
    void SetCurrentHint(Hint* hint);
    void SetCurrentCursor(Cursor* cursor);
    int FindLayer(const Control* control) const;

    std::vector<Control*> layers_[3];
    std::set<Control*> live_;
    math::VEC2 mousePos_;
    Control* hover_ = nullptr;
    bool dragging_ = false;
    Control* pressed_ = nullptr;
    int pressedButton_ = 0;
    // Whether the button that pressed `pressed_` is still held. A press and its release that
    // arrive in one frame are both queued before the press is handled; a drag started while
    // handling the press would then outlive the button.
    bool pressedButtonHeld_ = false;
    // Where that button came up and which control heard it, for a capture asked for afterwards.
    math::VEC2 releasePos_;
    Control* releaseTarget_ = nullptr;
    // The modifiers of the input being handled (kNoModifiers outside input), and of the event
    // being delivered.
    int inputModifiers_ = kNoModifiers;
    int deliveredModifiers_ = kNoModifiers;
    boost::shared_ptr<DragData> dragData_;
    std::deque<Event> events_;
    std::vector<Control*> deleteLater_;
    Control* focus_ = nullptr;
    Cursor* currentCursor_ = nullptr;
    Hint* currentHint_ = nullptr;
    float hintShowTime_ = 0;
    float hintLastShown_ = 0;
    math::VEC2 popupHintPos_;
    bool popupHintPlaced_ = false;
    bool controllerLook_ = false;
    // The direction each source holds, and the one that repeats (the last pressed).
    std::uint32_t dpadDirection_ = 0;
    std::uint32_t stickDirection_ = 0;
    std::uint32_t heldDirection_ = 0;
    float nextRepeat_ = 0;
    float stick_[2] = {0, 0};
    // The screen size the last Draw saw; none before the first.
    math::VEC2 screenSize_;
    bool screenSizeKnown_ = false;
};

// Tab navigation from a control: the next (or previous) tab stop, wrapping inside the
// top-level control; null when there is none.
Control* NextTabStop(Control* from);
Control* PreviousTabStop(Control* from);
// The nearest tab stop from a control in an arrow key's direction inside its top-level
// control: among the tab stops lying that way (both their edges across the direction beyond
// the control's; navigation rectangles), the one with the least
// 13 * gap^2 + offset^2, where gap is the distance along the direction between the facing
// edges and offset the distance across it between the centres (so that controls in line win
// over closer ones aside), those overlapping the control across the direction before all
// others; equal scores go to the earlier in tab order. Null when none.
Control* NearestInDirection(Control* from, std::uint32_t arrowKey);

}  // namespace gui
