// The engine as other programs use it: installed into a prefix of its own (the ctest fixture
// install.Prefix), found with find_package there alone, every public header compiling by
// itself, and the hello example built against it and driven under our own X server.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/XInput.h"
#include "tests/support/Xvfb.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kWork = VELDMOOR_INSTALL_WORK_DIR;  // prefix/, and the consumers' build folders
const fs::path kPrefix = kWork / "prefix";

// Runs a command through the shell; its exit code, with standard output and error in `output`.
int Shell(const std::string& command, std::string& output,
          std::chrono::milliseconds timeout = 300s) {
    return test::Run({"sh", "-c", command + " 2>&1"}, &output, timeout);
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// Configures a consumer project with the prefix path given and nothing of this build tree.
int Configure(const fs::path& source, const fs::path& build, const fs::path& prefixPath,
              std::string& output) {
    fs::remove_all(build);
    return Shell("cmake -S " + Quoted(source) + " -B " + Quoted(build) +
                     " -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=" +
                     VELDMOOR_CXX_COMPILER + " -DCMAKE_PREFIX_PATH=" + Quoted(prefixPath),
                 output);
}

int Build(const fs::path& build, std::string& output) {
    return Shell("cmake --build " + Quoted(build) + " -j 2", output, 600s);
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        if (condition()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

TEST(InstalledPackage, IsNotFoundInAnEmptyPrefix) {
    test::TempDir empty;
    std::string output;
    EXPECT_NE(Configure(VELDMOOR_HELLO_DIR, kWork / "hello-empty", empty.Path(), output), 0);
    EXPECT_NE(output.find("Could not find a package configuration file provided by \"Veldmoor\""),
              std::string::npos)
        << output;
}

TEST(InstalledPackage, EveryPublicHeaderCompilesAlone) {
    std::string output;
    fs::path build = kWork / "headers";
    ASSERT_EQ(Configure(VELDMOOR_HEADERS_DIR, build, kPrefix, output), 0) << output;
    EXPECT_NE(output.find("Public headers: "), std::string::npos) << output;
    EXPECT_EQ(Build(build, output), 0) << output;
}

// The hello example's window: 400 x 200 at (200, 160), its client area 5 and 23 inside.
constexpr int kClientX = 205, kClientY = 183;

TEST(InstalledPackage, HelloExampleCopiesTheTextAndClosesOnEscape) {
    std::string whyNot;
    if (!test::HasInputTools(whyNot)) GTEST_SKIP() << whyNot;

    fs::path build = kWork / "hello";
    std::string output;
    ASSERT_EQ(Configure(VELDMOOR_HELLO_DIR, build, kPrefix, output), 0) << output;
    // Found in the prefix, not in this build tree.
    EXPECT_NE(test::TempDir::Read((build / "CMakeCache.txt").string())
                  .find("Veldmoor_DIR:PATH=" + (kPrefix / "lib/cmake/Veldmoor").string()),
              std::string::npos);
    ASSERT_EQ(Build(build, output), 0) << output;

    auto server = test::XServer::Start({}, whyNot);
    if (!server) GTEST_SKIP() << whyNot;

    auto file = [&](const char* name) { return (build / name).string(); };
    fs::remove(file("Log.txt"));
    fs::remove(file("Errors.log"));
    fs::remove(file("Screenshot.png"));
    // The libraries were built with the sanitizers; the graphics driver's leaks are not ours.
    setenv("ASAN_OPTIONS", "detect_leaks=0:intercept_tls_get_addr=0", 1);
    fs::path previous = fs::current_path();
    fs::current_path(build);
    test::ChildProcess hello({file("hello")});
    fs::current_path(previous);

    std::string window;
    ASSERT_TRUE(WaitFor(
        [&] {
            window = test::FindWindow("Veldmoor hello");
            return !window.empty() || hello.Poll();
        },
        60s))
        << "no window";
    ASSERT_FALSE(window.empty()) << test::TempDir::Read(file("Errors.log"));
    test::Xdotool({"windowfocus", "--sync", window});
    std::this_thread::sleep_for(500ms);

    auto click = [&](int x, int y) {
        test::Xdotool({"mousemove", "--window", window, "--sync", std::to_string(kClientX + x),
                       std::to_string(kClientY + y)});
        std::this_thread::sleep_for(150ms);
        test::Xdotool({"click", "1"});
        std::this_thread::sleep_for(300ms);
    };
    auto logged = [&](const std::string& text) {
        return WaitFor(
            [&] { return test::TempDir::Read(file("Log.txt")).find(text) != std::string::npos; },
            15s);
    };

    click(100, 60);  // the edit box
    test::Xdotool({"type", "Witaj"});
    click(328, 124);  // Kopiuj
    EXPECT_TRUE(logged("Label: Witaj")) << test::TempDir::Read(file("Log.txt"));
    click(20, 90);    // Wielkimi literami
    click(328, 124);  // Kopiuj
    EXPECT_TRUE(logged("Label: WITAJ")) << test::TempDir::Read(file("Log.txt"));

    // F12 saves what the window shows; a copy stays in the build folder for people to look at.
    test::Xdotool({"key", "F12"});
    EXPECT_TRUE(logged("Screenshot: Screenshot.png"));
    int width = 0, height = 0, channels = 0;
    EXPECT_TRUE(stbi_info(file("Screenshot.png").c_str(), &width, &height, &channels));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    if (fs::exists(file("Screenshot.png")))
        fs::copy_file(file("Screenshot.png"), kWork / "hello-screenshot.png",
                      fs::copy_options::overwrite_existing);

    test::Xdotool({"key", "Escape"});
    std::optional<int> status = hello.Wait(30s);
    ASSERT_TRUE(status.has_value()) << "still running after Escape";
    EXPECT_EQ(*status, 0) << test::TempDir::Read(file("Errors.log"));
    EXPECT_EQ(test::TempDir::Read(file("Errors.log")), "");
}

}  // namespace
