/*
 * Runs the framework's real Go loop for tests on the null window system and the null Direct3D,
 * inside a temporary working folder that holds the given settings. The constructor installs the
 * window system, a Direct3D factory and a clock that reads `now` before any frame runs. Run then
 * hands one step to each frame, and the input helpers inject mouse and key events into the null
 * window. The destructor fails the test on any crash report it finds unless ErrorLog or
 * ReportCount was called first, then resets the framework.
 */
#include "tests/support/NullProgram.h"

#include <gtest/gtest.h>

#include "client/Framework/Framework.h"
#include "tests/support/DefaultSettings.h"

namespace test {

const char* const kDefaultSettings = kNullPlatformSettings;

NullProgram::NullProgram(const std::string& settings)
    : previousDirectory_(std::filesystem::current_path()) {
    dir_.Write("Settings.cfg", settings);
    std::filesystem::current_path(dir_.Path());
    // Resets the framework before installing anything, so that the window system, factory and
    // clock set below are the ones the program uses.
    frame::ResetFramework();
    auto window = std::make_unique<platform::null::NullWindowSystem>();
    window_ = window.get();
    frame::SetWindowSystem(std::move(window));
    pendingDirect3D_ = std::make_unique<platform::null::NullDirect3D>();
    direct3D_ = pendingDirect3D_.get();
    // The first call hands over the object made above, whose pointer `direct3D_` already holds;
    // later calls make a fresh one and repoint `direct3D_`, so Direct3D() always names the latest.
    frame::SetDirect3DFactory([this]() -> std::unique_ptr<platform::gpu::IDirect3D> {
        if (pendingDirect3D_) return std::move(pendingDirect3D_);
        // A second object (not made by the framework today): a fresh one.
        auto fresh = std::make_unique<platform::null::NullDirect3D>();
        direct3D_ = fresh.get();
        return fresh;
    });
    // Captures `this`, so each frame reads the current value of `now` that the test sets between
    // steps.
    frame::SetClock([this] { return now; });
}

NullProgram::~NullProgram() {
    // A frame that throws ends the program quietly, and the checks of the steps after it never
    // run: unless the test looked at the reports, any report is a failure.
    if (!reportsRead_) {
        std::string log = TempDir::Read(dir_.File("Errors.log"));
        EXPECT_TRUE(log.empty()) << "the program wrote a crash report:\n" << log;
    }
    // Clears the window system, factory and clock, which point into this object, before it is
    // destroyed.
    frame::ResetFramework();
    std::filesystem::current_path(previousDirectory_);
}

platform::null::NullDevice* NullProgram::Device() const {
    // Null both when there is no device and when the device is not a NullDevice.
    return dynamic_cast<platform::null::NullDevice*>(frame::GetDevice());
}

int NullProgram::Run(std::vector<Step> steps) {
    std::size_t next = 0;
    bool exitAsked = false;
    return frame::Go("VELDMOOR", 800, 600, [&] {
        if (next < steps.size()) {
            // Frame n runs steps[n]; `next` advances before the step runs, so a step that throws
            // still moves on.
            steps[next++]();
        } else if (!exitAsked) {
            // Exit is asked only once; frames that still run after it do nothing.
            exitAsked = true;
            frame::Exit();
        }
    });
}

void NullProgram::Move(float x, float y) {
    Window().InjectMouseMove(static_cast<int>(x), static_cast<int>(y));
}

void NullProgram::MoveApart(float x, float y) {
    int ix = static_cast<int>(x), iy = static_cast<int>(y);
    Window().SetCursorPosition(ix, iy);
    // Posted directly instead of through InjectMouseMove, so this move is queued as a message of
    // its own rather than merged with a neighbouring move.
    Window().PostMessage({platform::WM_MOUSEMOVE, 0, platform::MakeLParam(ix, iy)});
}

void NullProgram::Press(float x, float y, platform::null::MouseButton button) {
    Move(x, y);
    Window().InjectMouseButton(button, platform::null::ButtonAction::kDown, static_cast<int>(x),
                               static_cast<int>(y));
}

void NullProgram::Release(float x, float y, platform::null::MouseButton button) {
    Move(x, y);
    Window().InjectMouseButton(button, platform::null::ButtonAction::kUp, static_cast<int>(x),
                               static_cast<int>(y));
}

void NullProgram::Click(float x, float y, platform::null::MouseButton button) {
    Press(x, y, button);
    Release(x, y, button);
}

void NullProgram::DoubleClick(float x, float y) {
    Click(x, y);
    // The events go down, up, double-click, up, with a mouse move before each press and release.
    Window().InjectMouseButton(platform::null::MouseButton::kLeft,
                               platform::null::ButtonAction::kDoubleClick, static_cast<int>(x),
                               static_cast<int>(y));
    Release(x, y);
}

void NullProgram::Key(std::uint32_t virtualKey) {
    Window().InjectKeyDown(virtualKey);
    Window().InjectKeyUp(virtualKey);
}

std::string NullProgram::ErrorLog() const {
    // Marks the reports as read (mutable because this is const), which stops the destructor's
    // check; ReportCount goes through here as well.
    reportsRead_ = true;
    return TempDir::Read(dir_.File("Errors.log"));
}

int NullProgram::ReportCount() const {
    return CountReports(ErrorLog());
}

}  // namespace test
