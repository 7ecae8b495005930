// The framework on the null window system and device: bring-up and tear-down, the error guards
// and their reports, input dispatch, window steps, device loss and settings changes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/Framework/DisplaySettings.h"
#include "client/Framework/Framework.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/NullProgram.h"
#include "tests/support/Unprivileged.h"

namespace {

using platform::null::ButtonAction;
using platform::null::MouseButton;
using Log = std::vector<std::string>;

using Recorder = test::EventRecorder;

// Only the events of one kind, in order.
Log Only(const Log& log, const std::vector<std::string>& events) {
    // Keeps the entries whose text after the first '.' equals one of the events, in log order. An
    // entry without a '.' is compared whole, because npos + 1 is 0.
    Log kept;
    for (const std::string& entry : log)
        for (const std::string& event : events)
            if (entry.substr(entry.find('.') + 1) == event) kept.push_back(entry);
    return kept;
}

// Bring-up events go in registration order, one event at a time for every object. Tear-down goes
// in reverse order. A clean run returns 0, leaves no main window and writes no report.
TEST(Framework, BringUpAndTearDownInOrder) {
    test::NullProgram program;
    Log log;
    Recorder a("A", log), b("B", log);
    frame::RegisterFrameObject(&a);
    frame::RegisterFrameObject(&b);
    EXPECT_EQ(program.Run([] {}), 0);
    EXPECT_EQ(log, (Log{"A.OnActivate", "B.OnActivate", "A.OnCreate", "B.OnCreate",
                        "A.OnDeviceCreate", "B.OnDeviceCreate", "A.OnDeviceRestore",
                        "B.OnDeviceRestore", "B.OnDeviceInvalidate", "A.OnDeviceInvalidate",
                        "B.OnDeviceDestroy", "A.OnDeviceDestroy", "B.OnDestroy", "A.OnDestroy"}));
    EXPECT_EQ(program.Window().GetClassName(), "VELDMOOR");
    EXPECT_FALSE(program.Window().HasMainWindow());
    EXPECT_EQ(program.ReportCount(), 0);
}

// When B fails in OnCreate, B still gets OnDestroy, C gets neither event, no frame runs, Run
// returns -1 and one report is written.
TEST(Framework, FailingOnCreateStillGetsOnDestroyAndLaterObjectsGetNothing) {
    test::NullProgram program;
    Log log;
    Recorder a("A", log), b("B", log), c("C", log);
    b.failIn = "OnCreate";
    for (Recorder* r : {&a, &b, &c})
        frame::RegisterFrameObject(r);
    EXPECT_EQ(program.Run([] { ADD_FAILURE() << "no frame after a failed start-up"; }), -1);
    EXPECT_EQ(Only(log, {"OnCreate", "OnDestroy"}),
              (Log{"A.OnCreate", "B.OnCreate", "B.OnDestroy", "A.OnDestroy"}));
    EXPECT_EQ(program.ReportCount(), 1);
    // The report's line for the raised error ends with CR LF.
    EXPECT_NE(program.ErrorLog().find("] B\xC5\x82\xC4\x85"
                                      "d w OnCreate\r\n"),
              std::string::npos);
}

// An error in any tear-down event is swallowed. Both objects still get that event in reverse
// order, the exit code stays 0 and no report is written.
TEST(Framework, TearDownSwallowsErrorsAndCallsEveryone) {
    for (const char* event : {"OnDeviceInvalidate", "OnDeviceDestroy", "OnDestroy"}) {
        test::NullProgram program;
        Log log;
        Recorder a("A", log), b("B", log);
        b.failIn = event;
        frame::RegisterFrameObject(&a);
        frame::RegisterFrameObject(&b);
        EXPECT_EQ(program.Run([] {}), 0) << event;
        EXPECT_EQ(Only(log, {event}), (Log{std::string("B.") + event, std::string("A.") + event}));
        EXPECT_EQ(program.ReportCount(), 0);
    }
}

// Registering while frames run raises, and the late object receives no events.
TEST(Framework, RegisteringInsideGoIsRefused) {
    test::NullProgram program;
    Log log;
    Recorder late("Late", log);
    std::string message;
    program.Run([&] {
        try {
            frame::RegisterFrameObject(&late);
        } catch (const err::Error& e) {
            // The refusal is the newest line of the caught error.
            message = e.GetMessages().back();
        }
    });
    EXPECT_NE(message.find("RegisterFrameObject: Nie można zarejestrować obiektu IFrameObject "
                           "we frameworku wewnątrz funkcji Go."),
              std::string::npos);
    EXPECT_TRUE(log.empty());
}

// A frame or message error closes the program with one report and exit code 0.
TEST(Framework, GuardsTurnEveryExceptionIntoOneReport) {
    struct Case {
        std::function<void()> raise;
        std::string expected;  // a line of the report, UTF-8
    };
    // Three kinds of thrown value: an err::Error, a std::exception (shown with the "(std-c++)"
    // tag) and a value that is not an exception at all, which gets a fixed text.
    const std::vector<Case> cases = {
        {[] { RAISE(err::Error, "zepsute"); }, "zepsute"},
        {[] { throw std::runtime_error("bad thing"); }, "(std-c++) bad thing"},
        {[] { throw 42; },
         "Nieznany b\xC5\x82\xC4\x85"
         "d (najprawdopodobniej b\xC5\x82\xC4\x85"
         "d ochrony pami\xC4\x99"
         "ci)"},
    };
    for (const Case& c : cases) {
        test::NullProgram program;
        // The first step raises and the second must never run. The exit code is still 0.
        EXPECT_EQ(program.Run({c.raise, [] { ADD_FAILURE() << "the frame after an error"; }}), 0);
        EXPECT_EQ(program.ReportCount(), 1);
        std::string log = program.ErrorLog();
        EXPECT_NE(log.find(c.expected), std::string::npos) << log;
        EXPECT_NE(log.find("] B\xC5\x82"
                           "ad poczas przetwarzania klatki\r\n"),
                  std::string::npos)
            << log;
        // Besides the error lines, the report carries field lines such as this one and ends with
        // an empty line.
        EXPECT_NE(log.find("  Plik       : "), std::string::npos);
        EXPECT_EQ(log.substr(log.size() - 4), "\r\n\r\n");
    }
}

// Every handler raises, so any key or mouse message it receives goes through the message guard.
class Throwing : public frame::IInputObject {
public:
    bool OnKeyDown(std::uint32_t) override { RAISE(err::Error, "klawisz"); }
    bool OnKeyUp(std::uint32_t) override { RAISE(err::Error, "klawisz"); }
    bool OnMouseMove(const math::VEC2&) override { RAISE(err::Error, "mysz"); }
};

// The second parameter is a signed 32-bit value: negative ones get a '-' and their magnitude.
TEST(Framework, MessageGuardNamesTheMessage) {
    struct Case {
        std::function<void(platform::null::NullWindowSystem&)> inject;
        std::string parameters;
    };
    // lParam packs y into the high 16 bits and x into the low 16 bits, printed in hex. For (300,
    // -30), that is 0xFFE2 and 0x012C, giving 0xFFE2012C. Its magnitude as a negative value is
    // 0x100000000 - 0xFFE2012C = 0x1DFED4. For the key release, 0xC0000001 gives -3FFFFFFF. wParam
    // for 'A' is hex 41.
    const std::vector<Case> cases = {
        {[](auto& w) { w.InjectKeyDown('A'); }, "uMsg = 100, wParam = 41, lParam = 1"},
        // y = -30 above the client area while captured: 0xFFE2012C as 32 bits.
        {[](auto& w) { w.InjectMouseMove(300, -30); }, "uMsg = 200, wParam = 0, lParam = -1DFED4"},
        {[](auto& w) { w.InjectMouseMove(-1, -1); }, "uMsg = 200, wParam = 0, lParam = -1"},
        {[](auto& w) { w.InjectMouseMove(0, -32768); },
         "uMsg = 200, wParam = 0, lParam = -80000000"},
        // A key release: repeat count 1, previous state and transition bits 30 and 31.
        {[](auto& w) { w.InjectKeyUp('A'); }, "uMsg = 101, wParam = 41, lParam = -3FFFFFFF"},
    };
    for (const Case& c : cases) {
        test::NullProgram program;
        Throwing input;
        // Messages injected before Run are handled once the run starts.
        frame::RegisterInputObject(&input);
        c.inject(program.Window());
        // Two empty steps: the message error closes the program before the second step would
        // matter.
        EXPECT_EQ(program.Run({[] {}, [] {}}), 0);
        EXPECT_EQ(program.ReportCount(), 1);
        // The report line is followed directly by the raise site's own line.
        EXPECT_NE(program.ErrorLog().find("] B\xC5\x82\xC4\x85"
                                          "d poczas przetwarzania komunikatu Win32API (" +
                                          c.parameters + ")\r\n  [framework_test,"),
                  std::string::npos)
            << program.ErrorLog();
    }
}

// Linux host names run up to 64 bytes; the report names the computer whatever its length.
TEST(Framework, ReportNamesAComputerWithALongHostName) {
    // 64 bytes, the longest name the comment above allows.
    const std::string name(64, 'k');
    for (const std::string& hostName : std::vector<std::string>{"vm", "build-agent-0042", name}) {
        // The helper gives no value when it cannot set the host name, and then the test is
        // skipped.
        std::optional<std::string> log = test::RunWithHostName(hostName, [] {
            test::NullProgram program;
            program.Run([] { RAISE(err::Error, "zepsute"); });
            return program.ErrorLog();
        });
        if (!log) GTEST_SKIP() << "no UTS namespace of our own here";
        EXPECT_NE(log->find("\n  Komputer   : " + hostName + "\r\n"), std::string::npos) << *log;
    }
}

// Records each event. The return value, handle, decides whether objects registered later see it
// too.
struct InputRecord : frame::IInputObject {
    bool handle = false;
    Log log;
    bool OnKeyDown(std::uint32_t key) override { return Note("down " + std::to_string(key)); }
    bool OnChar(std::uint32_t c) override { return Note("char " + std::to_string(c)); }
    bool OnMouseMove(const math::VEC2& p) override {
        return Note("move " + std::to_string(p.x) + " " + std::to_string(p.y));
    }
    bool OnMouseButton(const math::VEC2& p, int button, int action) override {
        return Note("button " + std::to_string(button) + " " + std::to_string(action) + " at " +
                    std::to_string(p.x) + " " + std::to_string(p.y));
    }
    bool OnMouseWheel(const math::VEC2&, float delta) override {
        return Note("wheel " + std::to_string(delta));
    }
    bool Note(std::string s) {
        log.push_back(std::move(s));
        return handle;
    }
};

// The height maps to 600 units, so 900 pixels give 2/3 of a unit each: (300, -30) becomes (200,
// -20) and (600, 450) becomes (400, 300). Right is button 2 and left is 0. The actions are 0 down,
// 1 up and 2 double click. A wheel step of -1 arrives as -3. 'Q' is 81, and the byte 0xB9 arrives
// as 185.
TEST(Framework, InputReachesObjectsInOrderInVirtualUnits) {
    // 1200 x 900 pixels: 0.667 units per pixel.
    std::string settings = test::kDefaultSettings;
    // The first "800" and "600" in the default settings are taken as the window size.
    settings.replace(settings.find("800"), 3, "1200");
    settings.replace(settings.find("600"), 3, "900");
    test::NullProgram program(settings);
    InputRecord first, second;
    first.handle = true;
    frame::RegisterInputObject(&first);
    frame::RegisterInputObject(&second);
    auto& w = program.Window();
    w.InjectMouseMove(300, -30);  // outside the client area while captured
    w.InjectMouseButton(MouseButton::kRight, ButtonAction::kDown, 600, 450);
    w.InjectMouseButton(MouseButton::kRight, ButtonAction::kUp, 600, 450);
    w.InjectMouseButton(MouseButton::kLeft, ButtonAction::kDoubleClick, 3, 3);
    w.InjectWheel(-1, 10, 10);
    w.InjectKeyDown('Q');
    w.InjectText("\xB9");  // a-ogonek in cp1250
    EXPECT_EQ(program.Run([] {}), 0);
    EXPECT_EQ(first.log,
              (Log{"move 200.000000 -20.000000", "button 2 0 at 400.000000 300.000000",
                   "button 2 1 at 400.000000 300.000000", "button 0 2 at 2.000000 2.000000",
                   "wheel -3.000000", "down 81", "char 185"}));
    EXPECT_TRUE(second.log.empty()) << "handled input goes no further";
    // The mouse is captured once, on the right-button press, and released once, on its release.
    EXPECT_EQ(w.GetCalls().captures, 1);
    EXPECT_EQ(w.GetCalls().releases, 1);
}

TEST(Framework, FpsCountsFramesAfterTheFirstSecond) {
    test::NullProgram program;
    std::vector<float> fps;
    std::vector<test::NullProgram::Step> steps;
    for (int i = 0; i < 5; ++i) {
        steps.push_back([&, i] {
            fps.push_back(frame::GetFPS());
            program.now = 0.5f * static_cast<float>(i + 1);  // read by the next frame
        });
    }
    program.Run(steps);
    // Frames at 0, 0.5, 1.0, 1.5: the first window closes at 1.5 with 4 frames in 1.5 s.
    EXPECT_EQ(fps[0], 0);
    EXPECT_EQ(fps[2], 0);
    EXPECT_FLOAT_EQ(fps[3], 4 / 1.5f);
    EXPECT_EQ(frame::GetFrameNumber(), 6);  // the five steps and the frame that asks to exit
}

// Each minimize reaches the object, even the repeated one. Restoring to the same size makes no
// device reset. The value 99 makes sure the last step really ran.
TEST(Framework, MinimizeAndRestoreReachObjectsOnce) {
    test::NullProgram program;
    Log log;
    Recorder a("A", log);
    frame::RegisterFrameObject(&a);
    std::size_t resets = 99;
    program.Run({[&] { program.Window().InjectMinimize(); },
                 [&] { program.Window().InjectMinimize(); },
                 [&] { program.Window().InjectRestore(); },
                 [&] { resets = program.Device()->Record().resets.size(); }});
    EXPECT_EQ(Only(log, {"OnMinimize", "OnRestore"}),
              (Log{"A.OnMinimize", "A.OnMinimize", "A.OnRestore"}));
    EXPECT_EQ(resets, 0u) << "the size came back unchanged";
}

// Each user resize loop pauses and resumes the objects. Only a changed size brings an invalidate
// and restore in between. The screen width in units keeps the 600-unit height: 600 × 1024 / 700.
TEST(Framework, UserResizeResetsOnceWhenTheLoopEnds) {
    test::NullProgram program;
    Log log;
    Recorder a("A", log);
    frame::RegisterFrameObject(&a);
    std::size_t resetsAfterSameSize = 99;
    program.Run({[&] { program.Window().InjectUserResize(800, 600); },
                 [&] { resetsAfterSameSize = program.Device()->Record().resets.size(); },
                 [&] { program.Window().InjectUserResize(1024, 700); }, [] {}});
    EXPECT_EQ(resetsAfterSameSize, 0u);
    // Start-up restore; a pause for each loop, the reset only for the changed size; shutdown.
    EXPECT_EQ(
        Only(log, {"OnPause", "OnResume", "OnDeviceInvalidate", "OnDeviceRestore"}),
        (Log{"A.OnDeviceRestore", "A.OnPause", "A.OnResume", "A.OnPause", "A.OnDeviceInvalidate",
             "A.OnDeviceRestore", "A.OnResume", "A.OnDeviceInvalidate"}));
    EXPECT_EQ(frame::GetSettings().BackBufferWidth, 1024u);
    EXPECT_EQ(frame::GetSettings().BackBufferHeight, 700u);
    EXPECT_FLOAT_EQ(frame::GetScreenWidth(), 600.0f * 1024 / 700);
}

// A lost device shows as lost in the next frame and is reset within a pause and resume, after a
// minimize. After the run the device is gone.
TEST(Framework, LostDeviceIsResetWhenAllowedInsidePauseAndResume) {
    test::NullProgram program;
    Log log;
    Recorder a("A", log);
    frame::RegisterFrameObject(&a);
    std::vector<bool> lost;
    program.Run({[&] { frame::GetDevice()->SimulateDeviceLoss(); },
                 [&] { lost.push_back(frame::IsDeviceLost()); },
                 [&] { lost.push_back(frame::IsDeviceLost()); }, [] {}});
    EXPECT_EQ(lost, (std::vector<bool>{true, false}));
    Log events =
        Only(log, {"OnMinimize", "OnPause", "OnDeviceInvalidate", "OnDeviceRestore", "OnResume"});
    EXPECT_EQ(events, (Log{"A.OnDeviceRestore", "A.OnMinimize", "A.OnDeviceInvalidate", "A.OnPause",
                           "A.OnDeviceRestore", "A.OnResume", "A.OnDeviceInvalidate"}));
    EXPECT_EQ(program.Device(), nullptr);
}

// Settings changes: kind 1 (reset), kind 2 (re-create), failures with rollback.
TEST(Framework, SettingsChanges) {
    struct Case {
        const char* name;
        std::function<void(frame::DisplaySettings&)> change;
        std::function<void(test::NullProgram&)> sabotage;
        frame::SettingsChangeState expected;
        bool applied;
    };
    // The resolution change needs a reset and the vertex processing change needs a re-created
    // device. The two failing cases roll back, so the settings end unequal to the wanted ones.
    // Every case pauses and resumes exactly once and writes no report.
    const std::vector<Case> cases = {
        {"resolution", [](auto& s) { s.BackBufferWidth = 1024, s.BackBufferHeight = 768; }, nullptr,
         frame::SETTINGS_SUCCEEDED, true},
        {"device type", [](auto& s) { s.VertexProcessing = 32; }, nullptr,
         frame::SETTINGS_SUCCEEDED, true},
        {"unmakeable format",
         [](auto& s) { s.BackBufferFormat = platform::gpu::D3DFMT_A2R10G10B10; },
         [](auto& p) {
             p.Direct3D().Settings().unmakeableFormats.insert(platform::gpu::D3DFMT_A2R10G10B10);
         },
         frame::SETTINGS_FAILED, false},
        {"device that cannot be made", [](auto& s) { s.DeviceType = 2; }, nullptr,
         frame::SETTINGS_FAILED, false},
    };
    for (const Case& c : cases) {
        test::NullProgram program;
        Log log;
        Recorder a("A", log);
        frame::RegisterFrameObject(&a);
        frame::DisplaySettings wanted;
        frame::SettingsChangeState state = frame::SETTINGS_NONE;
        // The request stays pending within its own step. The result is read in the following step.
        program.Run({[&] {
                         if (c.sabotage) c.sabotage(program);
                         wanted = frame::GetSettings();
                         c.change(wanted);
                         frame::RequestSettingsChange(wanted);
                         EXPECT_EQ(frame::GetSettingsChangeState(), frame::SETTINGS_PENDING);
                     },
                     [&] { state = frame::GetSettingsChangeState(); }});
        EXPECT_EQ(state, c.expected) << c.name;
        EXPECT_EQ(frame::GetSettings() == wanted, c.applied) << c.name;
        EXPECT_EQ(program.ReportCount(), 0) << c.name;
        EXPECT_EQ(log.front(), "A.OnActivate");
        Log framed = Only(log, {"OnPause", "OnResume"});
        EXPECT_EQ(framed, (Log{"A.OnPause", "A.OnResume"})) << c.name;
    }
}

// A request equal to the current settings leaves the state at SETTINGS_NONE.
TEST(Framework, EqualSettingsChangeNothing) {
    test::NullProgram program;
    program.Run([] {
        frame::RequestSettingsChange(frame::GetSettings());
        EXPECT_EQ(frame::GetSettingsChangeState(), frame::SETTINGS_NONE);
    });
}

// Two failing resets, the change's and the rollback's, end the program with one report.
TEST(Framework, SettingsThatCannotBeRestoredEndTheProgram) {
    test::NullProgram program;
    program.Run([&] {
        frame::DisplaySettings s = frame::GetSettings();
        s.BackBufferWidth = 1024;
        frame::RequestSettingsChange(s);
        program.Direct3D().Settings().failingResets = 2;
    });
    EXPECT_EQ(program.ReportCount(), 1);
    EXPECT_NE(program.ErrorLog().find("ani przywr\xC3\xB3"
                                      "ci\xC4\x87"
                                      " poprzednich"),
              std::string::npos);
}

// When hardware vertex processing fails with D3DERR_NOTAVAILABLE, a second attempt uses mixed
// vertex processing, and the run still succeeds.
TEST(Framework, AutomaticVertexProcessingFallsBack) {
    test::NullProgram program;
    program.Direct3D()
        .Settings()
        .failingBehaviorFlags[platform::gpu::D3DCREATE_HARDWARE_VERTEXPROCESSING] =
        D3DERR_NOTAVAILABLE;
    std::vector<platform::null::NullCreateAttempt> attempts;
    EXPECT_EQ(program.Run([&] { attempts = program.Direct3D().CreateAttempts(); }), 0);
    ASSERT_EQ(attempts.size(), 2u);
    EXPECT_EQ(attempts[1].behaviorFlags, platform::gpu::D3DCREATE_MIXED_VERTEXPROCESSING);
}

// Settings.cfg: every key is required, names are exact, numbers are accepted too.
TEST(Framework, SettingsFile) {
    struct Case {
        std::string from, to;  // replace in the default settings
        std::string error;     // expected line of the report (UTF-8), empty: starts fine
    };
    // The cases cover a removed key, a misspelled key name, lowercase values that are refused, and
    // numbers in place of names, which are accepted.
    const std::vector<Case> cases = {
        {"Adapter = DEFAULT\n", "",
         "Nie mo\xC5\xBCna odczyta\xC4\x87 z konfiguracji danych elementu o \xC5\x9B"
         "cie\xC5\xBC"
         "ce: Adapter"},
        {"PresentationInverval", "PresentationInterval",
         "o \xC5\x9B"
         "cie\xC5\xBC"
         "ce: PresentationInverval"},
        {"= X8R8G8B8", "= x8r8g8b8",
         "B\xC5\x82\xC4\x85"
         "d w BackBufferFormat"},
        {"Adapter = DEFAULT", "Adapter = default",
         "B\xC5\x82\xC4\x85"
         "d w Adapter"},
        {"= X8R8G8B8", "= 22", ""},
        {"Adapter = DEFAULT", "Adapter = 0", ""},
        {"DeviceType = HAL", "DeviceType = Hal",
         "B\xC5\x82\xC4\x85"
         "d w DeviceType"},
    };
    for (const Case& c : cases) {
        std::string settings = test::kDefaultSettings;
        // Only the first occurrence is replaced.
        settings.replace(settings.find(c.from), c.from.size(), c.to);
        test::NullProgram program(settings);
        int result = program.Run([] {});
        if (c.error.empty()) {
            EXPECT_EQ(result, 0) << c.to;
            // After "= 22", the format is X8R8G8B8, so the number is read as that format's value.
            EXPECT_EQ(frame::GetSettings().BackBufferFormat, platform::gpu::D3DFMT_X8R8G8B8);
            continue;
        }
        // A bad file ends start-up with -1 and one report. The report has both the specific line
        // and the line naming Settings.cfg.
        EXPECT_EQ(result, -1) << c.to;
        std::string log = program.ErrorLog();
        EXPECT_NE(log.find(c.error), std::string::npos) << log;
        EXPECT_NE(log.find("Nie mo\xC5\xBCna wczyta\xC4\x87 konfiguracji z pliku: Settings.cfg"),
                  std::string::npos);
        EXPECT_EQ(program.ReportCount(), 1);
    }
}

}  // namespace
