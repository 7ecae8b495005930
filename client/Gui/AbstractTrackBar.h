// A slider's logic: a thumb moved along a track by dragging, the arrow keys, Home and End over
// a range of integers or of floats. The look, and with it the thumb's length, is the derived
// class's.
#pragma once

#include <cstdint>

#include "client/Gui/Control.h"
#include "client/Gui/Delegate.h"

namespace gui {

class AbstractTrackBar : public Control {
public:
    enum { kVertical = 1, kHorizontal = 2 };

    // An integer bar holds signed 32-bit integers, a float bar 32-bit floats. Both start
    // horizontal with everything zero.
    explicit AbstractTrackBar(CompositeControl* parent, bool isFloat = true);

    // The range and the keyboard step, rounded to the bar's kind; the value is clamped into the
    // range. Neither setter calls OnChange: only the user's changes are reported.
    void SetRange(double min, double max, double step);
    void SetValue(double value);

    // Exact for either kind: every 32-bit integer and every float is a double.
    double GetMin() const { return Min; }
    double GetMax() const { return Max; }
    double GetStep() const { return Step; }
    double GetValue() const { return Value; }
    // Where the value lies in the range, 0 ... 1; 0 for an empty range.
    float GetRatio() const;
    bool IsDragging() const { return Dragging; }
    float GetGrabOffset() const { return GrabOffset; }

    // The thumb's length along the track.
    virtual float GetThumbSize() const = 0;
    // The thumb in local coordinates, across the whole width (or height) of the bar.
    math::RECTF GetThumbRect() const;

    // Read at every input and frame; the owner may change it at any time outside a drag.
    int Orientation = kHorizontal;
    const bool IsFloat;

    Delegate<void(AbstractTrackBar*)> OnChange;

protected:
    void OnDisable() override { Dragging = false; }
    void OnHide() override { Dragging = false; }
    void OnMouseMove(const math::VEC2& p) override;
    void OnMouseButton(const math::VEC2& p, int button, int action) override;
    // The capture can also end without a left release (another button, a cancelled drag).
    void OnCaptureLost() override { Dragging = false; }
    bool OnKeyDown(std::uint32_t key) override;

    bool IsHorizontal() const { return Orientation == kHorizontal; }

private:
    // Rounds to what the bar holds: a float, or an integer within the 32-bit range.
    double ToKind(double value) const;
    double Clamp(double value) const;
    // The distance the thumb's centre travels; nothing to drag along when it is not positive.
    float TrackLength() const;
    void SetValueFromPosition(const math::VEC2& p);
    // Stores a clamped value and calls OnChange when it differs from the current one.
    void ChangeTo(double value);

    double Min = 0, Max = 0, Step = 0, Value = 0;
    bool Dragging = false;
    float GrabOffset = 0;  // from the thumb's centre to the grab point, along the track
};

}  // namespace gui
