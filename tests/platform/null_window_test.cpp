// The null window system as tests of the framework and the GUI use it: creation with its
// synchronous activation, injected input as the real window would queue it, recorded calls.
#include "platform/null/NullWindowSystem.h"

#include <gtest/gtest.h>

#include "tests/support/MessageLog.h"

namespace {

using namespace platform;
using null::ButtonAction;
using null::MouseButton;
using null::NullWindowSystem;

// Takes every message queued so far through a message log and returns their descriptions in queue
// order, so a test can compare the whole queue as one string.
std::string Drain(NullWindowSystem& system) {
    test::MessageLog log(system);
    log.PumpUntil([](const auto&) { return true; });
    return test::Describe(log.All());
}

// A failed creation leaves no window, delivers nothing and has no client size. A successful one
// sends WM_ACTIVATE(1) straight to the procedure, and a second main window is refused while the
// first exists.
TEST(NullWindowSystem, CreationActivatesThroughTheProcedureOrFails) {
    NullWindowSystem system;
    std::vector<Message> delivered;
    system.SetWindowProcedure([&](const Message& m) {
        delivered.push_back(m);
        return std::int64_t{0};
    });

    system.FailCreate(true);
    EXPECT_FALSE(system.CreateMainWindow("VELDMOOR", "Okno", 800, 600, WS_OVERLAPPEDWINDOW));
    EXPECT_FALSE(system.HasMainWindow());
    EXPECT_TRUE(delivered.empty());
    int width = 0;
    int height = 0;
    EXPECT_FALSE(system.GetClientSize(width, height));

    system.FailCreate(false);
    ASSERT_TRUE(system.CreateMainWindow("VELDMOOR", "Okno", 800, 600, WS_OVERLAPPEDWINDOW));
    // Activation reaches the procedure during CreateMainWindow itself, so it is already in
    // delivered and nothing of it is left in the queue.
    EXPECT_EQ(test::Describe(delivered), "WM_ACTIVATE(1)");
    EXPECT_EQ(system.GetQueuedCount(), 0u);
    // Refused while a main window exists; the first window's size and class name stay as they
    // were.
    EXPECT_FALSE(system.CreateMainWindow("VELDMOOR", "Drugie", 800, 600, WS_OVERLAPPEDWINDOW));
    ASSERT_TRUE(system.GetClientSize(width, height));
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(800, 600));
    EXPECT_EQ(system.GetClassName(), "VELDMOOR");
}

TEST(NullWindowSystem, InjectedInputIsQueuedAsTheRealWindowSendsIt) {
    NullWindowSystem system;
    ASSERT_TRUE(system.CreateMainWindow("VELDMOOR", "Okno", 800, 600, WS_OVERLAPPEDWINDOW));
    // The origin 100,50 is where the client area sits on the screen. The wheel carries screen
    // coordinates, so its client point 10,20 is queued as 110,70.
    system.SetWindowOrigin(100, 50);

    system.InjectKeyDown(VK_SHIFT);
    // Each character of the text becomes its own WM_CHAR, here two of them between the Shift
    // messages.
    system.InjectText("ął");
    system.InjectKeyUp(VK_SHIFT);
    // A negative client x is kept as it is, the way a pointer left of the window reports it.
    system.InjectMouseMove(-5, 20);
    system.InjectMouseButton(MouseButton::kRight, ButtonAction::kDoubleClick, 7, 8);
    // One notch down is a delta of -120.
    system.InjectWheel(-1, 10, 20);
    EXPECT_EQ(Drain(system),
              "WM_KEYDOWN(16) WM_CHAR(185) WM_CHAR(179) WM_KEYUP(16) WM_MOUSEMOVE(0 -5,20) "
              "WM_RBUTTONDBLCLK(0 7,8) WM_MOUSEWHEEL(-120 110,70)");

    // The cursor is where the last button event put it, 7,8; the wheel's position does not move
    // it.
    int x = 0;
    int y = 0;
    ASSERT_TRUE(system.GetCursorPos(x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(7, 8));
    x = 110;
    y = 70;
    // The reverse of the wheel's conversion: screen 110,70 minus the origin 100,50 gives client
    // 10,20.
    ASSERT_TRUE(system.ScreenToClient(x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(10, 20));
}

// Several controllers are one: a button is down while any holds it, an axis reads the one
// leaning furthest, and a controller unplugged lets go of what it held, nothing else.
TEST(NullWindowSystem, ControllersMergeAndAnUnplugLetsGoOfWhatItHeld) {
    NullWindowSystem system;
    ASSERT_TRUE(system.CreateMainWindow("VELDMOOR", "Okno", 800, 600, WS_OVERLAPPEDWINDOW));
    // The last argument is the controller; the queued messages name only the button or axis,
    // carrying the merged state.
    system.InjectPadButton(PAD_BUTTON_A, true, 1);
    system.InjectPadButton(PAD_BUTTON_A, true, 2);   // already down: no message
    system.InjectPadButton(PAD_BUTTON_A, false, 1);  // the second still holds it
    // The axis takes the value furthest from zero over the controllers: -20000 from controller 1,
    // then 30000 from controller 2, since 30000 is further out than -20000.
    system.InjectPadAxis(PAD_AXIS_LEFTX, -20000, 1);
    system.InjectPadAxis(PAD_AXIS_LEFTX, 10000, 2);  // leans less: no change
    system.InjectPadAxis(PAD_AXIS_LEFTX, 30000, 2);
    system.InjectPadButton(PAD_BUTTON_DPAD_UP, true, 2);
    EXPECT_EQ(Drain(system),
              "WM_PADBUTTONDOWN(0) WM_PADAXIS(0 -20000) WM_PADAXIS(0 30000) "
              "WM_PADBUTTONDOWN(11)");

    system.InjectPadRemoved(2);  // mid-use: its buttons come up, the axis falls back to 1's
    system.InjectPadRemoved(2);  // twice: nothing more
    system.InjectPadButton(PAD_BUTTON_COUNT, true, 1);  // out of range: ignored
    system.InjectPadAxis(PAD_AXIS_COUNT, 5, 1);
    EXPECT_EQ(Drain(system), "WM_PADBUTTONUP(0) WM_PADBUTTONUP(11) WM_PADAXIS(0 -20000)");
    // Controller 1 held only the axis, its A having been let go earlier, so only the axis message
    // comes, back to 0.
    system.InjectPadRemoved(1);
    EXPECT_EQ(Drain(system), "WM_PADAXIS(0 0)");
}

// As the real queue: a move replaces the queued move that nothing follows, and a key's state
// is the one of the message being taken, whatever is queued behind it.
TEST(NullWindowSystem, MovesMergeAndKeyStateFollowsTheTakenMessage) {
    NullWindowSystem system;
    ASSERT_TRUE(system.CreateMainWindow("VELDMOOR", "Okno", 800, 600, WS_OVERLAPPEDWINDOW));
    // The three moves with nothing queued after them collapse into the last one, 30,10, and the
    // same happens to 50 and 60 at the end. The move to 40 stays because key messages follow it.
    system.InjectMouseMove(10, 10);
    system.InjectMouseMove(20, 10);
    system.InjectMouseMove(30, 10);
    system.InjectKeyDown(VK_CONTROL);
    system.InjectMouseMove(40, 10);
    system.InjectKeyDown('Z');
    system.InjectKeyUp('Z');
    system.InjectKeyUp(VK_CONTROL);
    system.InjectMouseMove(50, 10);
    system.InjectMouseMove(60, 10);
    EXPECT_FALSE(system.IsKeyDown(VK_CONTROL)) << "nothing taken yet";

    std::string seen;
    Message m;
    // Key state changes as each key message is taken. Ctrl reads down for Z's messages and up only
    // once its own WM_KEYUP has been taken, though its release was queued long before.
    while (system.PeekMessage(m)) {
        seen += test::Describe({m});
        if (m.message == WM_KEYDOWN || m.message == WM_KEYUP)
            seen += system.IsKeyDown(VK_CONTROL) ? "+ctrl" : "";
        seen += " ";
    }
    EXPECT_EQ(seen,
              "WM_MOUSEMOVE(0 30,10) WM_KEYDOWN(17)+ctrl WM_MOUSEMOVE(0 40,10) "
              "WM_KEYDOWN(90)+ctrl WM_KEYUP(90)+ctrl WM_KEYUP(17) WM_MOUSEMOVE(0 60,10) ");
}

TEST(NullWindowSystem, WindowChangesKeepTheClientSizeTrue) {
    NullWindowSystem system;
    ASSERT_TRUE(system.CreateMainWindow("VELDMOOR", "Okno", 800, 600, WS_OVERLAPPEDWINDOW));
    int width = -1;
    int height = -1;

    // Minimizing reports a 0,0 client size, matching the queued WM_SIZE(1 0,0).
    system.InjectMinimize();
    ASSERT_TRUE(system.GetClientSize(width, height));
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(0, 0));
    system.InjectRestore();
    // A resize by the user comes between WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE; maximizing and
    // restoring do not.
    system.InjectUserResize(640, 480);
    system.InjectMaximize(1280, 1000);
    // Restoring from maximized returns to 640,480, the size before maximizing, not to the 800,600
    // of creation.
    system.InjectRestore();
    ASSERT_TRUE(system.GetClientSize(width, height));
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(640, 480));
    EXPECT_EQ(Drain(system),
              "WM_SIZE(1 0,0) WM_SIZE(0 800,600) WM_ENTERSIZEMOVE(0) WM_SIZE(0 640,480) "
              "WM_EXITSIZEMOVE(0) WM_SIZE(2 1280,1000) WM_SIZE(0 640,480)");
}

TEST(NullWindowSystem, RecordsWhatTheProgramAskedFor) {
    NullWindowSystem system;
    ASSERT_TRUE(system.CreateMainWindow("VELDMOOR", "Okno", 800, 600, WS_OVERLAPPEDWINDOW));
    // Each setter appends to the recorded calls, while capture and release are only counted.
    system.SetTitle("Tytuł");
    system.SetStyle(WS_POPUP | WS_VISIBLE | WS_SYSMENU);
    system.SetClientSize(1024, 768);
    system.SetCapture();
    EXPECT_TRUE(system.IsCaptured());
    system.ReleaseCapture();
    system.SetCursor(SystemCursor::kIBeam);
    ASSERT_TRUE(system.SetClipboardText("Zażółć"));
    // With the clipboard set to fail, the write returns false and the earlier text stays, as the
    // last check shows.
    system.SetClipboardFails(true);
    EXPECT_FALSE(system.SetClipboardText("inny"));

    const NullWindowSystem::Calls& calls = system.GetCalls();
    EXPECT_EQ(calls.titles, std::vector<std::string>{"Tytuł"});
    EXPECT_EQ(calls.styles, std::vector<std::uint32_t>{WS_POPUP | WS_VISIBLE | WS_SYSMENU});
    EXPECT_EQ(calls.clientSizes, (std::vector<std::pair<int, int>>{{1024, 768}}));
    EXPECT_EQ(calls.cursors, std::vector<SystemCursor>{SystemCursor::kIBeam});
    EXPECT_EQ(calls.captures, 1);
    EXPECT_EQ(calls.releases, 1);
    EXPECT_FALSE(system.IsCaptured());
    EXPECT_EQ(system.GetClipboardText(), "Zażółć");
}

TEST(NullWindowSystem, DestroyingDropsTheWindowsMessagesButNotQuit) {
    NullWindowSystem system;
    ASSERT_TRUE(system.CreateMainWindow("VELDMOOR", "Okno", 800, 600, WS_OVERLAPPEDWINDOW));
    // The close and the key are the window's own messages and go with it; the posted WM_QUIT
    // belongs to the queue and survives.
    system.InjectClose();
    system.PostMessage({WM_QUIT, 0, 0});
    system.InjectKeyDown(VK_SPACE);
    system.DestroyMainWindow();
    // A second destroy, with no window left, changes nothing.
    system.DestroyMainWindow();
    EXPECT_FALSE(system.HasMainWindow());
    EXPECT_EQ(Drain(system), "WM_QUIT(0)");
    int x = 0;
    int y = 0;
    // Without a window there is no client area to convert to.
    EXPECT_FALSE(system.ScreenToClient(x, y));
}

}  // namespace
