// POSIX implementation of the system services: time, names, memory load, error texts.
#include "platform/System.h"

#include <limits.h>
#include <pwd.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform {

// Reads the clock once and splits it with the reentrant localtime_r, so no static buffer is shared
// with other callers; struct tm counts years from 1900 and months from 0, which the offsets below
// undo (tm_mon 0 becomes month 1).
LocalTime GetLocalTime() {
    time_t now = time(nullptr);
    struct tm fields {};
    localtime_r(&now, &fields);
    LocalTime t;
    t.year = fields.tm_year + 1900;
    t.month = fields.tm_mon + 1;
    t.day = fields.tm_mday;
    t.hour = fields.tm_hour;
    t.minute = fields.tm_min;
    t.second = fields.tm_sec;
    return t;
}

// Ties the caller's size limit to the system's host name limit, so any name gethostname can return
// also fits kComputerNameBytes.
static_assert(kComputerNameBytes >= HOST_NAME_MAX + 1, "a host name must fit");

bool GetComputerName(std::string& out, std::size_t maxBytes) {
    // Room for the longest name and its terminating zero (with one byte less, a name of
    // HOST_NAME_MAX bytes is refused).
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof(name)) != 0) return false;
    // gethostname need not terminate a name it had to cut, so the last byte is forced to zero
    // before strlen.
    name[HOST_NAME_MAX] = '\0';
    std::size_t length = strlen(name);
    // maxBytes counts the terminating zero: with maxBytes 16, a 15-byte name passes and a 16-byte
    // one is refused. An empty name counts as failure.
    if (length == 0 || length + 1 > maxBytes) return false;
    out.assign(name, length);
    return true;
}

bool GetUserName(std::string& out, std::size_t maxBytes) {
    // sysconf gives -1 when there is no fixed limit; then 16384 bytes are used. getpwuid_r reports
    // a missing entry by returning 0 with `found` left null, so both are checked.
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    std::size_t length = strlen(found->pw_name);
    if (length == 0 || length + 1 > maxBytes) return false;
    out.assign(found->pw_name, length);
    return true;
}

std::string GetExecutablePath() {
    char path[PATH_MAX + 1] = {};
    // readlink writes no terminating zero; the returned length alone bounds the string, and 0 or
    // -1 gives an empty path.
    ssize_t length = readlink("/proc/self/exe", path, PATH_MAX);
    if (length <= 0) return {};
    return std::string(path, static_cast<std::size_t>(length));
}

// Percent of memory in use, from kilobyte counts: MemTotal 8000000 and MemAvailable 2000000 give
// 6000000 * 100 / 8000000 = 75. Returns -1 when the file cannot be opened or either key is absent;
// a total of zero also gives -1 rather than a division by zero.
int GetMemoryLoad() {
    std::ifstream meminfo("/proc/meminfo");
    if (!meminfo) return -1;
    long long total = -1, available = -1;
    std::string line;
    while (std::getline(meminfo, line)) {
        std::istringstream fields(line);
        std::string key;
        long long kilobytes = 0;
        // Lines that are not a word followed by a number are skipped.
        if (!(fields >> key >> kilobytes)) continue;
        if (key == "MemTotal:") total = kilobytes;
        if (key == "MemAvailable:") available = kilobytes;
    }
    if (total <= 0 || available < 0) return -1;
    return static_cast<int>((total - available) * 100 / total);
}

std::string GetErrorText(int code) {
    char buffer[256] = {};
    // The GNU strerror_r may return a static string instead of filling the buffer.
    const char* text = strerror_r(code, buffer, sizeof(buffer));
    return text ? std::string(text) : std::string();
}

}  // namespace platform
