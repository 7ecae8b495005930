// Watches folders for files that are written, replaced (written under another name and renamed
// over, as editors save), or removed. Polled once a frame; no thread. Events for one file are
// held until the file has been quiet for a while, so a half-written file is never reported and
// a burst of saves is reported once.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct FileChange {
    enum Kind {
        kChanged,   // the file exists with new content (written, replaced, or put back)
        kRemoved,   // the file is gone
        kOverflow,  // the system dropped events: any file may have changed (path is empty)
    };
    Kind kind = kChanged;
    std::string path;  // the watched folder as given to AddFolder, '/', the file's name
};

class FileWatcher {
public:
    // `quietSeconds`: how long a file must see no event before it is reported.
    explicit FileWatcher(double quietSeconds = 0.1);
    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    // False (errno set) when the system has no watcher or the folder cannot be watched. Adding
    // a folder twice watches it once.
    bool AddFolder(const std::string& folder);

    // Takes the events that arrived since the last call, stamped with `now` (seconds of any
    // clock that never goes back), and returns the files that have been quiet for the quiet
    // period by `now`, each once, in the order their first event came. A name that was
    // created and gone again within one quiet period (an editor's temporary file) is not
    // reported.
    std::vector<FileChange> Poll(double now);

    // Files with events waiting for their quiet period.
    std::size_t PendingCount() const { return pending_.size(); }

private:
    struct Folder {
        int watch;
        std::string path;
    };
    struct Pending {
        std::string path;
        double last;        // time of the latest event
        bool createdFirst;  // the first event of this burst made the name
    };

    void Note(const std::string& path, double now, bool created);

    int fd_ = -1;
    double quiet_;
    std::vector<Folder> folders_;
    std::vector<Pending> pending_;
    bool overflow_ = false;
};

}  // namespace platform
