// Starting, watching and stopping child processes of the tests.
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace test {

namespace {

// Reads errno when called, so it must come right after the failing call, before any other call can
// change errno.
std::runtime_error SystemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

// Sets the descriptor to -1 through the reference, so closing twice or closing an unopened -1 slot
// does nothing; every cleanup path relies on this.
void Close(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv) : ChildProcess(argv, Options{}) {}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Options& options) {
    if (argv.empty()) throw std::runtime_error("ChildProcess: no program");
    // Everything the child needs is made before fork: after it only async-signal-safe calls.
    std::vector<char*> args;
    // The pointers point into argv's strings, which outlive the exec; building them before fork
    // keeps heap allocation out of the child.
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    int inputPipe[2] = {-1, -1};
    int outputPipe[2] = {-1, -1};
    // Both pipes are O_CLOEXEC, so in the child only the copies made by dup2 onto 0 and 1 survive
    // exec.
    if (options.input && ::pipe2(inputPipe, O_CLOEXEC) != 0) throw SystemError("pipe");
    if (options.captureOutput && ::pipe2(outputPipe, O_CLOEXEC) != 0) {
        Close(inputPipe[0]);
        Close(inputPipe[1]);
        throw SystemError("pipe");
    }
    // Taken before fork so the child can tell that the parent died before prctl took effect, when
    // no death signal would ever come.
    pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) {
        for (int* fd : {&inputPipe[0], &inputPipe[1], &outputPipe[0], &outputPipe[1]})
            Close(*fd);
        throw SystemError("fork");
    }
    if (pid_ == 0) {
        // Dies with the test process, whatever kills it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        ::setpgid(0, 0);
        int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(options.input ? inputPipe[0] : devNull, 0);
        ::dup2(options.captureOutput ? outputPipe[1] : devNull, 1);
        ::dup2(devNull, 2);
        // Clears close-on-exec in the child only, so the descriptor crosses exec under its own
        // number while the parent's flags stay unchanged.
        if (options.inheritFd >= 0) ::fcntl(options.inheritFd, F_SETFD, 0);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::setpgid(pid_, pid_);  // also here, so that Stop() never races the child's own call
    // The parent must drop the child's ends: without closing the write end of the output pipe,
    // Drain would never see end-of-file.
    Close(inputPipe[0]);
    Close(outputPipe[1]);
    // Stays -1 when output is not captured, which makes Drain return at once.
    outputFd_ = outputPipe[0];
    if (options.input) {
        const std::string& input = *options.input;
        std::size_t written = 0;
        // Written before the constructor returns, so input larger than the pipe's capacity blocks
        // until the child reads it; partial writes and EINTR are retried, and any other failure
        // leaves the rest unsent.
        while (written < input.size()) {
            ssize_t n = ::write(inputPipe[1], input.data() + written, input.size() - written);
            if (n <= 0 && errno != EINTR) break;
            if (n > 0) written += static_cast<std::size_t>(n);
        }
        // Closing the write end gives the child end-of-file on its standard input.
        Close(inputPipe[1]);
    }
}

ChildProcess::~ChildProcess() {
    Stop();
    Close(outputFd_);
}

// poll with a zero timeout reads only what is already there, so Drain never waits; end-of-file or
// a read error closes the descriptor, and later calls return at once.
void ChildProcess::Drain() {
    if (outputFd_ < 0) return;
    char buffer[4096];
    for (;;) {
        pollfd ready{outputFd_, POLLIN, 0};
        if (::poll(&ready, 1, 0) <= 0) return;
        ssize_t n = ::read(outputFd_, buffer, sizeof buffer);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            Close(outputFd_);
            return;
        }
        output_.append(buffer, static_cast<std::size_t>(n));
    }
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return exitCode_;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Draining on every round keeps a child that writes a lot from blocking on a full pipe and
        // never ending.
        Drain();
        if (exitCode_) return exitCode_;
        int status = 0;
        pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // A child killed by SIGTERM (15) reports 128 + 15 = 143.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            Drain();
            return exitCode_;
        }
        // Any failure other than EINTR, such as the child already being reaped elsewhere, is
        // reported as -1.
        if (done < 0 && errno != EINTR) {
            exitCode_ = -1;
            return exitCode_;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// pid_ is its own process group id thanks to setpgid, so kill(-pid_) reaches the child and
// everything it started.
void ChildProcess::Stop() {
    if (pid_ <= 0) return;
    if (!exitCode_) {
        ::kill(-pid_, SIGTERM);
        if (!Wait(std::chrono::seconds(1))) {
            ::kill(-pid_, SIGKILL);
            Wait(std::chrono::seconds(5));
        }
    }
    // Whatever the child left in its group (a daemonized helper) goes too.
    ::kill(-pid_, SIGKILL);
    // With pid_ at -1, later Stop calls return at once and Wait returns the stored exit code.
    pid_ = -1;
}

const std::string& ChildProcess::Output() {
    Drain();
    return output_;
}

int Run(const std::vector<std::string>& argv, std::string* output,
        std::chrono::milliseconds timeout) {
    ChildProcess::Options options;
    options.captureOutput = output != nullptr;
    ChildProcess child(argv, options);
    // On timeout the code is empty and value_or gives -1; the child's destructor then stops it.
    std::optional<int> code = child.Wait(timeout);
    if (output != nullptr) *output = child.Output();
    return code.value_or(-1);
}

bool IsInstalled(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    // An empty PATH entry yields a bare program name, which access() looks up relative to the
    // current directory.
    while (std::getline(folders, folder, ':')) {
        std::filesystem::path candidate = std::filesystem::path(folder) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
    }
    return false;
}

}  // namespace test
