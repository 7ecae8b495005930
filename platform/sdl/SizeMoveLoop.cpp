// Emulation of the size/move loop from reported size changes (see SizeMoveLoop.h).
#include "platform/sdl/SizeMoveLoop.h"

#include <algorithm>

namespace platform::sdl {

namespace {

// Enough for a style change and a resize in one frame; older ones are stale by then.
constexpr std::size_t kMaxExpectations = 4;

}  // namespace

void SizeMoveLoop::ExpectProgramSize(int width, int height) {
    if (expected_.size() == kMaxExpectations) expected_.erase(expected_.begin());
    expected_.emplace_back(width, height);
}

bool SizeMoveLoop::ConsumeExpectation(int width, int height) {
    auto found = std::find(expected_.begin(), expected_.end(), std::make_pair(width, height));
    if (found == expected_.end()) return false;
    expected_.erase(found);
    return true;
}

void SizeMoveLoop::OnSystemResize(int width, int height, std::uint64_t kind, bool userPossible,
                                  Clock::time_point now, std::deque<Message>& out) {
    bool byProgram = ConsumeExpectation(width, height);
    if (userPossible && !byProgram) {
        if (!inLoop_) {
            out.push_back({WM_ENTERSIZEMOVE, 0, 0});
            inLoop_ = true;
            expected_.clear();
        }
        lastChange_ = now;
    }
    out.push_back({WM_SIZE, kind, MakeLParam(width, height)});
}

void SizeMoveLoop::Poll(Clock::time_point now, std::deque<Message>& out) {
    if (inLoop_ && now - lastChange_ >= kQuietTime) {
        out.push_back({WM_EXITSIZEMOVE, 0, 0});
        inLoop_ = false;
    }
}

void SizeMoveLoop::Reset() {
    expected_.clear();
    inLoop_ = false;
}

}  // namespace platform::sdl
