// Scroll bars: the parts' geometry, the buttons, the track and the thumb, the wheel and keys.
#include "client/Gui/AbstractScrollBar.h"

#include <algorithm>

#include "platform/WindowSystem.h"

namespace gui {

AbstractScrollBar::AbstractScrollBar(CompositeControl* parent, bool focusable)
    : Control(parent, math::RECTF(), focusable) {}

void AbstractScrollBar::SetValue(float value) {
    // Written so that NaN ends up at Min and a reversed range cannot make this undefined.
    if (!(value > Min)) value = Min;
    if (!(value < Max)) value = Max;
    Value = value;
}

void AbstractScrollBar::Change(float value) {
    SetValue(value);
    OnChange(this);
}

// ---------------------------------------------------------------------------------------------
// [Geometry]

math::RECTF AbstractScrollBar::GetDecrementRect() const {
    float b = GetButtonSize();
    if (IsHorizontal()) return {0, 0, b, Rect.Height()};
    return {0, 0, Rect.Width(), b};
}

math::RECTF AbstractScrollBar::GetIncrementRect() const {
    float b = GetButtonSize(), w = Rect.Width(), h = Rect.Height();
    if (IsHorizontal()) return {w - b, 0, w, h};
    return {0, h - b, w, h};
}

float AbstractScrollBar::TrackLength() const {
    float length = (IsHorizontal() ? Rect.Width() : Rect.Height()) - 2 * GetButtonSize();
    return std::max(length, 0.0f);
}

float AbstractScrollBar::ThumbLength() const {
    float track = TrackLength();
    if (!(PageCount > 1)) return track;
    float s = track / PageCount;
    if (s < GetMinThumbSize()) s = GetMinThumbSize();
    if (s > GetMaxThumbSize()) s = GetMaxThumbSize();
    // The minimum must not push the thumb over the buttons of a short bar.
    return std::min(s, track);
}

math::RECTF AbstractScrollBar::GetThumbRect() const {
    float b = GetButtonSize(), s = ThumbLength();
    float q = Max == Min ? 0 : (Value - Min) / (Max - Min);
    // The owner may move the range under the value; the thumb still stays on the track.
    if (!(q > 0)) q = 0;
    if (q > 1) q = 1;
    float a = b + q * (TrackLength() - s);
    if (IsHorizontal()) return {a, 0, a + s, Rect.Height()};
    return {0, a, Rect.Width(), a + s};
}

// ---------------------------------------------------------------------------------------------
// [Mouse, wheel and keys]

// The point's place on the whole track, not minding the thumb's length.
void AbstractScrollBar::SetValueFromTrack(const math::VEC2& p) {
    float track = TrackLength();
    if (!(track > 0)) return;
    float r = (Along(p) - GetButtonSize()) / track;
    SetValue(Min + r * (Max - Min));
}

void AbstractScrollBar::SetValueFromThumb(const math::VEC2& p) {
    float travel = TrackLength() - ThumbLength();
    if (!(travel > 0)) return;  // a thumb as long as the track has nowhere to go
    float grab = IsHorizontal() ? GrabOffset.x : GrabOffset.y;
    float r = (Along(p) - grab - GetButtonSize()) / travel;
    SetValue(Min + r * (Max - Min));
}

void AbstractScrollBar::OnMouseButton(const math::VEC2& p, int button, int action) {
    if (button != 0) return;
    if (action == 1) {
        DragMode = kIdle;
        return;
    }
    if (action != 0 && action != 2) return;
    math::RECTF thumb = GetThumbRect();
    if (GetDecrementRect().Contains(p)) {
        DragMode = kDecrement;
        Change(Value - Step);
    } else if (GetIncrementRect().Contains(p)) {
        DragMode = kIncrement;
        Change(Value + Step);
    } else if (thumb.Contains(p)) {
        DragMode = kThumb;
        GrabOffset = p - math::VEC2(thumb.left, thumb.top);
    } else {
        DragMode = kTrack;
        SetValueFromTrack(p);
        OnChange(this);
    }
    StartDrag(boost::shared_ptr<DragData>());
}

void AbstractScrollBar::OnMouseMove(const math::VEC2& p) {
    if (DragMode == kTrack) {
        SetValueFromTrack(p);
        OnChange(this);
    } else if (DragMode == kThumb) {
        SetValueFromThumb(p);
        OnChange(this);
    }
}

void AbstractScrollBar::OnMouseWheel(const math::VEC2&, float delta) {
    // Positive deltas turn away from the user: towards the start.
    Change(Value - Step * delta);
}

bool AbstractScrollBar::OnKeyDown(std::uint32_t key) {
    std::uint32_t decrement = IsHorizontal() ? platform::VK_LEFT : platform::VK_UP;
    std::uint32_t increment = IsHorizontal() ? platform::VK_RIGHT : platform::VK_DOWN;
    if (key == platform::VK_SPACE || key == increment) {
        Change(Value + Step);
    } else if (key == decrement) {
        Change(Value - Step);
    } else if (key == platform::VK_END) {
        Change(Max);
    } else if (key == platform::VK_HOME) {
        Change(Min);
    } else {
        return Control::OnKeyDown(key);
    }
    return true;
}

}  // namespace gui
