// The real demo program under our own X server, driven with xdotool: what a person sees and
// does, and what the program writes. Screenshots also go to demo-screenshots/ in the build
// folder for people to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>

#include "tests/demo/DemoProcess.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/XInput.h"
#include "tests/support/XServerSuite.h"
#include "tests/support/Xvfb.h"

namespace {

using namespace std::chrono_literals;
using test::Image;

// Colour distance between two rectangles' means.
double Difference(const Image& a, const Image& b, int left, int top, int right, int bottom) {
    double x[3], y[3];
    a.Mean(left, top, right, bottom, x);
    b.Mean(left, top, right, bottom, y);
    return std::abs(x[0] - y[0]) + std::abs(x[1] - y[1]) + std::abs(x[2] - y[2]);
}

// How the font play window's preview (the text area of the window in the middle) changed
// between two screenshots: the pixels that changed, the mean red of those pixels before and
// after, and the longest row of changed pixels (a drawn line, not letters).
struct PreviewChange {
    int changed = 0;
    double redBefore = 0, redAfter = 0;
    int longestRun = 0;
};
PreviewChange Compare(const Image& a, const Image& b) {
    constexpr int kLeft = 67, kTop = 316, kRight = 733, kBottom = 458;
    PreviewChange change;
    for (int y = kTop; y < kBottom; ++y) {
        int run = 0;
        for (int x = kLeft; x < kRight; ++x) {
            std::uint32_t p = a.At(x, y), q = b.At(x, y);
            int distance = 0;
            for (int shift : {0, 8, 16})
                distance += std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                     static_cast<int>((q >> shift) & 0xFF));
            if (distance < 60) {
                run = 0;
                continue;
            }
            ++change.changed;
            change.redBefore += (p >> 16) & 0xFF;
            change.redAfter += (q >> 16) & 0xFF;
            change.longestRun = std::max(change.longestRun, ++run);
        }
    }
    if (change.changed > 0) {
        change.redBefore /= change.changed;
        change.redAfter /= change.changed;
    }
    return change;
}

// The system clipboard's text, once some program offers one (empty after 5 s without).
std::string ReadClipboard() {
    std::string text;
    for (int attempt = 0; attempt < 50; ++attempt) {
        test::ChildProcess::Options capture;
        capture.captureOutput = true;
        test::ChildProcess reader({"xclip", "-selection", "clipboard", "-o"}, capture);
        if (reader.Wait(5s) == 0 && (text = reader.Output()) != "") break;
        std::this_thread::sleep_for(100ms);
    }
    return text;
}

class Demo : public test::XServerSuite {
protected:
    // The menu opens below the disc at (8, 72); items are 22 high from 4 inside the menu.
    static constexpr int kMenuX = 40;
    static int ItemY(int index, bool afterSeparator = false) {
        return 72 + 4 + 22 * index + 11 + (afterSeparator ? 10 - 22 : 0);
    }

    // Opens the main menu and chooses an item, each step handled before the next.
    static void Choose(test::DemoProcess& demo, int itemY) {
        demo.Click(kMenuX, 40);
        demo.Screenshot();
        demo.Click(kMenuX, itemY);
        demo.Screenshot();
    }
};

TEST_F(Demo, StartsWithTheDesktopAndEndsThroughTheMenu) {
    test::DemoProcess demo;
    ASSERT_TRUE(demo.Start()) << demo.ErrorLog();
    Image desktop = demo.Screenshot("desktop");
    ASSERT_EQ(desktop.width, 800);
    ASSERT_EQ(desktop.height, 600);
    // The background: a dark sky above, a lighter horizon band in the middle.
    double sky[3], horizon[3];
    desktop.Mean(100, 150, 300, 200, sky);
    desktop.Mean(100, 300, 300, 330, horizon);
    EXPECT_LT(sky[0] + sky[1] + sky[2], horizon[0] + horizon[1] + horizon[2]);
    EXPECT_GT(horizon[0], horizon[2]) << "the horizon glows orange";
    // The disc's white bars in the middle, and the sky around the disc's corner.
    double bars[3], corner[3];
    desktop.Mean(28, 38, 52, 42, bars);
    desktop.Mean(8, 8, 11, 11, corner);
    EXPECT_GT(bars[0] + bars[1] + bars[2], 600);
    EXPECT_LT(corner[0] + corner[1] + corner[2], 200);
    // The statistics window in the top-right corner: a blue panel with white text.
    double panel[3];
    desktop.Mean(540, 40, 780, 110, panel);
    EXPECT_GT(panel[2], panel[0] + 20) << "blue";

    demo.Click(kMenuX, 40);              // open the menu
    demo.Click(kMenuX, ItemY(9, true));  // "Wyjście"
    std::optional<int> code = demo.WaitForExit(30s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    const std::string log = demo.LogText();
    const std::vector<std::string> order = {
        "Application::Application",
        "Application::OnActivate",
        "Application::OnCreate",
        "Application::OnDeviceCreate",
        "Application::OnDeviceRestore. Resolution= 800 x 600\r\n",
        "Application::OnDeviceInvalidate",
        "Application::OnDeviceDestroy",
        "Application::OnDestroy",
        "Application::~Application\r\n",
    };
    std::size_t at = 0;
    for (const std::string& line : order) {
        std::size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " after " << at << " in\n" << log;
        at = found + line.size();
    }
    EXPECT_TRUE(demo.ErrorLog().empty());
}

TEST_F(Demo, MenuButtonDiscMenuAndStatisticsToggle) {
    test::DemoProcess demo;
    ASSERT_TRUE(demo.Start());
    Image before = demo.Screenshot();
    demo.Click(10, 10);  // the button's square corner, outside the disc
    Image corner = demo.Screenshot();
    EXPECT_LT(Difference(before, corner, 10, 80, 150, 300), 6) << "no menu";
    demo.Click(kMenuX, 40);
    Image menu = demo.Screenshot("menu");
    EXPECT_GT(Difference(before, menu, 10, 80, 150, 300), 30) << "the menu is open";
    demo.Click(400, 450);  // the bare desktop
    Image closed = demo.Screenshot();
    EXPECT_LT(Difference(before, closed, 10, 80, 150, 300), 6) << "closed again";

    demo.Click(kMenuX, 40);
    demo.Click(kMenuX, ItemY(0));  // "Statystyki": closes the open window
    Image withoutStats = demo.Screenshot("without-stats");
    EXPECT_GT(Difference(before, withoutStats, 530, 20, 790, 120), 30);
    demo.Click(kMenuX, 40);
    demo.Click(kMenuX, ItemY(0));  // and opens it again
    Image withStats = demo.Screenshot();
    EXPECT_LT(Difference(before, withStats, 530, 20, 790, 35), 10);
}

// The login box and the system clipboard: a text another program offers is pasted, selected,
// copied, and read back by another program, crossing cp1250 both ways.
TEST_F(Demo, LoginBoxPastesAndCopiesThroughTheSystemClipboard) {
    if (!test::IsInstalled("xclip")) GTEST_SKIP() << "xclip is not installed";
    test::DemoProcess demo;
    ASSERT_TRUE(demo.Start()) << demo.ErrorLog();
    // € has a cp1250 byte, 日 none.
    test::ChildProcess::Options offer;
    offer.input = reinterpret_cast<const char*>(u8"Łódź €5 日");
    auto owner = std::make_unique<test::ChildProcess>(
        std::vector<std::string>{"xclip", "-selection", "clipboard", "-i", "-quiet"}, offer);
    Choose(demo, ItemY(1));  // "Okno logowania", centred: its login box at y = 299
    demo.Click(400, 299);
    demo.Chord("ctrl", "v");
    demo.Chord("ctrl", "a");
    demo.Chord("ctrl", "c");
    demo.Screenshot("login-pasted");
    owner.reset();
    EXPECT_EQ(ReadClipboard(), reinterpret_cast<const char*>(u8"Łódź €5 ?"));
    EXPECT_TRUE(demo.ErrorLog().empty()) << demo.ErrorLog();
}

// Ctrl let go 12 ms after Z, before the demo's next frame gets to the key: each undo still
// happens (the key counts with the modifiers held when it came).
TEST_F(Demo, UndoWithCtrlLetGoAtOnceStillUndoes) {
    if (!test::IsInstalled("xclip")) GTEST_SKIP() << "xclip is not installed";
    test::DemoProcess demo;
    ASSERT_TRUE(demo.Start()) << demo.ErrorLog();
    Choose(demo, ItemY(1));
    demo.Click(400, 299);  // the login box
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(test::Xdotool({"type", "ab"}));
        ASSERT_TRUE(
            test::Xdotool({"keydown", "ctrl", "key", "z", "sleep", "0.012", "keyup", "ctrl"}));
    }
    ASSERT_TRUE(test::Xdotool({"type", "x"}));
    demo.Chord("ctrl", "a");
    demo.Chord("ctrl", "c");
    EXPECT_EQ(ReadClipboard(), "x") << "every undo took the typed letters back";
    EXPECT_TRUE(demo.ErrorLog().empty()) << demo.ErrorLog();
}

// Every window the menu offers opens on the real device, all at once, and the program still
// ends cleanly with them open.
TEST_F(Demo, EveryWindowOpensAndTheProgramEndsWithThemOpen) {
    test::DemoProcess demo;
    ASSERT_TRUE(demo.Start()) << demo.ErrorLog();
    Image before = demo.Screenshot();
    for (int item = 1; item <= 7; ++item)
        Choose(demo, ItemY(item));
    Image all = demo.Screenshot("all-windows");
    EXPECT_GT(Difference(before, all, 200, 200, 600, 400), 30) << "windows cover the middle";
    demo.Click(kMenuX, 40);
    demo.Screenshot();
    demo.Click(kMenuX, ItemY(9, true));  // "Wyjście"
    std::optional<int> code = demo.WaitForExit(30s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(demo.ErrorLog().empty()) << demo.ErrorLog();
}

// A display-settings change made in the settings window resets the real device; the textures
// and fonts come back and the desktop looks as before.
TEST_F(Demo, SettingsWindowAppliesAMultisampleChange) {
    test::DemoProcess demo;
    ASSERT_TRUE(demo.Start()) << demo.ErrorLog();
    Choose(demo, ItemY(2));  // "Ustawienia graficzne", 400 x 400 in the middle
    Image before = demo.Screenshot("settings");
    demo.Click(450, 279);  // the "Multi Sample Type" box opens its list
    demo.Key("Down");
    demo.Key("Down");  // NONE, NONMASKABLE, 2_SAMPLES
    demo.Key("Return");
    demo.Click(555, 470);  // "Zastosuj"
    demo.Screenshot();
    Image after = demo.Screenshot("settings-applied");
    const std::string log = demo.LogText();
    std::size_t changed = log.find("Settings change state == SUCCEEDED");
    ASSERT_NE(changed, std::string::npos) << log;
    EXPECT_NE(log.rfind("Application::OnDeviceRestore"), log.find("Application::OnDeviceRestore"))
        << "restored a second time";
    EXPECT_LT(Difference(before, after, 0, 100, 190, 600), 3) << "the desktop as before";
    EXPECT_LT(Difference(before, after, 200, 100, 600, 260), 6) << "the window's texts as before";
    EXPECT_TRUE(demo.ErrorLog().empty()) << demo.ErrorLog();
}

// The demo with a game controller alone, through SDL's own game controller path: a virtual
// controller the demo plugs in for the test. Start opens the main menu, the D-pad and A open
// the font play window, then in it a track bar, a check box and the font combo box are used
// and the window is closed again; the preview shows each change.
TEST_F(Demo, ControllerAloneUsesTheFontPlayWindow) {
    test::DemoProcess demo;
    demo.PlugController();
    ASSERT_TRUE(demo.Start()) << demo.ErrorLog();
    demo.MoveTo(400, 560);  // the mouse away from the window and its hints, never used again
    Image desktop = demo.Screenshot();
    demo.PadTap("start");
    Image menu = demo.Screenshot("pad-menu");
    EXPECT_GT(Difference(desktop, menu, 10, 80, 150, 300), 30) << "the menu is open";
    for (int i = 0; i < 4; ++i)  // the first press lands on "Statystyki", then three down
        demo.PadTap("dpdown");
    demo.PadTap("a");  // "Zabawa czcionką": 700 x 350 in the middle, the text box focused
    Image window = demo.Screenshot("pad-font-play");
    EXPECT_GT(Difference(desktop, window, 60, 140, 740, 460), 30) << "the window is open";

    demo.PadTap("dpdown");   // to the font combo box
    demo.PadTap("dpright");  // to the colour track bar
    demo.PadTap("dpright");  // which moves: 0.3 -> 0.4
    Image colour = demo.Screenshot("pad-colour");
    PreviewChange recoloured = Compare(window, colour);
    EXPECT_GT(recoloured.changed, 100) << "the text changes colour";
    EXPECT_LT(recoloured.redAfter, recoloured.redBefore - 20) << "from yellow-green to green";
    EXPECT_LT(recoloured.longestRun, 40) << "no line drawn";

    for (int i = 0; i < 4; ++i)  // three rows of radio buttons, then the check boxes
        demo.PadTap("dpdown");
    demo.PadTap("a");  // "Podwójne" under the colour bar: a double underline
    Image underlined = demo.Screenshot("pad-check-box");
    PreviewChange lines = Compare(colour, underlined);
    EXPECT_GT(lines.longestRun, 60) << "a line under the text";

    demo.PadTap("dpleft");  // "Podkreślenie"
    for (int i = 0; i < 4; ++i)
        demo.PadTap("dpup");  // up the first column to the font combo box
    demo.PadTap("a");
    Image open = demo.Screenshot("pad-combo-open");
    demo.PadTap("dpdown");  // "Courier New Bold"
    demo.PadTap("a");
    Image courier = demo.Screenshot("pad-courier");
    EXPECT_GT(Difference(underlined, open, 135, 200, 335, 320), 10) << "the list is open";
    EXPECT_LT(Difference(underlined, courier, 135, 200, 335, 310), 10) << "and closed again";
    EXPECT_GT(Compare(underlined, courier).changed, 200) << "another font";

    demo.PadTap("start");
    for (int i = 0; i < 4; ++i)
        demo.PadTap("dpdown");
    demo.PadTap("a");  // "Zabawa czcionką" again closes the window
    Image closed = demo.Screenshot("pad-closed");
    EXPECT_LT(Difference(desktop, closed, 60, 140, 740, 460), 6) << "the desktop as before";

    demo.PadTap("start");
    demo.PadTap("dpup");  // up from nothing: "Wyjście" at the bottom
    demo.PadTap("a");
    std::optional<int> code = demo.WaitForExit(30s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(demo.ErrorLog().empty()) << demo.ErrorLog();
}

// The drag-and-drop window with a controller alone: A picks 'A' up, two steps down carry it
// (its cell empties, the focused cell shows it) and A puts it down in the empty cell there.
TEST_F(Demo, ControllerAloneCarriesACharacterInTheDragDropWindow) {
    test::DemoProcess demo;
    demo.PlugController();
    ASSERT_TRUE(demo.Start()) << demo.ErrorLog();
    demo.MoveTo(400, 560);
    demo.PadTap("start");
    for (int i = 0; i < 5; ++i)  // the first press lands on "Statystyki"
        demo.PadTap("dpdown");
    demo.PadTap("a");  // "Test przeciągania": 300 x 150 in the middle, its first cell focused
    Image window = demo.Screenshot("pad-drag-drop");
    // The glyph area of the first cell (row 0, column 0) and of the cell two rows below it.
    const int first[4] = {267, 259, 289, 277}, below[4] = {267, 314, 289, 332};
    auto cell = [](const Image& a, const Image& b, const int r[4]) {
        return Difference(a, b, r[0], r[1], r[2], r[3]);
    };
    demo.PadTap("a");
    Image picked = demo.Screenshot("pad-drag-drop-picked");
    EXPECT_GT(cell(window, picked, first), 3) << "shown in the hover colour where it is";
    demo.PadTap("dpdown");
    demo.PadTap("dpdown");
    Image carried = demo.Screenshot("pad-drag-drop-carried");
    EXPECT_GT(cell(window, carried, first), 10) << "its own cell is empty";
    EXPECT_GT(cell(window, carried, below), 10) << "the focused cell shows it";
    demo.PadTap("a");
    Image dropped = demo.Screenshot("pad-drag-drop-dropped");
    EXPECT_LT(cell(carried, dropped, first), 3) << "still empty";
    EXPECT_GT(cell(window, dropped, below), 10) << "put down there";
    EXPECT_TRUE(demo.ErrorLog().empty()) << demo.ErrorLog();
}

// A controller unplugged while it holds a direction lets go of it: the menu's highlight moves
// once for the press and stays there (held, it would repeat after 0.4 s), and the keyboard
// goes on as before.
TEST_F(Demo, ControllerUnpluggedWhileHoldingADirectionLeavesNothingHeld) {
    test::DemoProcess demo;
    demo.PlugController();
    ASSERT_TRUE(demo.Start()) << demo.ErrorLog();
    demo.MoveTo(400, 560);
    demo.PadTap("start");
    Image open = demo.Screenshot();
    demo.Pad("press dpdown");  // "Statystyki" lit
    demo.Pad("unplug");
    Image unplugged = demo.Screenshot("pad-unplugged");
    std::this_thread::sleep_for(1s);
    Image later = demo.Screenshot();
    EXPECT_GT(Difference(open, unplugged, 12, ItemY(0) - 9, 140, ItemY(0) + 9), 20) << "lit";
    EXPECT_LT(Difference(open, unplugged, 12, ItemY(1) - 9, 140, ItemY(1) + 9), 5);
    EXPECT_LT(Difference(unplugged, later, 10, 80, 150, 300), 3) << "no repeat";
    demo.Key("Down");
    Image keyed = demo.Screenshot();
    EXPECT_GT(Difference(later, keyed, 12, ItemY(1) - 9, 140, ItemY(1) + 9), 20) << "keys go on";
    demo.Key("alt+F4");
    std::optional<int> code = demo.WaitForExit(30s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(demo.ErrorLog().empty()) << demo.ErrorLog();
}

TEST_F(Demo, SurvivesALostDevice) {
    test::DemoProcess demo;
    ASSERT_TRUE(demo.Start());
    Image before = demo.Screenshot();
    demo.Key("F9");
    std::this_thread::sleep_for(500ms);
    Image after = demo.Screenshot();
    EXPECT_LT(Difference(before, after, 0, 0, 520, 600), 3) << "the desktop looks as before";
    const std::string log = demo.LogText();
    std::size_t lost = log.find("Application::OnMinimize");
    ASSERT_NE(lost, std::string::npos);
    EXPECT_NE(log.find("Application::OnDeviceRestore", lost), std::string::npos);
    EXPECT_TRUE(demo.ErrorLog().empty());
}

// Alt+F4 closes the window as the close box does; in the sanitizer build the leak check at exit
// finds nothing (the system libraries' own allocations are suppressed by the demo itself).
TEST_F(Demo, AltF4EndsTheProgramWithExitCodeZero) {
    test::DemoProcess demo;
    ASSERT_TRUE(demo.Start()) << demo.ErrorLog();
    demo.Key("alt+F4");
    std::optional<int> code = demo.WaitForExit(30s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    EXPECT_NE(demo.LogText().find("Application::~Application\r\n"), std::string::npos);
    EXPECT_TRUE(demo.ErrorLog().empty()) << demo.ErrorLog();
}

// A Log.txt that cannot be made (a folder of that name, or a full device: /dev/full refuses
// the truncation) is a start-up failure like any other: one report naming the file, exit code
// -1. (Writes that fail later are the logger tests' business.)
TEST_F(Demo, LogFileThatCannotBeMadeEndsStartUpWithOneReport) {
    const std::vector<std::function<void(const std::filesystem::path&)>> spoilers = {
        [](const auto& log) { std::filesystem::create_directory(log); },
        [](const auto& log) { std::filesystem::create_symlink("/dev/full", log); },
    };
    for (const auto& spoil : spoilers) {
        test::DemoProcess demo;
        spoil(demo.Dir().Path() / "Log.txt");
        EXPECT_FALSE(demo.Start());
        std::optional<int> code = demo.WaitForExit(30s);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, 255);
        const std::string report = demo.ErrorLog();
        EXPECT_EQ(test::CountReports(report), 1) << report;
        EXPECT_NE(report.find("\r\nB\xC5\x82\xC4\x85"
                              "d\r\n  [Stream,"),
                  std::string::npos)
            << report;
        EXPECT_NE(report.find("] Nie mo\xC5\xBCna otworzy\xC4\x87 pliku: Log.txt\r\n  (Win32API,"),
                  std::string::npos)
            << report;
    }
}

TEST_F(Demo, MissingSpriteDocumentEndsStartUpWithOneReport) {
    test::DemoProcess demo("Sprites.qen");
    EXPECT_FALSE(demo.Start());
    std::optional<int> code = demo.WaitForExit(30s);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 255);
    const std::string report = demo.ErrorLog();
    EXPECT_NE(report.find("Nie mo\xC5\xBCna wczyta\xC4\x87 sprit\xC3\xB3w z pliku: Sprites.qen"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("\xC5\x9Arodowisko"), report.rfind("\xC5\x9Arodowisko")) << "one report";
}

}  // namespace
