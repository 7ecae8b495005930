// Child processes for tests (the X server, the window manager, xdotool, xclip): started in
// their own process group, killed with it when the test ends, and killed by the kernel if the
// test process dies first, so no test leaves strays behind.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace test {

class ChildProcess {
public:
    struct Options {
        // Written to the child's standard input, which is then closed; without it the child
        // reads /dev/null.
        std::optional<std::string> input;
        // Standard output collected for Output(); otherwise it goes to /dev/null, as does
        // standard error always.
        bool captureOutput = false;
        // A descriptor of ours the child inherits under the same number (Xvfb's -displayfd).
        int inheritFd = -1;
    };

    // Starts `argv` (the program is looked up on PATH). Throws std::runtime_error when the
    // process cannot be made; a program that does not exist exits with 127.
    explicit ChildProcess(const std::vector<std::string>& argv);
    ChildProcess(const std::vector<std::string>& argv, const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // Waits up to `timeout` for the child to end; its exit code (128 + signal when killed), or
    // nothing while it still runs.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    // The exit code if the child has ended, without waiting.
    std::optional<int> Poll() { return Wait(std::chrono::milliseconds(0)); }
    // SIGTERM to the child's process group, SIGKILL if it has not ended within a second.
    void Stop();
    // Standard output collected so far (all of it once the child has ended).
    const std::string& Output();

private:
    void Drain();

    pid_t pid_ = -1;
    int outputFd_ = -1;
    std::optional<int> exitCode_;
    std::string output_;
};

// Runs `argv` to its end (at most `timeout`, then it is killed) and returns its exit code,
// -1 when it had to be killed; its standard output goes to `output` when given.
int Run(const std::vector<std::string>& argv, std::string* output = nullptr,
        std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Whether `program` is an executable file on PATH.
bool IsInstalled(const std::string& program);

}  // namespace test
