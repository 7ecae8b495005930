// Messages taken from a window system by a test, pumped until the ones it waits for arrive:
// a wait with a generous deadline, never a timing assertion.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/WindowSystem.h"

namespace test {

class MessageLog {
public:
    using Messages = std::vector<platform::Message>;
    static constexpr std::chrono::milliseconds kDeadline{10000};

    explicit MessageLog(platform::IWindowSystem& system) : system_(system) {}

    // Pumps PeekMessage, keeping every message, until `done(messages)` holds or the deadline
    // passes; whether it came to hold.
    bool PumpUntil(const std::function<bool(const Messages&)>& done,
                   std::chrono::milliseconds deadline = kDeadline);
    // Until a message with this code (and wParam, when given) has arrived.
    bool PumpUntilMessage(std::uint32_t message, std::int64_t wParam = -1,
                          std::chrono::milliseconds deadline = kDeadline);
    // Pumps for the whole time, for what keeps arriving (window-manager reactions).
    void PumpFor(std::chrono::milliseconds time);

    const Messages& All() const { return messages_; }
    // The messages with one of these codes, in order.
    Messages Only(std::initializer_list<std::uint32_t> codes) const;
    void Clear() { messages_.clear(); }

private:
    platform::IWindowSystem& system_;
    Messages messages_;
};

// "WM_KEYDOWN(9) WM_CHAR(9) ..." for failure output: names of the known codes, wParam in
// brackets, positions for mouse and size messages.
std::string Describe(const MessageLog::Messages& messages);

}  // namespace test
