// Folder watching with Linux inotify: one non-blocking descriptor read once per poll. Folders
// are watched rather than files, because a save by rename replaces the file's inode and a
// watch on the old one would see nothing more.
#include "platform/FileWatcher.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Written in place, replaced by a rename, removed or renamed away, created, touched.
constexpr std::uint32_t kMask =
    IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CREATE | IN_ATTRIB;

bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

}  // namespace

FileWatcher::FileWatcher(double quietSeconds) : quiet_(quietSeconds) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

FileWatcher::~FileWatcher() {
    if (fd_ >= 0) close(fd_);
}

bool FileWatcher::AddFolder(const std::string& folder) {
    if (fd_ < 0) return false;
    int watch = inotify_add_watch(fd_, folder.c_str(), kMask | IN_ONLYDIR);
    if (watch < 0) return false;
    for (const Folder& known : folders_)
        if (known.watch == watch) return true;  // the same folder under another name
    folders_.push_back({watch, folder});
    return true;
}

void FileWatcher::Note(const std::string& path, double now, bool created) {
    for (Pending& p : pending_) {
        if (p.path == path) {
            p.last = now;
            return;
        }
    }
    pending_.push_back({path, now, created});
}

std::vector<FileChange> FileWatcher::Poll(double now) {
    alignas(inotify_event) char buffer[16384];
    while (fd_ >= 0) {
        ssize_t size = read(fd_, buffer, sizeof buffer);
        if (size < 0 && errno == EINTR) continue;
        if (size <= 0) break;  // EAGAIN: nothing more waiting
        for (char* at = buffer; at < buffer + size;) {
            inotify_event event;
            std::memcpy(&event, at, sizeof event);
            const char* name = at + sizeof(inotify_event);
            at += sizeof(inotify_event) + event.len;
            if (event.mask & IN_Q_OVERFLOW) {
                overflow_ = true;
                continue;
            }
            if (event.len == 0 || (event.mask & IN_ISDIR)) continue;
            const int watch = event.wd;  // clang refuses to capture a flexible array's holder
            auto folder = std::find_if(folders_.begin(), folders_.end(),
                                       [watch](const Folder& f) { return f.watch == watch; });
            if (folder == folders_.end()) continue;
            std::string path = folder->path;
            if (!path.empty() && path.back() != '/') path += '/';
            path.append(name, strnlen(name, event.len));
            Note(path, now, (event.mask & IN_CREATE) != 0);
        }
    }

    std::vector<FileChange> changes;
    if (overflow_) {
        // Whatever was pending is covered by the overflow report.
        overflow_ = false;
        pending_.clear();
        changes.push_back({FileChange::kOverflow, {}});
        return changes;
    }
    auto quietEnough = [&](const Pending& p) { return now - p.last >= quiet_; };
    for (const Pending& p : pending_) {
        if (!quietEnough(p)) continue;
        bool exists = Exists(p.path);
        if (!exists && p.createdFirst) continue;  // made and gone again: nothing happened
        changes.push_back({exists ? FileChange::kChanged : FileChange::kRemoved, p.path});
    }
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), quietEnough), pending_.end());
    return changes;
}

}  // namespace platform
