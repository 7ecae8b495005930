// POSIX implementation of folder listings.
#include "platform/Directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace platform::directory {

namespace {

// Links are followed, so that a link to a folder can be entered like the folder; a broken
// link is described by the link itself. False when neither can be read.
bool Describe(int folder, const char* name, struct stat& info) {
    if (fstatat(folder, name, &info, 0) == 0) return true;
    if (errno != ENOENT) return false;
    return fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool ToLocalTime(time_t seconds, LocalTime& out) {
    struct tm fields {};
    if (!localtime_r(&seconds, &fields)) return false;
    out.year = fields.tm_year + 1900;
    out.month = fields.tm_mon + 1;
    out.day = fields.tm_mday;
    out.hour = fields.tm_hour;
    out.minute = fields.tm_min;
    out.second = fields.tm_sec;
    return true;
}

// Only a refusal counts: an entry gone or a link pointing nowhere says nothing about rights.
bool IsReadOnly(int folder, const char* name) {
    if (faccessat(folder, name, W_OK, 0) == 0) return false;
    return errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY;
}

}  // namespace

bool List(const std::string& path, std::vector<Entry>& out) {
    out.clear();
    DIR* dir = opendir(path.c_str());
    if (!dir) return false;
    int folder = dirfd(dir);
    bool complete = true;
    for (;;) {
        errno = 0;
        const struct dirent* found = readdir(dir);
        if (!found) {
            complete = errno == 0;
            break;
        }
        const char* name = found->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;

        Entry entry;
        entry.name = name;
        entry.hidden = name[0] == '.';
        struct stat info {};
        if (Describe(folder, name, info)) {
            entry.isFolder = S_ISDIR(info.st_mode);
            entry.system = !entry.isFolder && !S_ISREG(info.st_mode);
            entry.size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
            // A zero stamp is one nobody set, not a date in 1970.
            entry.hasTime = info.st_mtime != 0 && ToLocalTime(info.st_mtime, entry.modified);
            entry.readOnly = IsReadOnly(folder, name);
        } else if (errno == ENOENT) {
            continue;  // removed since the folder was read
        } else {
            entry.isFolder = found->d_type == DT_DIR;
            entry.system = found->d_type != DT_DIR && found->d_type != DT_REG &&
                           found->d_type != DT_UNKNOWN && found->d_type != DT_LNK;
        }
        out.push_back(std::move(entry));
    }
    int error = errno;
    closedir(dir);
    errno = error;
    return complete;
}

}  // namespace platform::directory
