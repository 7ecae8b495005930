// The real demo program under our own X server: started in a fresh copy of data/, driven with
// xdotool, watched through the files it writes (Log.txt, Errors.log, its screenshots).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace test {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, top row first
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    // Mean colour of a rectangle, per channel.
    void Mean(int left, int top, int right, int bottom, double rgb[3]) const;
};

class DemoProcess {
public:
    // Copies data/ into a temporary folder; `withoutFile` names a file left out.
    explicit DemoProcess(const std::string& withoutFile = "");
    ~DemoProcess();

    // Starts the demo and waits for its window and its first frames; false if it ended first.
    bool Start();
    // The exit code once the process has ended (waits up to `timeout`).
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

    // Mouse and keys in window coordinates (the client area is 800 x 600 pixels).
    void Click(int x, int y, int button = 1);
    void MoveTo(int x, int y);
    void Key(const std::string& key);
    // A key pressed while a modifier ("ctrl", "shift") is held down until the demo has
    // handled the key (it asks for the modifiers then, not when the key arrives).
    void Chord(const std::string& modifier, const std::string& key);
    // Gives the demo a virtual game controller (call before Start): the demo reads the
    // commands Pad writes from a file named by VELDMOOR_VIRTUAL_CONTROLLER.
    void PlugController();
    // A controller command ("press a", "release dpdown", "axis leftx 32767", "unplug"), given a
    // moment to be handled.
    void Pad(const std::string& command);
    // A button pressed and let go again (SDL's names: "a", "start", "dpdown", ...).
    void PadTap(const std::string& button);
    // Saves a screenshot with the demo's F12 key and reads it back; with `keepAs`, a copy goes
    // to demo-screenshots/<keepAs>.png in the working folder for people to look at.
    Image Screenshot(const std::string& keepAs = {});

    // The demo's working folder (a copy of data/), to change before Start.
    TempDir& Dir() { return dir_; }
    std::string LogText() const;
    std::string ErrorLog() const;
    const std::string& WindowId() const { return window_; }
    // The program's working folder: its copy of data/.
    const TempDir& Dir() const { return dir_; }

private:
    bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

    TempDir dir_;
    std::unique_ptr<ChildProcess> process_;
    std::string window_;
    std::string controller_;  // the controller's command file, once plugged
    int screenshots_ = 0;
};

// A PNG file as an image (empty when it cannot be read).
Image ReadPng(const std::string& path);

}  // namespace test
