// The process clock: seconds since the program started, never going back.
#include "Common/Timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(Timer, CountsSecondsSinceStartAndNeverGoesBack) {
    float first = Timer::GetTime();
    EXPECT_GE(first, 0.0f);
    // Started at static initialisation, not at the first call: some time has passed already.
    EXPECT_GT(first, 0.0f);
    float previous = first;
    for (int i = 0; i < 1000; ++i) {
        float now = Timer::GetTime();
        ASSERT_GE(now, previous);
        previous = now;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Seconds, not milliseconds or ticks: a 50 ms pause shows as at least 0.045.
    EXPECT_GE(Timer::GetTime() - first, 0.045f);
}

}  // namespace
