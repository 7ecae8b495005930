// The size/move loop of a window being resized by its frame, emulated from the size changes the
// window manager reports: the framework pauses on WM_ENTERSIZEMOVE and adopts the new client size
// on WM_EXITSIZEMOVE, so a drag resets the device once, not on every step.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "platform/WindowSystem.h"

namespace platform::sdl {

class SizeMoveLoop {
public:
    using Clock = std::chrono::steady_clock;
    // No size change for this long ends the loop: X never tells us that the drag is over.
    static constexpr Clock::duration kQuietTime = std::chrono::milliseconds(250);

    // The program has asked for this client size (or a full-screen switch will bring it back):
    // the system's next report of exactly this size is the program's, not the user's.
    void ExpectProgramSize(int width, int height);

    // A size change the system reported, queued as WM_SIZE of `kind`. When the user could have
    // caused it (windowed, neither maximized nor full screen) and the program did not ask for
    // it, it belongs to a loop: the first one queues WM_ENTERSIZEMOVE before its WM_SIZE.
    void OnSystemResize(int width, int height, std::uint64_t kind, bool userPossible,
                        Clock::time_point now, std::deque<Message>& out);

    // Queues WM_EXITSIZEMOVE once the loop has been quiet for kQuietTime.
    void Poll(Clock::time_point now, std::deque<Message>& out);

    // Forgets the loop and every expectation (the window is gone).
    void Reset();

    bool InLoop() const { return inLoop_; }

private:
    bool ConsumeExpectation(int width, int height);

    // Sizes the program asked for whose report has not come yet. A report may never come (the
    // system applied the size silently), so the list is short and cleared when a loop starts.
    std::vector<std::pair<int, int>> expected_;
    bool inLoop_ = false;
    Clock::time_point lastChange_{};
};

}  // namespace platform::sdl
