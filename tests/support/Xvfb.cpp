// Starting Xvfb (and openbox) for a test suite and taking them down again.
#include "tests/support/Xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/support/XInput.h"

namespace test {

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(10);
constexpr auto kProbeTimeout = std::chrono::seconds(1);

bool DisplayInUse(int number) {
    std::string n = std::to_string(number);
    return std::filesystem::exists("/tmp/.X" + n + "-lock") ||
           std::filesystem::exists("/tmp/.X11-unix/X" + n);
}

// Reads the display number Xvfb writes to -displayfd once it accepts connections.
bool WaitForDisplayFd(int fd, ChildProcess& server) {
    auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    std::string text;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 50) > 0) {
            char buffer[32];
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
            if (text.find('\n') != std::string::npos) return true;
            if (n == 0) return false;
        }
        if (server.Poll()) return false;
    }
    return false;
}

}  // namespace

std::unique_ptr<XServer> XServer::Start(const Options& options, std::string& whyNot) {
    UseThirdPartyLeakSuppressions();
    std::vector<std::string> programs{"Xvfb"};
    if (options.windowManager) programs.insert(programs.end(), {"openbox", "xprop", "xev"});
    for (const std::string& program : programs) {
        if (!IsInstalled(program)) {
            whyNot = program + " is not installed";
            return nullptr;
        }
    }
    std::unique_ptr<XServer> server(new XServer());
    if (!server->StartServer(whyNot)) return nullptr;
    if (options.windowManager && !server->StartWindowManager(whyNot)) return nullptr;
    return server;
}

bool XServer::StartServer(std::string& whyNot) {
    // Test binaries of several people may run at once: start where others are unlikely to be
    // and take the next number when the server finds its display taken.
    int first = 100 + static_cast<int>(::getpid() % 400);
    for (int number = first, tries = 0; tries < 20; ++number) {
        if (DisplayInUse(number)) continue;
        ++tries;
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) break;
        std::string display = std::to_string(number);
        display.insert(display.begin(), ':');
        ChildProcess::Options options;
        options.inheritFd = ready[1];
        auto child = std::make_unique<ChildProcess>(
            std::vector<std::string>{"Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten",
                                     "tcp", "-noreset", "-displayfd", std::to_string(ready[1])},
            options);
        ::close(ready[1]);
        bool up = WaitForDisplayFd(ready[0], *child);
        ::close(ready[0]);
        if (!up) continue;
        server_ = std::move(child);
        display_ = display;
        if (const char* previous = std::getenv("DISPLAY")) previousDisplay_ = previous;
        ::setenv("DISPLAY", display_.c_str(), 1);
        return true;
    }
    whyNot = "Xvfb did not start";
    return false;
}

bool XServer::StartWindowManager(std::string& whyNot) {
    if (windowManager_ && !windowManager_->Poll()) return true;
    for (const char* program : {"openbox", "xprop", "xev"}) {
        if (!IsInstalled(program)) {
            whyNot = std::string(program) + " is not installed";
            return false;
        }
    }
    windowManager_ =
        std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"});
    // openbox announces itself on the root window before it handles map requests, and a
    // window mapped in between is never shown: it is ready once it has framed a window.
    auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    bool announced = false;
    while (!announced && std::chrono::steady_clock::now() < deadline) {
        std::string output;
        announced = Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, &output) == 0 &&
                    output.find("window id") != std::string::npos;
        if (!announced) {
            if (windowManager_->Poll()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // A probe mapped too early is never framed either: then another one.
    const std::string probeName = "veldmoor window manager probe";
    while (announced && std::chrono::steady_clock::now() < deadline) {
        ChildProcess probe({"xev", "-name", probeName, "-event", "structure"});
        auto giveUp = std::min(deadline, std::chrono::steady_clock::now() + kProbeTimeout);
        while (std::chrono::steady_clock::now() < giveUp && !probe.Poll()) {
            std::string window = FindWindow(probeName);
            std::string extents;
            if (!window.empty() &&
                Run({"xprop", "-id", window, "_NET_FRAME_EXTENTS"}, &extents) == 0 &&
                extents.find(" = ") != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    whyNot = "openbox did not start";
    return false;
}

void XServer::StopWindowManager() {
    if (!windowManager_) return;
    windowManager_->Stop();
    windowManager_.reset();
    // So that the next window manager is not taken as ready before it is.
    Run({"xprop", "-root", "-remove", "_NET_SUPPORTING_WM_CHECK"});
}

XServer::~XServer() {
    if (windowManager_) windowManager_->Stop();
    if (server_) server_->Stop();
    if (display_.empty()) return;
    if (previousDisplay_) {
        ::setenv("DISPLAY", previousDisplay_->c_str(), 1);
    } else {
        ::unsetenv("DISPLAY");
    }
}

}  // namespace test
