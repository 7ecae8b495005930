/*
 * Runs the real demo binary as a child process in a copy of the data folder and drives it from
 * outside: xdotool moves the mouse and sends keys to the window that Start finds, and a command
 * file feeds a virtual controller. Changes to Dir and the call to PlugController must come before
 * Start. The demo's state is watched by polling the files it writes; ReadPng turns its screenshots
 * into packed 0xRRGGBB images.
 */
#include "tests/demo/DemoProcess.h"

#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "tests/support/XInput.h"

namespace test {

namespace fs = std::filesystem;

// Averages each channel over the half-open box [left, right) x [top, bottom); an empty box yields
// zeros instead of dividing by zero. For example, pixels 0x102030 and 0x304050 give 32, 48 and 64.
void Image::Mean(int left, int top, int right, int bottom, double rgb[3]) const {
    rgb[0] = rgb[1] = rgb[2] = 0;
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            std::uint32_t p = At(x, y);
            rgb[0] += (p >> 16) & 0xFF;
            rgb[1] += (p >> 8) & 0xFF;
            rgb[2] += p & 0xFF;
            ++count;
        }
    }
    for (int i = 0; i < 3; ++i)
        rgb[i] /= count ? count : 1;
}

Image ReadPng(const std::string& path) {
    Image image;
    int channels = 0;
    // Asks stb for three channels whatever the file holds, so the data is tightly packed RGB; a
    // failed load returns an image of width 0.
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 3);
    if (!data) return {};
    image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = (std::uint32_t{data[3 * i]} << 16) |
                          (std::uint32_t{data[3 * i + 1]} << 8) | data[3 * i + 2];
    stbi_image_free(data);
    return image;
}

DemoProcess::DemoProcess(const std::string& withoutFile) {
    dir_.CopyFiles(VELDMOOR_DATA_DIR, withoutFile);
}

DemoProcess::~DemoProcess() {
    if (process_) process_->Stop();
}

bool DemoProcess::WaitFor(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout) {
    auto until = std::chrono::steady_clock::now() + timeout;
    // Polls every 50 ms and checks once more after the deadline, so a condition met at the last
    // moment still counts.
    while (std::chrono::steady_clock::now() < until) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

bool DemoProcess::Start() {
    // The child takes its working folder and environment when it is created, so both are changed
    // only around the launch and then restored.
    fs::path previous = fs::current_path();
    fs::current_path(dir_.Path());
    // The sanitizer build checks for leaks at exit and must end cleanly by itself: with the
    // suppressions it carries, not with the test runs' file.
    unsetenv("LSAN_OPTIONS");
    if (!controller_.empty()) setenv("VELDMOOR_VIRTUAL_CONTROLLER", controller_.c_str(), 1);
    process_ = std::make_unique<ChildProcess>(std::vector<std::string>{VELDMOOR_DEMO_PATH});
    unsetenv("VELDMOOR_VIRTUAL_CONTROLLER");
    fs::current_path(previous);
    bool started = WaitFor(
        [&] {
            // When Poll reports that the process has ended, the wait stops early and the check
            // below returns false.
            if (process_->Poll()) return true;
            window_ = FindWindow("Veldmoor - GUI ZaraRizo");
            // A window alone is not enough; the log line shows that the device is ready to draw.
            return !window_.empty() &&
                   LogText().find("Application::OnDeviceRestore") != std::string::npos;
        },
        std::chrono::seconds(60));
    if (!started || process_->Poll() || window_.empty()) return false;
    // With --sync, xdotool waits until the window has focus, so later keys reach the demo.
    Xdotool({"windowfocus", "--sync", window_});
    // A few frames so that everything is drawn once.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return true;
}

std::optional<int> DemoProcess::WaitForExit(std::chrono::milliseconds timeout) {
    return process_ ? process_->Wait(timeout) : std::nullopt;
}

void DemoProcess::MoveTo(int x, int y) {
    Xdotool({"mousemove", "--window", window_, "--sync", std::to_string(x), std::to_string(y)});
    // The pause lets the demo handle the event over a few frames before the next command arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

void DemoProcess::Click(int x, int y, int button) {
    MoveTo(x, y);
    Xdotool({"click", std::to_string(button)});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

void DemoProcess::Key(const std::string& key) {
    Xdotool({"key", key});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

void DemoProcess::Chord(const std::string& modifier, const std::string& key) {
    Xdotool({"keydown", modifier, "key", key});
    Screenshot();  // the demo has handled the key, with the modifier still down
    Xdotool({"keyup", modifier});
}

void DemoProcess::PlugController() {
    controller_ = dir_.File("controller.txt");
    // Creates or empties the command file so Start can pass its path on; Pad only ever appends to
    // it.
    std::ofstream{controller_};
}

void DemoProcess::Pad(const std::string& command) {
    std::ofstream{controller_, std::ios::app} << command << '\n';
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

void DemoProcess::PadTap(const std::string& button) {
    Pad("press " + button);
    Pad("release " + button);
}

Image DemoProcess::Screenshot(const std::string& keepAs) {
    // Each call uses a new file name, so a screenshot from an earlier call is never read back by
    // mistake.
    std::string file = dir_.File("Screenshot-" + std::to_string(++screenshots_) + ".png");
    Key("F12");
    Image image;
    // The PNG may be missing or half-written at first, so it is polled until it decodes; after 20
    // s without success the empty image is returned.
    WaitFor(
        [&] {
            image = ReadPng(file);
            return image.width > 0;
        },
        std::chrono::seconds(20));
    if (!keepAs.empty() && image.width > 0) {
        // The relative path resolves against the test runner's working folder, which Start
        // restored.
        fs::create_directories("demo-screenshots");
        fs::copy_file(file, "demo-screenshots/" + keepAs + ".png",
                      fs::copy_options::overwrite_existing);
    }
    return image;
}

std::string DemoProcess::LogText() const {
    return TempDir::Read(dir_.File("Log.txt"));
}

std::string DemoProcess::ErrorLog() const {
    return TempDir::Read(dir_.File("Errors.log"));
}

}  // namespace test
