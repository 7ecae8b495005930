// The SDL window system under our own X server with openbox: what needs a window manager
// (minimize and restore, decorations of the pop-up style, the close request of the frame).
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl/SdlWindowSystem.h"
#include "tests/platform/GpuTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/MessageLog.h"
#include "tests/support/XInput.h"
#include "tests/support/Xvfb.h"

namespace {

using namespace platform;
using test::Describe;
using test::MessageLog;
using test::Xdotool;

const char* const kTitle = "Veldmoor - openbox";

class SdlWindowManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!test::HasInputTools(skipReason_)) return;
        server_ = test::XServer::Start({.windowManager = true}, skipReason_);
        if (server_) test::HoldSdlVideoForTheProcess();
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        if (!server_) GTEST_SKIP() << skipReason_;
        system_ = sdl::CreateSdlWindowSystem();
        ASSERT_TRUE(system_->CreateMainWindow("VELDMOOR", kTitle, 640, 480,
                                              WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        window_ = test::FindWindow(kTitle);
        ASSERT_FALSE(window_.empty());
        log_ = std::make_unique<MessageLog>(*system_);
        // openbox frames and focuses the new window.
        ASSERT_TRUE(log_->PumpUntil([this](const MessageLog::Messages&) {
            return FrameExtents() != "" && FrameExtents() != "0, 0, 0, 0";
        })) << FrameExtents();
    }

    void TearDown() override {
        log_.reset();
        system_.reset();
    }

    // "left, right, top, bottom" of the decorations openbox put around the window.
    std::string FrameExtents() const {
        std::string output;
        test::Run({"xprop", "-id", window_, "_NET_FRAME_EXTENTS"}, &output);
        std::size_t equals = output.find(" = ");
        if (equals == std::string::npos) return {};
        return output.substr(equals + 3, output.find('\n') - equals - 3);
    }

    // Where the X server has the client area (xwininfo), which SDL may not know yet.
    std::pair<int, int> XOrigin() const {
        std::string output;
        std::pair<int, int> origin{-1, -1};
        if (test::Run({"xwininfo", "-id", window_}, &output) != 0) return origin;
        std::size_t x = output.find("Absolute upper-left X:");
        std::size_t y = output.find("Absolute upper-left Y:");
        if (x == std::string::npos || y == std::string::npos) return origin;
        origin.first = std::stoi(output.substr(x + 22));
        origin.second = std::stoi(output.substr(y + 22));
        return origin;
    }

    std::pair<int, int> Origin() const {
        int x = 0;
        int y = 0;
        EXPECT_TRUE(system_->ScreenToClient(x, y));
        return {-x, -y};
    }

    static std::unique_ptr<test::XServer> server_;
    static std::string skipReason_;

    std::unique_ptr<IWindowSystem> system_;
    std::string window_;
    std::unique_ptr<MessageLog> log_;
};

std::unique_ptr<test::XServer> SdlWindowManagerTest::server_;
std::string SdlWindowManagerTest::skipReason_;

TEST_F(SdlWindowManagerTest, MinimizeAndRestoreAreSizeMessages) {
    ASSERT_TRUE(Xdotool({"windowminimize", window_}));
    ASSERT_TRUE(log_->PumpUntilMessage(WM_SIZE, SIZE_MINIMIZED)) << Describe(log_->All());
    int width = -1;
    int height = -1;
    ASSERT_TRUE(system_->GetClientSize(width, height));
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(0, 0));

    log_->Clear();
    ASSERT_TRUE(Xdotool({"windowactivate", window_}));
    ASSERT_TRUE(log_->PumpUntilMessage(WM_SIZE, SIZE_RESTORED)) << Describe(log_->All());
    MessageLog::Messages sizes = log_->Only({WM_SIZE});
    EXPECT_EQ(Describe({sizes.front()}), "WM_SIZE(0 640,480)");
    ASSERT_TRUE(system_->GetClientSize(width, height));
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(640, 480));
    EXPECT_TRUE(log_->Only({WM_ENTERSIZEMOVE}).empty()) << Describe(log_->All());
}

TEST_F(SdlWindowManagerTest, PopupStyleDropsTheFrameAndGoingBackKeepsThePosition) {
    std::string framed = FrameExtents();
    std::pair<int, int> origin = Origin();

    system_->SetStyle(WS_POPUP | WS_VISIBLE | WS_SYSMENU);
    ASSERT_TRUE(log_->PumpUntil([this](const MessageLog::Messages&) {
        return FrameExtents() == "0, 0, 0, 0";
    })) << FrameExtents();

    system_->SetStyle(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    EXPECT_TRUE(log_->PumpUntil([&](const MessageLog::Messages&) {
        return FrameExtents() == framed && Origin() == origin;
    })) << FrameExtents()
        << " at " << Origin().first << "," << Origin().second;
    int width = -1;
    int height = -1;
    ASSERT_TRUE(system_->GetClientSize(width, height));
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(640, 480));
    EXPECT_TRUE(log_->Only({WM_ENTERSIZEMOVE}).empty()) << Describe(log_->All());
}

// The OpenGL device switches the display mode and enters full screen after the pop-up style,
// and leaves it before the frame comes back; the window must end where it was, on the X server
// as well as in SDL's idea of it.
TEST_F(SdlWindowManagerTest, LeavingFullScreenPutsTheWindowBackInItsPlace) {
    if (test::Run({"xrandr", "--newmode", "640x480", "25.18", "640", "656", "752", "800", "480",
                   "490", "492", "525"}) != 0 ||
        test::Run({"xrandr", "--addmode", "screen", "640x480"}) != 0) {
        GTEST_SKIP() << "xrandr could not add a 640x480 mode";
    }
    SDL_Window* window = dynamic_cast<sdl::INativeWindow&>(*system_).GetSdlWindow();
    std::string framed = FrameExtents();
    std::pair<int, int> origin = Origin();
    ASSERT_EQ(XOrigin(), origin);
    for (int round = 0; round < 3; ++round) {
        system_->SetStyle(WS_POPUP | WS_VISIBLE | WS_SYSMENU);
        SDL_DisplayMode mode{};
        mode.w = 640;
        mode.h = 480;
        ASSERT_EQ(SDL_SetWindowDisplayMode(window, &mode), 0);
        ASSERT_EQ(SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN), 0);
        ASSERT_TRUE(log_->PumpUntil([&](const MessageLog::Messages&) {
            return FrameExtents() == "0, 0, 0, 0" && XOrigin() == std::make_pair(0, 0);
        })) << "round "
            << round;

        system_->SetStyle(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        ASSERT_TRUE(
            log_->PumpUntil([&](const MessageLog::Messages&) { return FrameExtents() == framed; }));
        // Whatever the window manager still does to the window comes within this.
        log_->PumpFor(std::chrono::milliseconds(300));
        EXPECT_EQ(XOrigin(), origin) << "round " << round;
        EXPECT_EQ(Origin(), origin) << "round " << round;
    }
}

TEST_F(SdlWindowManagerTest, CloseRequestOfTheWindowManagerIsOneClose) {
    // openbox binds Alt+F4 to closing the focused window: a close request, not our key.
    ASSERT_TRUE(log_->PumpUntil([this](const MessageLog::Messages&) {
        std::string output;
        test::Run({"xdotool", "getwindowfocus"}, &output);
        return output == window_ + "\n";
    }));
    ASSERT_TRUE(Xdotool({"key", "alt+F4"}));
    ASSERT_TRUE(log_->PumpUntilMessage(WM_CLOSE)) << Describe(log_->All());
    log_->PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(log_->Only({WM_CLOSE}).size(), 1u) << Describe(log_->All());
    EXPECT_TRUE(system_->HasMainWindow());
}

}  // namespace
