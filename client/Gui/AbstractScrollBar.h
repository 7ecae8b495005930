// A scroll bar's logic: a decrement button, a track with a thumb whose length shows the visible
// part, and an increment button, over a float range. Every user action is reported, changed or
// not, so that an owner can re-clamp the value to its content. The look is the derived class's.
#pragma once

#include <cstdint>

#include "client/Gui/Control.h"
#include "client/Gui/Delegate.h"

namespace gui {

class AbstractScrollBar : public Control {
public:
    enum { kVertical = 1, kHorizontal = 2 };
    enum DragModes { kIdle = 0, kDecrement = 1, kIncrement = 2, kTrack = 3, kThumb = 4 };

    // Not a tab stop unless asked for: its owner usually takes the keys itself.
    explicit AbstractScrollBar(CompositeControl* parent, bool focusable = false);

    // Clamps into [Min, Max]; no OnChange.
    void SetValue(float value);
    float GetValue() const { return Value; }
    int GetDragMode() const { return DragMode; }
    // From the thumb's top-left corner to where it was grabbed.
    const math::VEC2& GetGrabOffset() const { return GrabOffset; }

    // The buttons' length along the bar, and the bounds of the thumb's length.
    virtual float GetButtonSize() const = 0;
    virtual float GetMinThumbSize() const = 0;
    virtual float GetMaxThumbSize() const = 0;

    // Parts in local coordinates. The thumb always lies on the track between the buttons.
    math::RECTF GetDecrementRect() const;
    math::RECTF GetIncrementRect() const;
    math::RECTF GetThumbRect() const;

    // Set by the owner; read at every input and frame. The track shows PageCount thumb
    // lengths: the thumb fills the whole track up to 1. Step is the change per button press,
    // key and wheel line.
    float Min = 0;
    float Max = 1;
    float PageCount = 1;
    float Step = 1;
    int Orientation = kVertical;

    Delegate<void(AbstractScrollBar*)> OnChange;

protected:
    void OnDisable() override { DragMode = kIdle; }
    void OnHide() override { DragMode = kIdle; }
    void OnMouseMove(const math::VEC2& p) override;
    void OnMouseButton(const math::VEC2& p, int button, int action) override;
    void OnMouseWheel(const math::VEC2& p, float delta) override;
    // The capture can also end without a left release (another button, a cancelled drag).
    void OnCaptureLost() override { DragMode = kIdle; }
    bool OnKeyDown(std::uint32_t key) override;

    bool IsHorizontal() const { return Orientation == kHorizontal; }

private:
    float Along(const math::VEC2& p) const { return IsHorizontal() ? p.x : p.y; }
    // Between the buttons; never negative.
    float TrackLength() const;
    float ThumbLength() const;
    void SetValueFromTrack(const math::VEC2& p);
    void SetValueFromThumb(const math::VEC2& p);
    void Change(float value);

    float Value = 0;
    int DragMode = kIdle;
    math::VEC2 GrabOffset;
};

}  // namespace gui
