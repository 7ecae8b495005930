// The process clock. The start is taken during static initialisation, before main runs.
#include "Common/Timer.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point StartTime() {
    static const Clock::time_point start = Clock::now();
    return start;
}

// Pins the start to static initialisation even if nothing asks for the time until later.
[[maybe_unused]] const Clock::time_point kInitialisedAtStart = StartTime();

}  // namespace

float Timer::GetTime() {
    std::chrono::duration<double> elapsed = Clock::now() - StartTime();
    return static_cast<float>(elapsed.count());
}
