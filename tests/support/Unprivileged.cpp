#include "tests/support/Unprivileged.h"

#include <grp.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace test {

namespace {

constexpr uid_t kNobody = 65534;

void WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) _exit(3);
        done += static_cast<std::size_t>(n);
    }
}

// Forks; the child runs `prepare` (false: exit code 2) and then `body`, whose text comes back
// through a pipe. The child leaves with _exit: no exit handlers, no leak report, no test summary.
std::optional<std::string> RunForked(const std::function<bool()>& prepare,
                                     const std::function<std::string()>& body) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return std::nullopt;
    pid_t pid = fork();
    if (pid < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        close(pipeFds[0]);
        if (!prepare()) _exit(2);
        try {
            WriteAll(pipeFds[1], body());
        } catch (...) {
            _exit(3);
        }
        _exit(0);
    }
    close(pipeFds[1]);
    std::string result;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(pipeFds[0], buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return result;
}

}  // namespace

std::optional<std::string> RunUnprivileged(const std::function<std::string()>& body) {
    return RunForked(
        [] {
            if (geteuid() == 0 &&
                (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
                return false;
            return geteuid() != 0;
        },
        body);
}

std::optional<std::string> RunWithHostName(const std::string& hostName,
                                           const std::function<std::string()>& body) {
    return RunForked(
        [&] {
            // Root may make the namespace directly; others through a user namespace of their
            // own (the forked child has one thread, as that requires).
            if (unshare(CLONE_NEWUTS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWUTS) != 0)
                return false;
            return sethostname(hostName.data(), hostName.size()) == 0;
        },
        body);
}

std::optional<std::string> RunWithFileSizeLimit(std::uint64_t bytes,
                                                const std::function<std::string()>& body) {
    return RunForked(
        [bytes] {
            // Without this the write past the limit kills the child instead of failing.
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit {
                static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)
            };
            return setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        body);
}

}  // namespace test
