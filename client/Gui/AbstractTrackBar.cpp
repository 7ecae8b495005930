// Track bars: the range and its rounding, the thumb's place, dragging and keys.
#include "client/Gui/AbstractTrackBar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/WindowSystem.h"

namespace gui {

AbstractTrackBar::AbstractTrackBar(CompositeControl* parent, bool isFloat)
    : Control(parent, math::RECTF(), true), IsFloat(isFloat) {}

// ---------------------------------------------------------------------------------------------
// [Range and value]

double AbstractTrackBar::ToKind(double value) const {
    if (IsFloat) {
        if (std::isnan(value)) return value;
        constexpr double kLargest = std::numeric_limits<float>::max();
        return static_cast<float>(std::clamp(value, -kLargest, kLargest));
    }
    if (std::isnan(value)) return 0;
    constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
    return std::clamp(std::floor(value + 0.5), kLowest, kHighest);
}

double AbstractTrackBar::Clamp(double value) const {
    // Written so that NaN ends up at Min and a reversed range cannot make this undefined.
    if (!(value > Min)) value = Min;
    if (!(value < Max)) value = Max;
    return value;
}

void AbstractTrackBar::SetRange(double min, double max, double step) {
    Min = ToKind(min);
    Max = ToKind(max);
    Step = ToKind(step);
    Value = Clamp(Value);
}

void AbstractTrackBar::SetValue(double value) {
    Value = Clamp(ToKind(value));
}

void AbstractTrackBar::ChangeTo(double value) {
    value = Clamp(ToKind(value));
    if (value == Value) return;
    Value = value;
    OnChange(this);
}

float AbstractTrackBar::GetRatio() const {
    // Differences of doubles: exact for any two 32-bit integers, where int32 arithmetic would
    // overflow, and never an integer division.
    double range = Max - Min;
    if (range == 0) return 0;
    return static_cast<float>((Value - Min) / range);
}

// ---------------------------------------------------------------------------------------------
// [Geometry]

float AbstractTrackBar::TrackLength() const {
    return (IsHorizontal() ? Rect.Width() : Rect.Height()) - GetThumbSize();
}

math::RECTF AbstractTrackBar::GetThumbRect() const {
    float t = GetThumbSize();
    // A bar shorter than its thumb keeps the thumb at the start.
    float centre = std::max(TrackLength(), 0.0f) * GetRatio() + t / 2;
    if (IsHorizontal()) return {centre - t / 2, 0, centre + t / 2, Rect.Height()};
    return {0, centre - t / 2, Rect.Width(), centre + t / 2};
}

// ---------------------------------------------------------------------------------------------
// [Mouse and keys]

void AbstractTrackBar::SetValueFromPosition(const math::VEC2& p) {
    float length = TrackLength();
    if (!(length > 0)) return;  // nothing to drag along, and no division by zero
    float along = IsHorizontal() ? p.x : p.y;
    double r = std::clamp((along - GrabOffset - GetThumbSize() / 2) / length, 0.0f, 1.0f);
    double offset = r * (Max - Min);
    ChangeTo(Min + (IsFloat ? offset : std::floor(offset + 0.5)));
}

void AbstractTrackBar::OnMouseButton(const math::VEC2& p, int button, int action) {
    if (button != 0) return;
    if (action == 0 || action == 2) {
        math::RECTF thumb = GetThumbRect();
        float along = IsHorizontal() ? p.x : p.y;
        float first = IsHorizontal() ? thumb.left : thumb.top;
        float last = IsHorizontal() ? thumb.right : thumb.bottom;
        if (along >= first && along <= last) {
            Dragging = true;
            GrabOffset = along - (first + last) / 2;
        }
        // Captured even off the thumb, so that the release cannot reach another control.
        StartDrag(boost::shared_ptr<DragData>());
    } else if (action == 1 && Dragging) {
        SetValueFromPosition(p);
        Dragging = false;
    }
}

void AbstractTrackBar::OnMouseMove(const math::VEC2& p) {
    if (Dragging) SetValueFromPosition(p);
}

bool AbstractTrackBar::OnKeyDown(std::uint32_t key) {
    std::uint32_t decrement = IsHorizontal() ? platform::VK_LEFT : platform::VK_UP;
    std::uint32_t increment = IsHorizontal() ? platform::VK_RIGHT : platform::VK_DOWN;
    if (key == platform::VK_END) {
        ChangeTo(Max);
    } else if (key == platform::VK_HOME) {
        ChangeTo(Min);
    } else if (key == decrement) {
        if (Value > Min) ChangeTo(Value - Step);
    } else if (key == increment) {
        if (Value < Max) ChangeTo(Value + Step);
    } else {
        return Control::OnKeyDown(key);
    }
    return true;  // also when the value is already at the end
}

}  // namespace gui
