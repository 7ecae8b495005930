// Runs the framework's real Go, message loop and frames on the SDL window and the OpenGL device,
// on the X server the test started, inside a temporary working directory with a Settings.cfg.
// A test drives it with steps: each step's action runs once inside a frame, then frames keep
// running until the step's condition holds, so that real input sent by the action (xdotool)
// has time to arrive through the message loop.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TempDir.h"

namespace test {

// The windowed 800 x 600 settings of NullProgram with some keys given other values:
// SettingsWith({{"BackBufferWidth", "1000"}, {"BackBufferHeight", "750"}}).
std::string SettingsWith(std::initializer_list<std::pair<std::string, std::string>> changes);

class RealProgram {
public:
    // ASCII, so that xdotool can find the window by it.
    static constexpr const char* kTitle = "Veldmoor real program";
    static constexpr std::chrono::seconds kStepDeadline{15};

    struct Step {
        std::function<void()> action;  // once, inside a frame (may be null)
        std::function<bool()> until;   // then frames run until it holds (null: at once)
    };

    // A step that only acts (in a frame of its own), and one that only waits.
    static Step Do(std::function<void()> action) { return {std::move(action), nullptr}; }
    static Step Until(std::function<bool()> condition) { return {nullptr, std::move(condition)}; }

    // Needs DISPLAY to name a running X server.
    explicit RealProgram(const std::string& settings);
    ~RealProgram();
    RealProgram(const RealProgram&) = delete;
    RealProgram& operator=(const RealProgram&) = delete;

    TempDir& Dir() { return dir_; }
    // The program's X window while it runs, for xdotool and xprop.
    const std::string& XWindow() const { return xWindow_; }

    // Called at the start of every frame before the step (drawing, counting); may be null.
    std::function<void()> everyFrame;

    // Runs Go("VELDMOOR", 800, 600). Before the first step the window is found, given the
    // keyboard focus and settled (everything X sent before has arrived); F11 and F12 are kept
    // from the test's input objects. After the last step
    // the program is asked to exit. A condition that does not come to hold within the deadline
    // fails the test and ends the program. Returns Go's result.
    int Run(std::vector<Step> steps);

    // A step that sends F12 and waits until it has come back through the message loop: all
    // real input sent before it has then been delivered.
    Step Settle();

    // Crash reports written so far (Errors.log, UTF-8, as written).
    std::string ErrorLog() const;
    int ReportCount() const;

private:
    TempDir dir_;
    std::filesystem::path previousDirectory_;
    std::string xWindow_;
    int pinged_ = 0;
    int settled_ = 0;
};

// The client area of an X window as the X server has it (xwininfo): its position on the screen
// and its size. False when xwininfo fails.
struct XGeometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const XGeometry&) const = default;
};
bool GetXGeometry(const std::string& window, XGeometry& out);

}  // namespace test
