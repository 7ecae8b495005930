// What the real-device tests share: one X server per suite (optionally with openbox), frame and
// input objects that write what they receive, and reading the back buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/Framework/DisplaySettings.h"
#include "client/Framework/Framework.h"
#include "tests/platform/GpuTestSupport.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/RealProgram.h"
#include "tests/support/Xvfb.h"

namespace test {

using Log = std::vector<std::string>;

// One X server for the whole process: SDL's video stays connected to the first server it
// met, so the server must outlive every test. Suites with a window manager run openbox on it
// while they last. Without the tools or the server the tests skip.
template <bool kWindowManager>
class OnXServer : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override {
        if (!ready_) GTEST_SKIP() << skipReason_;
    }

    static inline bool ready_ = false;
    static inline std::string skipReason_;
};

using NoWindowManager = OnXServer<false>;
using WithWindowManager = OnXServer<true>;

// A step that requests `change` of the current settings (kept in `wanted` when given) and
// waits for the result, which it reads into `result` and then clears as the application does.
RealProgram::Step ChangeSettings(std::function<void(frame::DisplaySettings&)> change,
                                 frame::SettingsChangeState* result,
                                 frame::DisplaySettings* wanted = nullptr);

// The entries of `log` whose event is one of `events`, in order.
Log Only(const Log& log, const std::vector<std::string>& events);
// How many entries of `log` are `entry`.
int Count(const Log& log, const std::string& entry);

// The back buffer as the device last presented it.
struct Picture {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, top row first
    std::uint32_t At(std::uint32_t x, std::uint32_t y) const {
        return pixels.at(std::size_t{y} * width + x);
    }
    // How many pixels are not within `tolerance` of `argb` per channel.
    std::size_t CountOther(std::uint32_t argb, int tolerance = 0) const;
};
Picture ReadPicture();

// Begins the scene, clears to `argb` and ends it.
void ClearFrame(std::uint32_t argb);

}  // namespace test
