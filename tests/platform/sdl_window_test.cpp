// The SDL window system under our own X server without a window manager: real X input sent
// with xdotool arrives as the framework's messages; resizes, the clipboard and the failure
// without a display.
#include "platform/sdl/SdlControllers.h"
#include "platform/sdl/SdlWindowSystem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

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

// F1 to F12 are consecutive virtual keys, so F12 is F1 plus 11; it shows up as 123 in the expected
// strings, where Settle's key comes last.
constexpr std::uint32_t kVkF12 = VK_F1 + 11;

// u8 literals are char8_t arrays since C++20; the cast lets them compare with std::string.
std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// ASCII: xdotool's search does not match names with other characters.
const char* const kTitle = "Veldmoor - GUI ZaraRizo";

// The sizes start at -1, so a failed query, which also fails the test, is not mistaken for a real
// size.
std::pair<int, int> ClientSize(const IWindowSystem& system) {
    int width = -1;
    int height = -1;
    EXPECT_TRUE(system.GetClientSize(width, height));
    return {width, height};
}

// lParam packs x in the low word and y in the high word. Both are read signed, so a position left
// of or above the client area stays negative.
std::pair<int, int> Position(std::int64_t lParam) {
    return {LowWordSigned(lParam), HighWordSigned(lParam)};
}

class SdlWindowTest : public ::testing::Test {
protected:
    // One X server serves the whole suite. Any step that fails leaves server_ empty and puts a
    // reason in skipReason_, which makes SetUp skip every test.
    static void SetUpTestSuite() {
        test::UseUtf8Locale();
        if (!test::HasInputTools(skipReason_)) return;
        server_ = test::XServer::Start({}, skipReason_);
        if (server_) test::HoldSdlVideoForTheProcess();
        // Characters the US keyboard of Xvfb has no key for; the Greek letter has no cp1250
        // byte.
        if (server_ && !test::MapKeysyms({"aogonek Aogonek", "eogonek Eogonek", "lstroke Lstroke",
                                          "oacute Oacute", "zabovedot Zabovedot", "EuroSign",
                                          "Greek_alpha"})) {
            // Dropping the server makes every test skip with this reason, rather than fail on
            // letters it cannot type.
            skipReason_ = "xmodmap could not map the Polish letters";
            server_.reset();
        }
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        if (!server_) GTEST_SKIP() << skipReason_;
        system_ = sdl::CreateSdlWindowSystem();
        // Messages the window system hands straight to the procedure land in delivered_; the
        // queued ones are taken by log_.
        system_->SetWindowProcedure([this](const Message& m) {
            delivered_.push_back(m);
            return std::int64_t{0};
        });
        ASSERT_TRUE(system_->CreateMainWindow("VELDMOOR", kTitle, 640, 480,
                                              WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        // Found by its title, which is why the title is kept to ASCII.
        window_ = test::FindWindow(kTitle);
        ASSERT_FALSE(window_.empty()) << "no X window named " << kTitle;
        // No window manager focuses the window, so it is focused here, with --sync, before any
        // keys are sent to it.
        ASSERT_TRUE(Xdotool({"windowfocus", "--sync", window_}));
        log_ = std::make_unique<MessageLog>(*system_);
        // The window has seen its mapping, focus and pointer before any test input, as a
        // running program's window would have.
        Settle();
    }

    // The log was made from *system_, so it goes before the system.
    void TearDown() override {
        log_.reset();
        system_.reset();
    }

    // Everything X sent before this point has been taken: a key sent afterwards arrives last.
    void Settle() {
        // F12 is sent last and its release is awaited. X keeps the order of the input, so
        // everything sent before it has been taken by then.
        ASSERT_TRUE(Xdotool({"key", "F12"}));
        ASSERT_TRUE(log_->PumpUntilMessage(WM_KEYUP, kVkF12)) << Describe(log_->All());
    }

    // Moves the pointer to a client position and waits until the window has heard of it, so
    // a press that follows lands on a window that knows the pointer is over it.
    ::testing::AssertionResult MoveTo(int x, int y) {
        if (!Xdotool({"mousemove", "--window", window_, std::to_string(x), std::to_string(y)}))
            return ::testing::AssertionFailure() << "xdotool mousemove failed";
        // Only a move to exactly x,y as the newest message ends the wait; an older move to another
        // point does not.
        bool arrived = log_->PumpUntil([&](const MessageLog::Messages& all) {
            return !all.empty() && all.back().message == WM_MOUSEMOVE &&
                   Position(all.back().lParam) == std::make_pair(x, y);
        });
        if (arrived) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "no move to " << x << "," << y << " in " << Describe(log_->All());
    }

    // x and y are copies, converted in place and returned.
    std::pair<int, int> ScreenToClient(int x, int y) const {
        EXPECT_TRUE(system_->ScreenToClient(x, y));
        return {x, y};
    }

    // Shared by every test of the suite and its subclass; started once, released in
    // TearDownTestSuite.
    static std::unique_ptr<test::XServer> server_;
    static std::string skipReason_;

    std::unique_ptr<IWindowSystem> system_;
    // Messages delivered synchronously to the procedure, not through the queue.
    std::vector<Message> delivered_;
    std::string window_;
    std::unique_ptr<MessageLog> log_;
};

std::unique_ptr<test::XServer> SdlWindowTest::server_;
std::string SdlWindowTest::skipReason_;

TEST_F(SdlWindowTest, CreationActivatesOnceAndShowsTheTitle) {
    // Activation went to the procedure during creation only; the queue, pumped by Settle in SetUp,
    // held none.
    EXPECT_EQ(Describe(delivered_), "WM_ACTIVATE(1)");
    EXPECT_TRUE(log_->Only({WM_ACTIVATE}).empty()) << Describe(log_->All());
    EXPECT_EQ(ClientSize(*system_), std::make_pair(640, 480));

    // SetTitle takes effect at once: the X window's name is read right after it, and xdotool
    // prints the name with a newline.
    system_->SetTitle("Zażółć gęślą jaźń");
    std::string name;
    ASSERT_EQ(test::Run({"xdotool", "getwindowname", window_}, &name), 0);
    EXPECT_EQ(name, Utf8(u8"Zażółć gęślą jaźń\n"));
}

TEST_F(SdlWindowTest, KeysBecomeVirtualKeysAndTheCharactersWindowsMakesOfThem) {
    // Clear drops the F12 of SetUp's Settle, so the expected string holds this test's keys and
    // ends with the new F12.
    log_->Clear();
    // Tab with Shift still makes character 9, Ctrl+A makes the control character 1, and Return,
    // BackSpace and Escape make 13, 8 and 27. F12 makes no character.
    ASSERT_TRUE(Xdotool({"key", "Tab", "shift+Tab", "ctrl+a", "Return", "BackSpace", "Escape"}));
    Settle();
    EXPECT_EQ(Describe(log_->Only({WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP})),
              "WM_KEYDOWN(9) WM_CHAR(9) WM_KEYUP(9) "
              "WM_KEYDOWN(16) WM_KEYDOWN(9) WM_CHAR(9) WM_KEYUP(16) WM_KEYUP(9) "
              "WM_KEYDOWN(17) WM_KEYDOWN(65) WM_CHAR(1) WM_KEYUP(17) WM_KEYUP(65) "
              "WM_KEYDOWN(13) WM_CHAR(13) WM_KEYUP(13) "
              "WM_KEYDOWN(8) WM_CHAR(8) WM_KEYUP(8) "
              "WM_KEYDOWN(27) WM_CHAR(27) WM_KEYUP(27) "
              "WM_KEYDOWN(123) WM_KEYUP(123)");
}

TEST_F(SdlWindowTest, KeysHaveTheirWindowsCodes) {
    struct Key {
        const char* name;
        std::uint32_t virtualKey;
    };
    // xdotool key names paired with the virtual keys expected; the punctuation and keypad keys are
    // given by number.
    const Key keys[] = {
        {"Prior", VK_PRIOR},
        {"Next", VK_NEXT},
        {"End", VK_END},
        {"Home", VK_HOME},
        {"Left", VK_LEFT},
        {"Up", VK_UP},
        {"Right", VK_RIGHT},
        {"Down", VK_DOWN},
        {"Insert", VK_INSERT},
        {"Delete", VK_DELETE},
        {"space", VK_SPACE},
        {"F1", VK_F1},
        {"F5", VK_F1 + 4},

        {"7", '7'},
        {"z", 'Z'},
        {"comma", 0xBC},
        {"minus", 0xBD},
        {"slash", 0xBF},
        {"bracketleft", 0xDB},
        {"KP_Add", 0x6B},
    };
    // All keys go in one xdotool call so their order is kept, and the expected string is built in
    // that same order.
    std::vector<std::string> args{"key"};
    std::string expected;
    for (const Key& key : keys) {
        args.push_back(key.name);
        expected += "WM_KEYDOWN(" + std::to_string(key.virtualKey) + ") ";
    }
    log_->Clear();
    ASSERT_TRUE(Xdotool(args));
    Settle();
    EXPECT_EQ(Describe(log_->Only({WM_KEYDOWN})), expected + "WM_KEYDOWN(123)");
}

TEST_F(SdlWindowTest, TypedTextArrivesAsCp1250Bytes) {
    log_->Clear();
    // Outside the assertion: its text would have to be cp1250, and α has no byte there.
    const std::string text = Utf8(u8"Ab1 ąęłóżĄ€α");
    ASSERT_TRUE(Xdotool({"type", text}));
    Settle();
    std::string typed;
    // Each WM_CHAR carries one byte in wParam. Joined, they make the string compared, in which α
    // has no byte and arrives as '?'.
    for (const Message& m : log_->Only({WM_CHAR}))
        typed.push_back(static_cast<char>(m.wParam));
    EXPECT_EQ(typed, "Ab1 ąęłóżĄ€?");
}

TEST_F(SdlWindowTest, AltMakesSystemKeysAndAltF4Closes) {
    log_->Clear();
    // With Alt held, both keys become WM_SYSKEYDOWN, Alt (18) repeating before F4 (115). Alt+A
    // gives no WM_CHAR, Alt+F4 also queues a WM_CLOSE, and the later F12, without Alt, is a plain
    // WM_KEYDOWN.
    ASSERT_TRUE(Xdotool({"key", "alt+a", "alt+F4"}));
    Settle();
    EXPECT_EQ(Describe(log_->Only({WM_KEYDOWN, WM_CHAR, WM_SYSKEYDOWN, WM_CLOSE})),
              "WM_SYSKEYDOWN(18) WM_SYSKEYDOWN(65) WM_SYSKEYDOWN(18) WM_SYSKEYDOWN(115) "
              "WM_CLOSE(0) WM_KEYDOWN(123)");
}

TEST_F(SdlWindowTest, KeyStateFollowsTheKeyboard) {
    // keydown without keyup leaves both keys held; the state is read once A's down message has
    // been taken.
    ASSERT_TRUE(Xdotool({"keydown", "shift", "keydown", "a"}));
    ASSERT_TRUE(log_->PumpUntilMessage(WM_KEYDOWN, 'A'));
    EXPECT_TRUE(system_->IsKeyDown(VK_SHIFT));
    EXPECT_TRUE(system_->IsKeyDown('A'));
    EXPECT_FALSE(system_->IsKeyDown(VK_CONTROL));

    ASSERT_TRUE(Xdotool({"keyup", "a", "keyup", "shift"}));
    // Shift is released last, so waiting for its WM_KEYUP also covers A's release.
    ASSERT_TRUE(log_->PumpUntilMessage(WM_KEYUP, VK_SHIFT));
    EXPECT_FALSE(system_->IsKeyDown(VK_SHIFT));
    EXPECT_FALSE(system_->IsKeyDown('A'));
}

// A program busy with its frame takes the input that came meanwhile all at once.
class SdlWindowBusyTest : public SdlWindowTest {
protected:
    // Sends the xdotool commands and F12 after them, lets the X server deliver everything
    // while the window system is not asked, then takes the messages one by one until F12's
    // release, calling `taken` after each one.
    ::testing::AssertionResult SendWhileBusy(std::vector<std::string> commands,
                                             const std::function<void(const Message&)>& taken) {
        // F12 goes last: its release marks the point by which all of the commands' input has been
        // taken.
        commands.insert(commands.end(), {"key", "F12"});
        if (!Xdotool(commands)) return ::testing::AssertionFailure() << "xdotool failed";
        // No PeekMessage during the sleep, so X delivers all of the input to the process before
        // the first message is taken.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a slow frame
        auto end = std::chrono::steady_clock::now() + MessageLog::kDeadline;
        while (std::chrono::steady_clock::now() < end) {
            Message m;
            // An empty queue sleeps 1 ms instead of spinning, until F12 comes or the deadline
            // passes.
            if (!system_->PeekMessage(m)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            taken(m);
            if (m.message == WM_KEYUP && m.wParam == kVkF12) return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "F12 did not come back";
    }
};

TEST_F(SdlWindowBusyTest, MovesThatComeTogetherArriveAsOne) {
    // Puts the pointer inside the window first, so the moves that follow stay within its client
    // area.
    ASSERT_TRUE(MoveTo(5, 5));
    MessageLog::Messages moves;
    ASSERT_TRUE(
        SendWhileBusy({"mousemove", "--window", window_, "20", "15", "mousemove", "--window",
                       window_, "40", "25", "mousemove", "--window", window_, "60", "35"},
                      [&](const Message& m) {
                          if (m.message == WM_MOUSEMOVE) moves.push_back(m);
                      }));
    // The three moves, taken together, arrive as one at the last position 60,35.
    EXPECT_EQ(Describe(moves), "WM_MOUSEMOVE(0 60,35)");
}

// Ctrl let go 12 ms after Z: while the program handles Z's message, Ctrl is still down.
TEST_F(SdlWindowBusyTest, KeyStateIsTheOneOfTheMessageBeingHandled) {
    std::string seen;
    // Ctrl goes down, Z is pressed and released, and Ctrl comes up 12 ms later. All of it is
    // queued before the first message is taken.
    ASSERT_TRUE(SendWhileBusy(
        {"keydown", "ctrl", "key", "z", "sleep", "0.012", "keyup", "ctrl"}, [&](const Message& m) {
            if (m.message != WM_KEYDOWN && m.message != WM_KEYUP) return;
            // Ctrl's state is read while each key message is handled: down for Z's messages, up
            // only for its own WM_KEYUP(17).
            seen += Describe({m}) + (system_->IsKeyDown(VK_CONTROL) ? "+ctrl " : " ");
        }));
    EXPECT_EQ(seen,
              "WM_KEYDOWN(17)+ctrl WM_KEYDOWN(90)+ctrl WM_KEYUP(90)+ctrl WM_KEYUP(17) "
              "WM_KEYDOWN(123) WM_KEYUP(123) ");
}

TEST_F(SdlWindowTest, MouseArrivesAtClientPositionsAndTheWheelAtScreenPositions) {
    ASSERT_TRUE(MoveTo(30, 40));
    int x = 0;
    int y = 0;
    ASSERT_TRUE(system_->GetCursorPos(x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(30, 40));

    log_->Clear();
    // X buttons 3, 4 and 5 are the right button, the wheel up and the wheel down; the wait ends
    // once both wheel messages are in.
    ASSERT_TRUE(Xdotool({"click", "3", "click", "4", "click", "5"}));
    ASSERT_TRUE(log_->PumpUntil([](const MessageLog::Messages& all) {
        return std::count_if(all.begin(), all.end(),
                             [](const Message& m) { return m.message == WM_MOUSEWHEEL; }) == 2;
    })) << Describe(log_->All());
    MessageLog::Messages got = log_->Only({WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MOUSEWHEEL});
    ASSERT_EQ(got.size(), 4u) << Describe(got);
    EXPECT_EQ(Describe({got[0], got[1]}), "WM_RBUTTONDOWN(2 30,40) WM_RBUTTONUP(0 30,40)");
    // The wheel's delta sits in the high word of wParam: +120 for the notch up, -120 for the notch
    // down.
    EXPECT_EQ(HighWordSigned(static_cast<std::int64_t>(got[2].wParam)), 120);
    EXPECT_EQ(HighWordSigned(static_cast<std::int64_t>(got[3].wParam)), -120);
    // The wheel's lParam is in screen coordinates; converted back, it gives the client point 30,40
    // where the pointer is.
    auto [screenX, screenY] = Position(got[2].lParam);
    EXPECT_EQ(ScreenToClient(screenX, screenY), std::make_pair(30, 40));
}

TEST_F(SdlWindowTest, SecondPressOfAClickPairIsADoubleClick) {
    ASSERT_TRUE(MoveTo(50, 60));
    // Two clicks of button 1, 80 ms apart; the wait ends at the second release.
    ASSERT_TRUE(Xdotool({"click", "--repeat", "2", "--delay", "80", "1"}));
    ASSERT_TRUE(log_->PumpUntil([](const MessageLog::Messages& all) {
        return std::count_if(all.begin(), all.end(),
                             [](const Message& m) { return m.message == WM_LBUTTONUP; }) == 2;
    })) << Describe(log_->All());
    // The second press comes as WM_LBUTTONDBLCLK in place of a second WM_LBUTTONDOWN.
    EXPECT_EQ(Describe(log_->Only({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK})),
              "WM_LBUTTONDOWN(1 50,60) WM_LBUTTONUP(0 50,60) WM_LBUTTONDBLCLK(1 50,60) "
              "WM_LBUTTONUP(0 50,60)");
}

TEST_F(SdlWindowTest, DragKeepsReportingOutsideTheWindow) {
    ASSERT_TRUE(MoveTo(20, 20));
    // Pressed inside the window, the held button keeps the mouse reporting to the window after it
    // leaves.
    ASSERT_TRUE(Xdotool({"mousedown", "1"}));
    ASSERT_TRUE(log_->PumpUntilMessage(WM_LBUTTONDOWN)) << Describe(log_->All());
    // The window is centred on the screen, so the screen's corner is up and left of it.
    ASSERT_TRUE(Xdotool({"mousemove", "5", "5", "mouseup", "1"}));
    ASSERT_TRUE(log_->PumpUntilMessage(WM_LBUTTONUP)) << Describe(log_->All());
    std::pair<int, int> corner = ScreenToClient(5, 5);
    ASSERT_LT(corner.first, 0);
    ASSERT_LT(corner.second, 0);
    MessageLog::Messages got = log_->Only({WM_MOUSEMOVE, WM_LBUTTONUP});
    ASSERT_GE(got.size(), 2u);
    // The move to the screen corner and the release there both arrive in client coordinates,
    // negative on both axes.
    EXPECT_EQ(Position(got[got.size() - 2].lParam), corner) << Describe(got);
    EXPECT_EQ(Position(got.back().lParam), corner) << Describe(got);
}

// Asked again and again, inside the window and outside it during a drag.
TEST_F(SdlWindowTest, CursorPositionFollowsTheMouse) {
    // Reads the cursor position from the window system, in client coordinates.
    auto cursor = [this] {
        int x = 0;
        int y = 0;
        EXPECT_TRUE(system_->GetCursorPos(x, y));
        return std::make_pair(x, y);
    };
    // Three points inside the window; each is awaited as a move before the position is read.
    for (auto [x, y] : {std::make_pair(30, 40), std::make_pair(200, 100), std::make_pair(7, 300)}) {
        ASSERT_TRUE(MoveTo(x, y));
        EXPECT_EQ(cursor(), std::make_pair(x, y));
    }
    // The button is held before the pointer leaves, so moves outside still come to the window.
    ASSERT_TRUE(Xdotool({"mousedown", "1", "mousemove", "5", "5"}));
    std::pair<int, int> corner = ScreenToClient(5, 5);
    ASSERT_TRUE(log_->PumpUntil([&](const MessageLog::Messages& all) {
        return !all.empty() && all.back().message == WM_MOUSEMOVE &&
               Position(all.back().lParam) == corner;
    })) << Describe(log_->All());
    // Outside the window, the cursor position is still given in client coordinates, the same
    // negative point as the move.
    EXPECT_EQ(cursor(), corner);
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    // Lets go of the button, which would otherwise stay held on the X server the tests share.
    ASSERT_TRUE(log_->PumpUntilMessage(WM_LBUTTONUP));
}

// Once the capture ends, the window hears of the mouse again only when it comes back.
TEST_F(SdlWindowTest, DragThatEndsOutsideTheWindowLeavesNoMovesAfterIt) {
    ASSERT_TRUE(MoveTo(20, 20));
    ASSERT_TRUE(Xdotool({"mousedown", "1", "mousemove", "5", "5", "mouseup", "1"}));
    Settle();
    // Settle ensures everything the drag caused has been taken; the release must then be the last
    // move or release in the log.
    MessageLog::Messages got = log_->Only({WM_MOUSEMOVE, WM_LBUTTONUP});
    auto up = std::find_if(got.begin(), got.end(),
                           [](const Message& m) { return m.message == WM_LBUTTONUP; });
    ASSERT_NE(up, got.end()) << Describe(got);
    EXPECT_EQ(up + 1, got.end()) << Describe(got);

    // Coming back into the window brings moves again.
    ASSERT_TRUE(MoveTo(30, 40));
}

TEST_F(SdlWindowTest, ResizeByTheSystemIsOneSizeMoveLoop) {
    // Two resizes in one call make one size-move loop: a single WM_ENTERSIZEMOVE, then sizes
    // ending with 520,410 right before WM_EXITSIZEMOVE.
    ASSERT_TRUE(
        Xdotool({"windowsize", window_, "500", "400", "windowsize", window_, "520", "410"}));
    ASSERT_TRUE(log_->PumpUntilMessage(WM_EXITSIZEMOVE)) << Describe(log_->All());
    MessageLog::Messages got = log_->Only({WM_ENTERSIZEMOVE, WM_SIZE, WM_EXITSIZEMOVE});
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got.front().message, WM_ENTERSIZEMOVE) << Describe(got);
    EXPECT_EQ(Describe({got[got.size() - 2], got.back()}), "WM_SIZE(0 520,410) WM_EXITSIZEMOVE(0)");
    EXPECT_EQ(log_->Only({WM_ENTERSIZEMOVE}).size(), 1u) << Describe(got);
    // The client size reported agrees with the last WM_SIZE.
    EXPECT_EQ(ClientSize(*system_), std::make_pair(520, 410));
}

TEST_F(SdlWindowTest, ResizeByTheProgramIsNoSizeMoveLoop) {
    log_->Clear();
    // The program's own resize takes effect at once and starts no size-move loop; the X server's
    // geometry agrees.
    system_->SetClientSize(300, 200);
    EXPECT_EQ(ClientSize(*system_), std::make_pair(300, 200));
    Settle();
    EXPECT_TRUE(log_->Only({WM_ENTERSIZEMOVE}).empty()) << Describe(log_->All());
    std::string geometry;
    ASSERT_EQ(test::Run({"xdotool", "getwindowgeometry", window_}, &geometry), 0);
    EXPECT_NE(geometry.find("Geometry: 300x200"), std::string::npos) << geometry;

    // A later resize by the user is still one.
    ASSERT_TRUE(Xdotool({"windowsize", window_, "400", "300"}));
    // A resize by the user afterwards still ends its loop with WM_EXITSIZEMOVE.
    EXPECT_TRUE(log_->PumpUntilMessage(WM_EXITSIZEMOVE)) << Describe(log_->All());
}

TEST_F(SdlWindowTest, ClipboardCarriesPolishTextBothWays) {
    // Set and read back within the process first, with no other program involved.
    ASSERT_TRUE(system_->SetClipboardText("Zażółć gęślą jaźń"));
    EXPECT_EQ(system_->GetClipboardText(), "Zażółć gęślą jaźń");
    if (!test::IsInstalled("xclip")) GTEST_SKIP() << "xclip is not installed";

    // To another program: it asks us, so we keep pumping while it waits.
    test::ChildProcess::Options capture;
    capture.captureOutput = true;
    // X hands the clipboard over by asking its owner, this window, so messages are pumped while
    // xclip runs. Poll's result is kept in code, and the wait ends once it has one.
    test::ChildProcess reader({"xclip", "-selection", "clipboard", "-o"}, capture);
    std::optional<int> code;
    log_->PumpUntil(
        [&](const MessageLog::Messages&) { return (code = reader.Poll()).has_value(); });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(reader.Output(), Utf8(u8"Zażółć gęślą jaźń"));

    // From another program, which serves it until it is stopped; € has a cp1250 byte, 日 none.
    test::ChildProcess::Options input;
    input.input = Utf8(u8"Łódź €5 日");
    test::ChildProcess owner({"xclip", "-selection", "clipboard", "-i", "-quiet"}, input);
    std::string text;
    // The read is retried until it gives something other than our own text, which stays there
    // until xclip has taken the clipboard.
    log_->PumpUntil([&](const MessageLog::Messages&) {
        return (text = system_->GetClipboardText()) != "Zażółć gęślą jaźń";
    });
    EXPECT_EQ(text, "Łódź €5 ?");
}

TEST_F(SdlWindowTest, CursorsAndCaptureOnRequest) {
    // Every system cursor in turn, then the I-beam a second time, one already used.
    for (SystemCursor cursor :
         {SystemCursor::kArrow, SystemCursor::kIBeam, SystemCursor::kHand, SystemCursor::kSizeWE,
          SystemCursor::kSizeNS, SystemCursor::kSizeNWSE, SystemCursor::kSizeNESW,
          SystemCursor::kSizeAll, SystemCursor::kIBeam}) {
        system_->SetCursor(cursor);
    }
    int lines = 0;
    // The scroll lines are asked of the window system; under this X server they come out as 3.
    ASSERT_TRUE(system_->GetWheelScrollLines(lines));
    EXPECT_EQ(lines, 3);

    // Captured without a button held: moves outside the window still come.
    ASSERT_TRUE(Xdotool({"mousemove", "--window", window_, "10", "10"}));
    ASSERT_TRUE(log_->PumpUntilMessage(WM_MOUSEMOVE));
    // Capture is set with no button held. The move to screen point 3,4 lies outside the window but
    // must still arrive, at its client position.
    system_->SetCapture();
    ASSERT_TRUE(Xdotool({"mousemove", "3", "4"}));
    std::pair<int, int> corner = ScreenToClient(3, 4);
    EXPECT_TRUE(log_->PumpUntil([&](const MessageLog::Messages& all) {
        return !all.empty() && all.back().message == WM_MOUSEMOVE &&
               Position(all.back().lParam) == corner;
    })) << Describe(log_->All());
    // Released so the window stops taking moves from outside.
    system_->ReleaseCapture();
}

TEST(SdlWindowWithoutDisplay, FailsCleanlyAndStillQueuesPostedMessages) {
    // The old DISPLAY is copied, because the setenv calls below may change the string getenv
    // returned.
    const char* previous = std::getenv("DISPLAY");
    std::string saved = previous != nullptr ? previous : "";
    // A display number nobody serves.
    ::setenv("DISPLAY", ":4095", 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    {
        // In its own scope, so the window system is gone before the environment is put back.
        std::unique_ptr<IWindowSystem> system = sdl::CreateSdlWindowSystem();
        // With no display, creation and every window query fail and the clipboard stays empty, but
        // the message queue still works without a window.
        EXPECT_FALSE(system->CreateMainWindow("VELDMOOR", "Okno", 640, 480, WS_OVERLAPPEDWINDOW));
        EXPECT_FALSE(system->HasMainWindow());
        int width = 0;
        int height = 0;
        EXPECT_FALSE(system->GetClientSize(width, height));
        EXPECT_FALSE(system->SetClipboardText("tekst"));
        EXPECT_EQ(system->GetClipboardText(), "");
        system->PostMessage({WM_QUIT, 7, 0});
        Message message;
        // The posted WM_QUIT comes back once, with its wParam 7, and then the queue is empty.
        ASSERT_TRUE(system->PeekMessage(message));
        EXPECT_EQ(message.message, WM_QUIT);
        EXPECT_EQ(message.wParam, 7u);
        EXPECT_FALSE(system->PeekMessage(message));
    }
    ::unsetenv("SDL_VIDEODRIVER");
    // DISPLAY gets its old value back, or is unset if there was none, for the tests that follow.
    if (previous != nullptr) {
        ::setenv("DISPLAY", saved.c_str(), 1);
    } else {
        ::unsetenv("DISPLAY");
    }
}

}  // namespace

namespace {

// A virtual game controller of SDL's own: SDL gives it the standard mapping, and its buttons
// and axes are set from here.
class VirtualPad {
public:
    // The joystick comes from AttachVirtualController; Ok tells whether the attach succeeded.
    VirtualPad() : joystick_(platform::sdl::AttachVirtualController("Veldmoor test pad")) {}
    // Unplugging in the destructor detaches a pad that a test did not unplug itself.
    ~VirtualPad() { Unplug(); }
    bool Ok() const { return joystick_ != nullptr; }
    void Button(int button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    }
    void Axis(int axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
    // The pointer is cleared after detaching, so Ok reports false from then on.
    void Unplug() {
        platform::sdl::DetachVirtualController(joystick_);
        joystick_ = nullptr;
    }

private:
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace

// Controllers plugged in while the program runs are opened; two act as one, and the one
// unplugged while it holds a button and a stick lets go of them.
TEST_F(SdlWindowTest, ControllersComeAndGoAndActAsOne) {
    VirtualPad first, second;
    // SDL_GetError explains a failed attach.
    ASSERT_TRUE(first.Ok() && second.Ok()) << SDL_GetError();
    log_->PumpFor(std::chrono::milliseconds(100));  // the devices' arrival
    // Clear drops whatever the arrivals queued, so the log holds only this test's pad messages.
    log_->Clear();
    first.Button(SDL_CONTROLLER_BUTTON_A, true);
    ASSERT_TRUE(log_->PumpUntilMessage(WM_PADBUTTONDOWN, PAD_BUTTON_A)) << Describe(log_->All());
    // The merged A is already down, so second's press brings no message; its stick is the next
    // change, awaited by its message.
    second.Button(SDL_CONTROLLER_BUTTON_A, true);
    second.Axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);
    ASSERT_TRUE(log_->PumpUntilMessage(WM_PADAXIS, PAD_AXIS_LEFTY)) << Describe(log_->All());
    // First lets go, but second still holds A, so no message comes until second is unplugged.
    first.Button(SDL_CONTROLLER_BUTTON_A, false);
    second.Unplug();
    ASSERT_TRUE(log_->PumpUntilMessage(WM_PADBUTTONUP, PAD_BUTTON_A)) << Describe(log_->All());
    // Gives SDL's recentring of the vanished stick time to arrive.
    log_->PumpFor(std::chrono::milliseconds(50));
    // SDL recenters a vanishing controller's axes itself, before or after its buttons.
    std::string pad = Describe(log_->Only({WM_PADBUTTONDOWN, WM_PADBUTTONUP, WM_PADAXIS}));
    // The merged A goes down once and up once, after the unplug, and the stick goes to -30000 and
    // back to 0; SDL decides the order of the last two.
    EXPECT_TRUE(pad ==
                    "WM_PADBUTTONDOWN(0) WM_PADAXIS(1 -30000) WM_PADBUTTONUP(0) WM_PADAXIS(1 0)" ||
                pad == "WM_PADBUTTONDOWN(0) WM_PADAXIS(1 -30000) WM_PADAXIS(1 0) WM_PADBUTTONUP(0)")
        << pad;
}
