// Merging the controllers into the messages of one.
#include "platform/PadInput.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

bool PadInput::IsButtonDown(std::uint32_t button) const {
    if (button >= PAD_BUTTON_COUNT) return false;
    return std::any_of(devices_.begin(), devices_.end(),
                       [button](const auto& d) { return d.second.buttons[button]; });
}

int PadInput::AxisValue(std::uint32_t axis) const {
    int value = 0;
    if (axis >= PAD_AXIS_COUNT) return value;
    for (const auto& [id, device] : devices_)
        if (std::abs(device.axes[axis]) > std::abs(value)) value = device.axes[axis];
    return value;
}

void PadInput::Button(std::int32_t device, std::uint32_t button, bool down,
                      std::deque<Message>& out) {
    if (button >= PAD_BUTTON_COUNT) return;
    // Comparing merged state before and after means that pressing a button another controller
    // already holds sends nothing. Indexing devices_ registers an unknown device.
    bool before = IsButtonDown(button);
    devices_[device].buttons[button] = down;
    bool after = IsButtonDown(button);
    if (before != after) out.push_back({after ? WM_PADBUTTONDOWN : WM_PADBUTTONUP, button, 0});
}

void PadInput::Axis(std::int32_t device, std::uint32_t axis, int value, std::deque<Message>& out) {
    if (axis >= PAD_AXIS_COUNT) return;
    int before = AxisValue(axis);
    // Values are clamped to the signed 16-bit range before merging.
    devices_[device].axes[axis] = std::clamp(value, -32768, 32767);
    int after = AxisValue(axis);
    if (before != after) out.push_back({WM_PADAXIS, axis, after});
}

void PadInput::Remove(std::int32_t device, std::deque<Message>& out) {
    if (devices_.count(device) == 0) return;
    // Releasing through Button and Axis sends messages only for merged changes, and this happens
    // before the entry is erased.
    for (std::uint32_t b = 0; b < PAD_BUTTON_COUNT; ++b)
        Button(device, b, false, out);
    for (std::uint32_t a = 0; a < PAD_AXIS_COUNT; ++a)
        Axis(device, a, 0, out);
    devices_.erase(device);
}

}  // namespace platform
