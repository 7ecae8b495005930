// The size/move loop emulation on its own, with the clock in the test's hands: which size
// changes open a loop, and that only a quiet time of 250 ms closes it.
#include "platform/sdl/SizeMoveLoop.h"

#include <gtest/gtest.h>

#include "tests/support/MessageLog.h"

namespace {

using platform::SIZE_MAXIMIZED;
using platform::SIZE_RESTORED;
using platform::sdl::SizeMoveLoop;
using std::chrono::milliseconds;

// Every time in these tests is an offset from this fixed epoch, so the loop sees exactly the times
// the test picks and never the real clock.
const SizeMoveLoop::Clock::time_point kStart{};

class SdlSizeMoveLoopTest : public ::testing::Test {
protected:
    // Feeds one system size change to the loop at kStart + at and appends whatever it queues to
    // queued_, so queued_ keeps every message of the test in the order emitted; by default the
    // change is one the user could have made, of kind SIZE_RESTORED.
    void Resize(int width, int height, milliseconds at, bool userPossible = true,
                std::uint64_t kind = SIZE_RESTORED) {
        std::deque<platform::Message> out;
        loop_.OnSystemResize(width, height, kind, userPossible, kStart + at, out);
        queued_.insert(queued_.end(), out.begin(), out.end());
    }
    // Lets only time pass, with no size change; this is the only way a test can close a loop.
    void Poll(milliseconds at) {
        std::deque<platform::Message> out;
        loop_.Poll(kStart + at, out);
        queued_.insert(queued_.end(), out.begin(), out.end());
    }
    std::string Queued() const { return test::Describe(queued_); }

    SizeMoveLoop loop_;
    test::MessageLog::Messages queued_;
};

TEST_F(SdlSizeMoveLoopTest, DragIsOneLoopThatEndsAfterQuietTime) {
    Resize(500, 400, milliseconds(0));
    Resize(520, 410, milliseconds(100));
    // 349 ms is 249 ms after the last size at 100 ms, one short of the quiet time, so the loop is
    // still open.
    Poll(milliseconds(349));
    EXPECT_EQ(Queued(), "WM_ENTERSIZEMOVE(0) WM_SIZE(0 500,400) WM_SIZE(0 520,410)");
    EXPECT_TRUE(loop_.InLoop());

    // 350 = 100 + 250 is the first moment the loop closes; the later poll at 1000 adds nothing, so
    // WM_EXITSIZEMOVE appears once.
    Poll(milliseconds(350));
    Poll(milliseconds(1000));
    EXPECT_EQ(Queued(),
              "WM_ENTERSIZEMOVE(0) WM_SIZE(0 500,400) WM_SIZE(0 520,410) WM_EXITSIZEMOVE(0)");
    EXPECT_FALSE(loop_.InLoop());
}

TEST_F(SdlSizeMoveLoopTest, SizeTheProgramAskedForIsNoLoopOnce) {
    loop_.ExpectProgramSize(300, 200);
    // The size the program asked for comes out as a bare WM_SIZE with no enter/exit pair around
    // it.
    Resize(300, 200, milliseconds(0));
    Poll(milliseconds(1000));
    EXPECT_EQ(Queued(), "WM_SIZE(0 300,200)");

    // The expectation is used up: the same size from the user is a drag.
    Resize(300, 200, milliseconds(2000));
    EXPECT_EQ(Queued(), "WM_SIZE(0 300,200) WM_ENTERSIZEMOVE(0) WM_SIZE(0 300,200)");
}

TEST_F(SdlSizeMoveLoopTest, DragForgetsExpectationsThatNeverCame) {
    loop_.ExpectProgramSize(300, 200);
    Resize(500, 400, milliseconds(0));
    // 300 ms after the size at 0 is past the 250 ms quiet time, so the first loop has closed here;
    // queued_ is cleared so only what follows is checked.
    Poll(milliseconds(300));
    queued_.clear();

    // This size matches the old expectation but still opens a loop, so the drag in between dropped
    // that expectation.
    Resize(300, 200, milliseconds(1000));
    EXPECT_EQ(Queued(), "WM_ENTERSIZEMOVE(0) WM_SIZE(0 300,200)");
}

TEST_F(SdlSizeMoveLoopTest, MaximizedOrFullScreenWindowSizesAreNoLoop) {
    // Neither size could come from the user, so both pass through as WM_SIZE carrying their kind
    // (2 here) and open no loop, even with a poll long past the quiet time.
    Resize(1280, 1000, milliseconds(0), false, SIZE_MAXIMIZED);
    Resize(1280, 1024, milliseconds(10), false);
    Poll(milliseconds(1000));
    EXPECT_EQ(Queued(), "WM_SIZE(2 1280,1000) WM_SIZE(0 1280,1024)");
}

}  // namespace
