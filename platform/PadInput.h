// Several game controllers as one: each controller's buttons and axes go in, the messages of
// the one controller the program sees come out. A button is down while any controller holds
// it; an axis reads the position of largest magnitude among the controllers. A controller that
// goes away lets go of everything it held, so nothing stays pressed after an unplug.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>

#include "platform/WindowSystem.h"

namespace platform {

class PadInput {
public:
    // `device`: any number that stays the same for one controller while it is connected.
    // Codes out of range are ignored.
    void Button(std::int32_t device, std::uint32_t button, bool down, std::deque<Message>& out);
    void Axis(std::int32_t device, std::uint32_t axis, int value, std::deque<Message>& out);
    // The controller is gone: its buttons come up and its axes return to rest where no other
    // controller holds them.
    void Remove(std::int32_t device, std::deque<Message>& out);
    // Forgets every controller without messages (the program's window is gone).
    void Reset() { devices_.clear(); }

    bool IsButtonDown(std::uint32_t button) const;
    int AxisValue(std::uint32_t axis) const;

private:
    struct Device {
        std::array<bool, PAD_BUTTON_COUNT> buttons{};
        std::array<int, PAD_AXIS_COUNT> axes{};
    };

    std::map<std::int32_t, Device> devices_;
};

}  // namespace platform
