// Runs the framework's real Go, message loop and frames on the null window system and the null
// device, inside a temporary working directory that holds a Settings.cfg. Each step given to
// Run is the frame procedure of one frame; after the last one the program is asked to exit.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/null/NullDevice.h"
#include "platform/null/NullDirect3D.h"
#include "platform/null/NullWindowSystem.h"
#include "tests/support/TempDir.h"

namespace test {

// Windowed 800 x 600, HAL, automatic vertex processing, X8R8G8B8.
extern const char* const kDefaultSettings;

class NullProgram {
public:
    explicit NullProgram(const std::string& settings = kDefaultSettings);
    ~NullProgram();
    NullProgram(const NullProgram&) = delete;
    NullProgram& operator=(const NullProgram&) = delete;

    platform::null::NullWindowSystem& Window() { return *window_; }
    // Valid until the program's shutdown releases it.
    platform::null::NullDirect3D& Direct3D() { return *direct3D_; }
    // The device while it exists (null before creation and after shutdown).
    platform::null::NullDevice* Device() const;
    TempDir& Dir() { return dir_; }

    // The clock the frames read; tests move it.
    float now = 0;

    using Step = std::function<void()>;
    // Runs Go("VELDMOOR", 800, 600): frame n calls steps[n]; once they are used up the program
    // exits (and frames after that do nothing). Returns Go's result.
    int Run(std::vector<Step> steps);
    int Run(Step onlyStep) { return Run(std::vector<Step>{std::move(onlyStep)}); }

    // Input through the null window, at screen positions in virtual units (its client area is
    // 800 x 600 pixels, one pixel per unit). It reaches the program in the next frame.
    // Consecutive moves merge in the queue, as real ones do; MoveApart queues one that stays
    // apart, as moves that other input separates reach the program one by one.
    void Move(float x, float y);
    void MoveApart(float x, float y);
    void Press(float x, float y,
               platform::null::MouseButton button = platform::null::MouseButton::kLeft);
    void Release(float x, float y,
                 platform::null::MouseButton button = platform::null::MouseButton::kLeft);
    void Click(float x, float y,
               platform::null::MouseButton button = platform::null::MouseButton::kLeft);
    // A left click followed by the second press and release of a double click.
    void DoubleClick(float x, float y);
    void Key(std::uint32_t virtualKey);  // down and up

    // The crash reports written so far (Errors.log, UTF-8, CR LF as written). A test that
    // never asks for them fails when there are any.
    std::string ErrorLog() const;
    int ReportCount() const;

private:
    TempDir dir_;
    std::filesystem::path previousDirectory_;
    platform::null::NullWindowSystem* window_;
    platform::null::NullDirect3D* direct3D_;
    std::unique_ptr<platform::null::NullDirect3D> pendingDirect3D_;
    mutable bool reportsRead_ = false;
};

}  // namespace test
