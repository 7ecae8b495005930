// The real program's steps: frames run until each step's condition holds, with a deadline.
#include "tests/support/RealProgram.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

#include "client/Framework/Framework.h"
#include "platform/WindowSystem.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/NullProgram.h"
#include "tests/support/XInput.h"

namespace test {

namespace {

constexpr std::uint32_t kVkF11 = platform::VK_F1 + 10;
constexpr std::uint32_t kVkF12 = platform::VK_F1 + 11;

// Registered before the test's own input objects: takes the keys of the window's set-up (F11)
// and of Settle (F12), so that the test sees only its own input.
class SettleKey : public frame::IInputObject {
public:
    SettleKey(int& pinged, int& settled) : pinged_(pinged), settled_(settled) {}
    bool OnKeyDown(std::uint32_t key) override { return key == kVkF11 || key == kVkF12; }
    bool OnKeyUp(std::uint32_t key) override {
        if (key == kVkF11) ++pinged_;
        if (key == kVkF12) ++settled_;
        return key == kVkF11 || key == kVkF12;
    }

private:
    int& pinged_;
    int& settled_;
};

// One per process: the framework keeps a pointer to it in its input registry until the next
// ResetFramework.
std::unique_ptr<SettleKey> settleKey;

}  // namespace

std::string SettingsWith(std::initializer_list<std::pair<std::string, std::string>> changes) {
    std::string settings = kDefaultSettings;
    for (const auto& [key, value] : changes) {
        std::size_t at = settings.find(key + " = ");
        if (at == std::string::npos) {
            ADD_FAILURE() << "no settings key " << key;
            continue;
        }
        std::size_t start = at + key.size() + 3;
        settings.replace(start, settings.find('\n', start) - start, value);
    }
    return settings;
}

RealProgram::RealProgram(const std::string& settings)
    : previousDirectory_(std::filesystem::current_path()) {
    dir_.Write("Settings.cfg", settings);
    std::filesystem::current_path(dir_.Path());
    frame::ResetFramework();
    frame::SetTitle(kTitle);
    settleKey = std::make_unique<SettleKey>(pinged_, settled_);
    frame::RegisterInputObject(settleKey.get());
}

RealProgram::~RealProgram() {
    frame::ResetFramework();
    settleKey.reset();
    std::filesystem::current_path(previousDirectory_);
}

RealProgram::Step RealProgram::Settle() {
    auto target = std::make_shared<int>(0);
    return {[this, target] {
                *target = settled_ + 1;
                EXPECT_TRUE(Xdotool({"key", "F12"}));
            },
            [this, target] { return settled_ >= *target; }};
}

int RealProgram::Run(std::vector<Step> steps) {
    // First the window: found, focused and settled. A window manager may still move the focus
    // about after it first gave it, so F11 goes again until one has arrived; later strays of it
    // are taken as well and count for nothing.
    std::vector<Step> all;
    all.push_back({nullptr, [this] {
                       xWindow_ = FindWindow(kTitle);
                       return !xWindow_.empty();
                   }});
    auto lastPing = std::make_shared<std::chrono::steady_clock::time_point>();
    all.push_back({[this] {
                       EXPECT_TRUE(Xdotool({"windowfocus", "--sync", xWindow_}));
                   },
                   [this, lastPing] {
                       if (pinged_ > 0) return true;
                       auto now = std::chrono::steady_clock::now();
                       if (now - *lastPing > std::chrono::milliseconds(300)) {
                           *lastPing = now;
                           Xdotool({"key", "F11"});
                       }
                       return false;
                   }});
    all.push_back(Settle());
    all.insert(all.end(), std::make_move_iterator(steps.begin()),
               std::make_move_iterator(steps.end()));

    std::size_t next = 0;
    bool acting = true;  // the step's action is still to run
    bool exitAsked = false;
    auto deadline = std::chrono::steady_clock::now() + kStepDeadline;
    auto finish = [&] {
        if (exitAsked) return;
        exitAsked = true;
        frame::Exit();
    };
    int result = frame::Go("VELDMOOR", 800, 600, [&] {
        if (everyFrame) everyFrame();
        if (exitAsked) return;
        if (next == all.size()) return finish();
        Step& step = all[next];
        if (acting) {
            acting = false;
            deadline = std::chrono::steady_clock::now() + kStepDeadline;
            if (step.action) step.action();
            if (exitAsked) return;
        }
        if (step.until && !step.until()) {
            if (std::chrono::steady_clock::now() < deadline) return;
            ADD_FAILURE() << "step " << next << " of " << all.size()
                          << " (the first 3 set the window up): its condition did not hold "
                             "within "
                          << kStepDeadline.count() << " s";
            return finish();
        }
        // The next step's action runs in the next frame, after this one has been presented.
        ++next;
        acting = true;
    });
    xWindow_.clear();
    return result;
}

std::string RealProgram::ErrorLog() const {
    return TempDir::Read(dir_.File("Errors.log"));
}

int RealProgram::ReportCount() const {
    return CountReports(ErrorLog());
}

bool GetXGeometry(const std::string& window, XGeometry& out) {
    // Not xdotool's getwindowgeometry: under a reparenting window manager its position is off
    // by the frame's offset.
    std::string text;
    if (Run({"xwininfo", "-id", window}, &text) != 0) return false;
    auto field = [&](const char* name, int& value) {
        std::size_t at = text.find(name);
        return at != std::string::npos &&
               std::sscanf(text.c_str() + at + std::strlen(name), "%d", &value) == 1;
    };
    return field("Absolute upper-left X:", out.x) && field("Absolute upper-left Y:", out.y) &&
           field("Width:", out.width) && field("Height:", out.height);
}

}  // namespace test
