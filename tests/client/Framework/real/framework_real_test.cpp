// The framework on the real SDL window and OpenGL device under our own X server: the window and
// its first picture, real X input in virtual screen units, user resizes, shutdown, settings
// changes, full screen and minimizing with a window manager, and bad input at start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "client/Framework/DisplaySettings.h"
#include "client/Framework/Framework.h"
#include "tests/client/Framework/real/RealSuite.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/XInput.h"

namespace {

using test::Log;
using test::Only;
using test::RealProgram;
using test::SettingsWith;
using test::Xdotool;
using Step = RealProgram::Step;
using test::ChangeSettings;
const auto Do = RealProgram::Do;
const auto Until = RealProgram::Until;
namespace gpu = platform::gpu;

// Every picture check compares against this colour.
constexpr std::uint32_t kClearColour = 0xFF336699;

// 1000 x 750 pixels: 0.8 virtual units per pixel, so every position shows the conversion.
const std::string kSettings1000 =
    SettingsWith({{"BackBufferWidth", "1000"}, {"BackBufferHeight", "750"}});

// Reinterprets the char8_t bytes unchanged as char, giving the UTF-8 text that xdotool takes.
std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// Writes every input call as text, positions in virtual units with one decimal.
class InputRecorder : public frame::IInputObject {
public:
    // Each call appends one text entry, in arrival order. Tests clear the log just before they
    // act, so earlier events cannot match.
    Log log;
    bool OnKeyDown(std::uint32_t key) override { return Note("down " + std::to_string(key)); }
    bool OnKeyUp(std::uint32_t key) override { return Note("up " + std::to_string(key)); }
    bool OnChar(std::uint32_t c) override { return Note("char " + std::to_string(c)); }
    bool OnMouseMove(const math::VEC2& p) override { return Note("move " + At(p)); }
    bool OnMouseButton(const math::VEC2& p, int button, int action) override {
        return Note("button " + std::to_string(button) + " " + std::to_string(action) + " " +
                    At(p));
    }
    bool OnMouseWheel(const math::VEC2& p, float delta) override {
        char text[32];
        // The "%+" format always prints a sign: 3 becomes "+3.0" and -3 becomes "-3.0", as the
        // wheel expectations spell them.
        std::snprintf(text, sizeof text, "%+.1f", static_cast<double>(delta));
        return Note(std::string("wheel ") + text + " " + At(p));
    }
    // The typed characters as cp1250 bytes.
    std::string Typed() const {
        // Each "char N" entry adds the byte N, cast to char. This holds only when every code fits
        // in one byte.
        std::string typed;
        for (const std::string& entry : log)
            if (entry.rfind("char ", 0) == 0)
                typed.push_back(static_cast<char>(std::stoi(entry.substr(5))));
        return typed;
    }
    bool Has(const std::string& entry) const {
        return std::find(log.begin(), log.end(), entry) != log.end();
    }
    // Tests build their expected strings with this same function, so an expected position rounds
    // exactly as a logged one does.
    static std::string At(const math::VEC2& p) {
        char text[48];
        std::snprintf(text, sizeof text, "%.1f,%.1f", static_cast<double>(p.x),
                      static_cast<double>(p.y));
        return text;
    }

private:
    // Every handler returns this false.
    bool Note(std::string entry) {
        log.push_back(std::move(entry));
        return false;
    }
};

// The entries of the log that start with one of `prefixes`.
Log Starting(const Log& log, const std::vector<std::string>& prefixes) {
    // Works like Only, but keeps entries that begin with a prefix. An entry matching two prefixes
    // is kept twice.
    Log kept;
    for (const std::string& entry : log)
        for (const std::string& prefix : prefixes)
            if (entry.rfind(prefix, 0) == 0) kept.push_back(entry);
    return kept;
}

std::string Joined(const Log& log) {
    std::string text;
    for (const std::string& entry : log)
        text += (text.empty() ? "" : " | ") + entry;
    return text;
}

// Each test of this fixture uses the shared server without openbox. The other fixture runs openbox
// for its suite.
class RealFramework : public test::NoWindowManager {};
class RealFrameworkWithWindowManager : public test::WithWindowManager {};

// ---------------------------------------------------------------------------------------------
// The window and its first picture

TEST_F(RealFramework, WindowHasTheConfiguredClientSizeAndShowsTheClearedFrame) {
    RealProgram program(kSettings1000);
    program.everyFrame = [] { test::ClearFrame(kClearColour); };
    test::Picture picture;
    int clientWidth = 0, clientHeight = 0;
    test::XGeometry geometry;
    // Everything is read inside the run, while the window exists. Run returns 0 after a normal run
    // and -1 when start-up fails, as the start-up test shows.
    EXPECT_EQ(program.Run({Do([&] {
        picture = test::ReadPicture();
        frame::GetWindowSystem()->GetClientSize(clientWidth, clientHeight);
        EXPECT_TRUE(test::GetXGeometry(program.XWindow(), geometry));
    })}),
              0);
    EXPECT_EQ(clientWidth, 1000);
    EXPECT_EQ(clientHeight, 750);
    EXPECT_EQ(geometry.width, 1000) << "as the X server sees the window";
    EXPECT_EQ(geometry.height, 750);
    ASSERT_EQ(picture.width, 1000u);
    ASSERT_EQ(picture.height, 750u);
    // With tolerance 0 every pixel must equal the clear colour exactly. On failure the first pixel
    // is printed in hex.
    EXPECT_EQ(picture.CountOther(kClearColour), 0u) << test::Hex(picture.At(0, 0));
    // 1000 pixels at 0.8 units per pixel gives 800 virtual units, and 750 gives 600.
    EXPECT_FLOAT_EQ(frame::GetScreenWidth(), 800.0f);
    EXPECT_FLOAT_EQ(frame::GetScreenHeight(), 600.0f);
    EXPECT_EQ(program.ReportCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Real input

TEST_F(RealFramework, KeysAndTypedTextReachInputObjectsAsWindowsWouldSendThem) {
    RealProgram program(kSettings1000);
    InputRecorder input;
    // The recorder lives on the stack for the whole Run.
    frame::RegisterInputObject(&input);
    Log keys;
    std::string typed;
    EXPECT_EQ(program.Run({
                  Do([&] {
                      input.log.clear();
                      ASSERT_TRUE(Xdotool({"key", "Tab", "shift+Tab", "ctrl+a", "ctrl+z", "Return",
                                           "BackSpace", "Escape", "Delete"}));
                  }),
                  program.Settle(),
                  Do([&] {
                      keys = input.log;
                      input.log.clear();
                      // Not a cp1250 literal: xdotool takes UTF-8.
                      ASSERT_TRUE(Xdotool({"type", Utf8(u8"Zażółć Ąę €1")}));
                  }),
                  program.Settle(),
                  Do([&] { typed = input.Typed(); }),
              }),
              0);
    // Each key arrives as down, then a char when it makes one, then up. With a chord both downs
    // come before the char and both ups after it. ctrl+a and ctrl+z give chars 1 and 26, and
    // Delete gives no char.
    EXPECT_EQ(Joined(keys), Joined({"down 9",  "char 9",  "up 9",    "down 16", "down 9", "char 9",
                                    "up 16",   "up 9",    "down 17", "down 65", "char 1", "up 17",
                                    "up 65",   "down 17", "down 90", "char 26", "up 17",  "up 90",
                                    "down 13", "char 13", "up 13",   "down 8",  "char 8", "up 8",
                                    "down 27", "char 27", "up 27",   "down 46", "up 46"}));
    // Compares the bytes that Typed builds, one per character, with the plain literal. xdotool was
    // given the u8 copy of the same text.
    EXPECT_EQ(typed, "Zażółć Ąę €1");
}

TEST_F(RealFramework, MouseReachesInputObjectsInVirtualUnits) {
    RealProgram program(kSettings1000);
    InputRecorder input;
    frame::RegisterInputObject(&input);
    std::string window;
    math::VEC2 mouse{};
    std::pair<int, int> corner;  // the screen's corner in client pixels
    Log clicks, others, drag;
    EXPECT_EQ(program.Run({
                  Do([&] {
                      window = program.XWindow();
                      input.log.clear();
                      // Window pixel 100,200 times 0.8 is 80,160, the position the next Until
                      // waits for.
                      ASSERT_TRUE(Xdotool({"mousemove", "--window", window, "100", "200"}));
                  }),
                  Until([&] { return input.Has("move 80.0,160.0"); }),
                  Do([&] {
                      input.log.clear();
                      // Two presses of X button 1, 80 ms apart. The log shows it as button 0, and
                      // the second press arrives with action 2 instead of 0.
                      ASSERT_TRUE(Xdotool({"click", "--repeat", "2", "--delay", "80", "1"}));
                  }),
                  program.Settle(),
                  Do([&] {
                      clicks = input.log;
                      input.log.clear();
                      // Pixel 250,125 becomes 200,100. X buttons 3 and 2 log as buttons 2 and 1,
                      // and buttons 4 and 5 log as wheel +3 and -3.
                      ASSERT_TRUE(Xdotool({"mousemove", "--window", window, "250", "125", "click",
                                           "3", "click", "2", "click", "4", "click", "5"}));
                  }),
                  program.Settle(),
                  Do([&] {
                      // Leaves out the move entries that the mousemove produced.
                      others = Starting(input.log, {"button", "wheel"});
                      mouse = frame::GetMousePos();
                      // A drag that ends outside the window still reports, at negative positions.
                      int x = 5, y = 5;
                      // Screen point 5,5 converted to client pixels. The window is centred, so the
                      // result is negative.
                      frame::GetWindowSystem()->ScreenToClient(x, y);
                      corner = {x, y};
                      input.log.clear();
                      // The press lands at window pixel 50,50, which is 40,40 in units. The second
                      // mousemove has no --window, so it goes to screen 5,5 outside the window,
                      // where the button is released.
                      ASSERT_TRUE(Xdotool({"mousemove", "--window", window, "50", "50", "mousedown",
                                           "1", "mousemove", "5", "5", "mouseup", "1"}));
                  }),
                  program.Settle(),
                  Do([&] {
                      drag = Starting(input.log, {"button", "move"});
                  }),
              }),
              0);
    EXPECT_EQ(Joined(Starting(clicks, {"button"})),
              "button 0 0 80.0,160.0 | button 0 1 80.0,160.0 | button 0 2 80.0,160.0 | "
              "button 0 1 80.0,160.0");
    EXPECT_EQ(Joined(others),
              "button 2 0 200.0,100.0 | button 2 1 200.0,100.0 | button 1 0 200.0,100.0 | "
              "button 1 1 200.0,100.0 | wheel +3.0 200.0,100.0 | wheel -3.0 200.0,100.0");
    EXPECT_FLOAT_EQ(mouse.x, 200.0f);
    EXPECT_FLOAT_EQ(mouse.y, 100.0f);
    ASSERT_LT(corner.first, 0) << "the window is centred on the screen";
    // The outside point in virtual units: corner pixels times 0.8.
    math::VEC2 outside{static_cast<float>(corner.first) * 0.8f,
                       static_cast<float>(corner.second) * 0.8f};
    ASSERT_GE(drag.size(), 3u) << Joined(drag);
    EXPECT_EQ(drag.front(), "button 0 0 40.0,40.0") << Joined(drag);
    EXPECT_TRUE(std::find(drag.begin(), drag.end(), "button 0 1 " + InputRecorder::At(outside)) !=
                drag.end())
        << Joined(drag);
    // After the press, every entry must be at the outside point. This rules out any position
    // clamped to the window edge.
    for (std::size_t i = 1; i < drag.size(); ++i) {
        EXPECT_TRUE(drag[i].ends_with(" " + InputRecorder::At(outside)))
            << "nothing but the position outside after the press: " << Joined(drag);
    }
}

// ---------------------------------------------------------------------------------------------
// Resizing by the user

TEST_F(RealFramework, UserResizeResetsTheDeviceOnceWhenItEnds) {
    RealProgram program(kSettings1000);
    Log log;
    // Logs each frame event as "A.<event>".
    test::EventRecorder recorder("A", log);
    frame::RegisterFrameObject(&recorder);
    int framesWhilePaused = 0;
    std::uint64_t resetsWhilePaused = 0;
    program.everyFrame = [&] {
        test::ClearFrame(kClearColour);
        // More OnPause than OnResume entries means the frame runs inside the resize.
        if (test::Count(log, "A.OnPause") > test::Count(log, "A.OnResume")) {
            ++framesWhilePaused;
            // Adds up the whole reset counter on each paused frame, so a single reset before the
            // resume makes the sum nonzero.
            resetsWhilePaused += frame::GetDevice()->GetCounters().resets;
        }
    };
    test::Picture picture;
    // Starts at 99, so a read that never happens cannot pass the check for 1.
    std::uint64_t resets = 99;
    EXPECT_EQ(program.Run({
                  Do([&] {
                      log.clear();
                      // Two resizes in one call, yet only one reset is expected once both are
                      // done.
                      ASSERT_TRUE(Xdotool({"windowsize", program.XWindow(), "900", "600",
                                           "windowsize", program.XWindow(), "960", "720"}));
                  }),
                  Until([&] { return test::Count(log, "A.OnResume") > 0; }),
                  Do([&] { resets = frame::GetDevice()->GetCounters().resets; }),
                  Do([&] { picture = test::ReadPicture(); }),
              }),
              0);
    // The final OnDeviceInvalidate comes from the shutdown after Run, not from the resize.
    EXPECT_EQ(Only(log, {"OnPause", "OnDeviceInvalidate", "OnDeviceRestore", "OnResume"}),
              (Log{"A.OnPause", "A.OnDeviceInvalidate", "A.OnDeviceRestore", "A.OnResume",
                   "A.OnDeviceInvalidate"}))
        << "one reset when the resize ended, then the shutdown";
    EXPECT_GT(framesWhilePaused, 0) << "frames run during the resize";
    EXPECT_EQ(resetsWhilePaused, 0u) << "but nothing is reset before it ends";
    EXPECT_EQ(resets, 1u);
    // The back buffer follows the new client size, while the virtual width stays 800.
    EXPECT_EQ(frame::GetSettings().BackBufferWidth, 960u);
    EXPECT_EQ(frame::GetSettings().BackBufferHeight, 720u);
    EXPECT_FLOAT_EQ(frame::GetScreenWidth(), 800.0f);
    ASSERT_EQ(picture.width, 960u);
    ASSERT_EQ(picture.height, 720u);
    EXPECT_EQ(picture.CountOther(kClearColour), 0u);
}

// ---------------------------------------------------------------------------------------------
// Shutdown

TEST_F(RealFramework, EveryWayOfClosingRunsTheShutdownInOrder) {
    struct Case {
        const char* name;
        std::function<void(RealProgram&)> close;
        int reports;
        const char* reportLine;  // UTF-8, in the report when there is one
    };
    const std::vector<Case> cases = {
        {"Alt+F4",
         [](RealProgram&) {
             ASSERT_TRUE(Xdotool({"key", "alt+F4"}));
         },
         0, ""},
        {"Exit", [](RealProgram&) { frame::Exit(); }, 0, ""},
        {"a throwing frame procedure",
         [](RealProgram&) { throw std::runtime_error("zepsuta klatka"); }, 1,
         "(std-c++) zepsuta klatka"},
    };
    // Each case builds a fresh program and registers new objects with it.
    for (const Case& c : cases) {
        RealProgram program(kSettings1000);
        Log log;
        test::EventRecorder a("A", log), b("B", log);
        frame::RegisterFrameObject(&a);
        frame::RegisterFrameObject(&b);
        InputRecorder input;
        frame::RegisterInputObject(&input);
        int result = program.Run({
            Do([&] {
                log.clear();
                c.close(program);
            }),
            // The close arrives through the message loop; no frame follows it.
            Until([] { return false; }),
        });
        EXPECT_EQ(result, 0) << c.name;
        // In each phase B comes before A, the reverse of registration order. All invalidates come
        // before any destroy.
        EXPECT_EQ(log, (Log{"B.OnDeviceInvalidate", "A.OnDeviceInvalidate", "B.OnDeviceDestroy",
                            "A.OnDeviceDestroy", "B.OnDestroy", "A.OnDestroy"}))
            << c.name;
        EXPECT_FALSE(frame::GetWindowSystem()->HasMainWindow()) << c.name;
        EXPECT_EQ(frame::GetDevice(), nullptr) << c.name;
        EXPECT_FALSE(input.Has("down 115")) << c.name << ": keys with Alt are system keys";
        EXPECT_EQ(program.ReportCount(), c.reports) << c.name << "\n" << program.ErrorLog();
        if (c.reports > 0) {
            std::string report = program.ErrorLog();
            EXPECT_NE(report.find(c.reportLine), std::string::npos) << report;
            // The literal is split because 'a' is a hex digit: without the split, "\x82ad" would
            // be read as a single escape.
            EXPECT_NE(report.find("] B\xC5\x82"
                                  "ad poczas przetwarzania klatki\r\n"),
                      std::string::npos)
                << report;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Settings changes

// Back-buffer formats and multisample types: each change the GL device can make succeeds, any
// other rolls back; the program goes on drawing the right picture either way.
TEST_F(RealFramework, FormatAndMultisampleChangesSucceedOrRollBack) {
    struct Case {
        std::uint32_t format;
        std::uint32_t multiSample;
        bool mustFail;
    };
    // Only L8 must fail. Each other case may succeed or roll back, and either outcome is checked
    // for consistency.
    const std::vector<Case> cases = {
        {gpu::D3DFMT_A8R8G8B8, 4, false},    {gpu::D3DFMT_R5G6B5, 0, false},
        {gpu::D3DFMT_A2R10G10B10, 2, false}, {gpu::D3DFMT_X8R8G8B8, 16, false},
        {gpu::D3DFMT_L8, 0, true},           {gpu::D3DFMT_X1R5G5B5, 8, false},
        {gpu::D3DFMT_X8R8G8B8, 0, false},
    };
    RealProgram program(kSettings1000);
    program.everyFrame = [] { test::ClearFrame(kClearColour); };
    Log log;
    test::EventRecorder recorder("A", log);
    frame::RegisterFrameObject(&recorder);
    struct Outcome {
        frame::SettingsChangeState state = frame::SETTINGS_NONE;
        frame::DisplaySettings before, wanted, after;
        test::Picture picture;
    };
    // Sized once and never resized afterwards, so each step's `&o` stays valid while Run executes
    // them.
    std::vector<Outcome> outcomes(cases.size());
    std::vector<Step> steps;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Outcome& o = outcomes[i];
        // Taken per case, because the previous case may have changed the settings.
        steps.push_back(Do([&o] { o.before = frame::GetSettings(); }));
        steps.push_back(ChangeSettings(
            [c = cases[i]](frame::DisplaySettings& s) {
                s.BackBufferFormat = c.format;
                s.MultiSampleType = c.multiSample;
            },
            &o.state, &o.wanted));
        steps.push_back(Do([&o] { o.after = frame::GetSettings(); }));
        steps.push_back(Do([&o] { o.picture = test::ReadPicture(); }));
    }
    EXPECT_EQ(program.Run(steps), 0);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Outcome& o = outcomes[i];
        std::string name = frame::FormatNames().ValueToName(cases[i].format) + " " +
                           frame::MultiSampleNames().ValueToName(cases[i].multiSample);
        // The state must have left PENDING, or the other checks mean nothing.
        ASSERT_TRUE(o.state == frame::SETTINGS_SUCCEEDED || o.state == frame::SETTINGS_FAILED)
            << name << ": " << o.state;
        if (cases[i].mustFail) {
            EXPECT_EQ(o.state, frame::SETTINGS_FAILED) << name;
        }
        if (o.state == frame::SETTINGS_SUCCEEDED) {
            EXPECT_EQ(o.after, o.wanted) << name;
        } else {
            EXPECT_EQ(o.after, o.before) << name << ": rolled back";
        }
        // Writes which way each case went into the test's recorded properties.
        RecordProperty(name, o.state == frame::SETTINGS_SUCCEEDED ? "SUCCEEDED" : "FAILED");
        EXPECT_EQ(o.picture.width, 1000u) << name;
        EXPECT_EQ(o.picture.height, 750u) << name;
        // 5 and 6 bits per channel round the colour.
        EXPECT_EQ(o.picture.CountOther(kClearColour, 8), 0u)
            << name << ": " << test::Hex(o.picture.pixels.empty() ? 0 : o.picture.At(0, 0));
    }
    EXPECT_EQ(test::Count(log, "A.OnDeviceDestroy"), 1)
        << "only at shutdown: every change is a reset";
    // One pause per case, whether the change succeeded or failed.
    EXPECT_EQ(test::Count(log, "A.OnPause"), static_cast<int>(cases.size()));
    EXPECT_EQ(program.ReportCount(), 0) << program.ErrorLog();
}

// ---------------------------------------------------------------------------------------------
// Bad input at start-up

TEST_F(RealFramework, StartUpFailuresEndGoWithOneReport) {
    struct Case {
        const char* format;
        std::vector<std::string> reportLines;  // UTF-8
        bool windowMade;
    };
    // A format name that does not parse fails before any window exists. L8 parses, so the window
    // is created and then destroyed. The literals are split after "\xC4\x85" because 'd' would
    // continue the hex escape.
    const std::vector<Case> cases = {
        {"X8R8G8B9",
         {"B\xC5\x82\xC4\x85"
          "d w BackBufferFormat",
          "Nie mo\xC5\xBCna wczyta\xC4\x87 konfiguracji z pliku: Settings.cfg"},
         false},
        // A format the GL device cannot make a back buffer of.
        {"L8",
         {"Nie mo\xC5\xBCna utworzy\xC4\x87 urz\xC4\x85"
          "dzenia",
          "D3DERR_INVALIDCALL"},
         true},
    };
    for (const Case& c : cases) {
        RealProgram program(SettingsWith({{"BackBufferFormat", c.format}}));
        Log log;
        test::EventRecorder recorder("A", log);
        frame::RegisterFrameObject(&recorder);
        // After a failed start, Run returns -1 and this step must never run.
        EXPECT_EQ(program.Run({Do([] { ADD_FAILURE() << "no frame after a failed start-up"; })}),
                  -1)
            << c.format;
        EXPECT_EQ(program.ReportCount(), 1) << c.format;
        std::string report = program.ErrorLog();
        for (const std::string& line : c.reportLines)
            EXPECT_NE(report.find(line), std::string::npos) << c.format << ":\n" << report;
        const Log expected =
            c.windowMade ? Log{"A.OnActivate", "A.OnCreate", "A.OnDestroy"} : Log{};
        EXPECT_EQ(log, expected) << c.format;
        EXPECT_TRUE(test::FindWindow(RealProgram::kTitle).empty()) << "the window is gone";
    }
}

// ---------------------------------------------------------------------------------------------
// With a window manager

// "left, right, top, bottom" of the decorations openbox put around the window.
std::string FrameExtents(const std::string& window) {
    std::string output;
    test::Run({"xprop", "-id", window, "_NET_FRAME_EXTENTS"}, &output);
    // Takes the text after " = " up to the first newline. Without " = " the result is empty. If
    // there is no newline, substr is clamped to the end of the text.
    std::size_t equals = output.find(" = ");
    if (equals == std::string::npos) return {};
    return output.substr(equals + 3, output.find('\n') - equals - 3);
}

bool Framed(const std::string& window) {
    std::string extents = FrameExtents(window);
    // Framed means extents were read and at least one of them is nonzero.
    return !extents.empty() && extents != "0, 0, 0, 0";
}

TEST_F(RealFrameworkWithWindowManager, FullScreenAndBackRestyleTheWindowAndKeepItsPlace) {
    // A display mode of the back buffer's size, for full screen.
    if (test::Run({"xrandr", "--newmode", "1000x750", "61.00", "1000", "1056", "1160", "1320",
                   "750", "753", "763", "774"}) != 0 ||
        test::Run({"xrandr", "--addmode", "screen", "1000x750"}) != 0) {
        GTEST_SKIP() << "xrandr could not add a 1000x750 mode";
    }
    RealProgram program(kSettings1000);
    program.everyFrame = [] { test::ClearFrame(kClearColour); };
    Log log;
    test::EventRecorder recorder("A", log);
    frame::RegisterFrameObject(&recorder);
    std::string window;
    std::string framedExtents;
    test::XGeometry windowed, now;
    frame::SettingsChangeState toFull = frame::SETTINGS_NONE, back = frame::SETTINGS_NONE;
    frame::DisplaySettings wanted;
    test::Picture full, restored;
    Log changeEvents;
    EXPECT_EQ(
        program.Run({
            Until([&] {
                window = program.XWindow();
                // Retries until openbox has framed the window and its geometry can be read.
                return Framed(window) && test::GetXGeometry(window, windowed);
            }),
            // openbox may still place the window: the same position twice in a row.
            Until([&] {
                test::XGeometry again;
                // Steady means two reads in a row agree. The extents of that moment are kept, so
                // the return from full screen can be compared against them.
                bool steady = test::GetXGeometry(window, again) && again == windowed;
                windowed = again;
                framedExtents = FrameExtents(window);
                return steady;
            }),
            Do([&] { log.clear(); }),
            ChangeSettings([](frame::DisplaySettings& s) { s.FullScreen = true; }, &toFull,
                           &wanted),
            Until([&] {
                // In full screen there are no decorations, and the window sits at the origin with
                // the back buffer's size.
                return FrameExtents(window) == "0, 0, 0, 0" && test::GetXGeometry(window, now) &&
                       now == test::XGeometry{0, 0, 1000, 750};
            }),
            Do([&] { full = test::ReadPicture(); }),
            ChangeSettings([](frame::DisplaySettings& s) { s.FullScreen = false; }, &back, &wanted),
            Until([&] {
                // Waits until both the decorations and the earlier place are back.
                return FrameExtents(window) == framedExtents && test::GetXGeometry(window, now) &&
                       now == windowed;
            }),
            Do([&] {
                restored = test::ReadPicture();
                changeEvents = log;
            }),
        }),
        0);
    EXPECT_EQ(toFull, frame::SETTINGS_SUCCEEDED);
    EXPECT_EQ(back, frame::SETTINGS_SUCCEEDED);
    EXPECT_EQ(now, windowed) << "at " << now.x << "," << now.y << " " << now.width << "x"
                             << now.height << ", was at " << windowed.x << "," << windowed.y;
    EXPECT_FALSE(frame::GetSettings().FullScreen);
    for (const test::Picture* p : {&full, &restored}) {
        EXPECT_EQ(p->width, 1000u);
        EXPECT_EQ(p->height, 750u);
        EXPECT_EQ(p->CountOther(kClearColour), 0u);
    }
    // Each switch gives exactly one pause, reset and resume, and never destroys the device.
    EXPECT_EQ(Only(changeEvents, {"OnPause", "OnDeviceInvalidate", "OnDeviceDestroy",
                                  "OnDeviceRestore", "OnResume"}),
              (Log{"A.OnPause", "A.OnDeviceInvalidate", "A.OnDeviceRestore", "A.OnResume",
                   "A.OnPause", "A.OnDeviceInvalidate", "A.OnDeviceRestore", "A.OnResume"}));
    EXPECT_EQ(program.ReportCount(), 0) << program.ErrorLog();
}

TEST_F(RealFrameworkWithWindowManager, MinimizeAndRestoreReachObjectsOnceEach) {
    RealProgram program(kSettings1000);
    program.everyFrame = [] { test::ClearFrame(kClearColour); };
    Log log;
    test::EventRecorder recorder("A", log);
    frame::RegisterFrameObject(&recorder);
    int frames = 0;
    // Starts at -1, so a run that never measures fails the check below.
    int framesWhileMinimized = -1;
    std::string window;
    EXPECT_EQ(program.Run({
                  Until([&] {
                      window = program.XWindow();
                      return Framed(window);
                  }),
                  Do([&] {
                      log.clear();
                      ASSERT_TRUE(Xdotool({"windowminimize", window}));
                  }),
                  Until([&] { return test::Count(log, "A.OnMinimize") > 0; }),
                  // Frames keep running while minimized.
                  Do([&] { frames = frame::GetFrameNumber(); }),
                  Until([&] { return frame::GetFrameNumber() > frames + 5; }),
                  Do([&] {
                      framesWhileMinimized = frame::GetFrameNumber() - frames;
                      ASSERT_TRUE(Xdotool({"windowactivate", window}));
                  }),
                  Until([&] { return test::Count(log, "A.OnRestore") > 0; }),
                  // Whatever else the window manager sends comes within these.
                  program.Settle(),
                  program.Settle(),
              }),
              0);
    // With the size unchanged the device is not restored, so the only invalidate comes from the
    // shutdown.
    EXPECT_EQ(Only(log, {"OnMinimize", "OnRestore", "OnDeviceInvalidate", "OnDeviceRestore"}),
              (Log{"A.OnMinimize", "A.OnRestore", "A.OnDeviceInvalidate"}))
        << "the size came back unchanged: no reset, only the shutdown";
    EXPECT_GT(framesWhileMinimized, 5);
    EXPECT_EQ(frame::GetSettings().BackBufferWidth, 1000u);
    EXPECT_EQ(program.ReportCount(), 0) << program.ErrorLog();
}

}  // namespace
