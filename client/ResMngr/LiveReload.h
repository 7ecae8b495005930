// Live reloading: watches the files the resources and the documents are read from, and once a
// changed file has been quiet for a moment reads it again in place, so that a skin author sees
// each save on the next frame. A broken file never ends the program and never loses the last
// good version: the error goes to the log and the file is listed as failed until it is fixed.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {
class FileWatcher;
}

namespace res {

class LiveReload {
public:
    // When documents are read against resources in one pass over the changes.
    enum Stage {
        kBeforeResources = 0,  // the resource document: new entries exist before their users
        kAfterResources = 2,   // documents that name resources (sprites)
    };

    // `quietSeconds`: how long a file must be left alone before it is read.
    explicit LiveReload(double quietSeconds = 0.1);
    ~LiveReload();
    LiveReload(const LiveReload&) = delete;
    LiveReload& operator=(const LiveReload&) = delete;

    // A document with its own reader. `reload` reads the file again and raises on an error,
    // leaving what it had.
    void AddDocument(const std::string& fileName, Stage stage, std::function<void()> reload);

    // Once per frame: watches the folders of every file the manager's resources and the
    // documents name (new ones included), and reloads what changed. `now`: seconds of a clock
    // that never goes back (the frame time).
    void OnFrame(double now);

    // Files whose last reload failed, with the error as the log has it; a later good reload
    // of the file removes it.
    const std::map<std::string, std::string>& GetFailures() const { return failures_; }
    // Reloads done (successful or not) since construction.
    unsigned GetReloadCount() const { return reloads_; }

private:
    struct Document {
        std::string file;
        Stage stage;
        std::function<void()> reload;
    };

    // Every file the documents and the manager's resources are read from, as NormalFileName.
    std::set<std::string> KnownFiles() const;
    void WatchFolders(const std::set<std::string>& known);
    void Reload(const std::set<std::string>& files, bool everything);
    // Runs `reload` for `file`, recording and logging a failure.
    void Attempt(const std::string& file, const std::string& what,
                 const std::function<void()>& reload);

    std::unique_ptr<platform::FileWatcher> watcher_;
    std::set<std::string> folders_;
    std::vector<Document> documents_;
    std::map<std::string, std::string> failures_;
    unsigned reloads_ = 0;
    // The number of resources whose folders are watched; the file list is gathered again only
    // when it changes, a document is added or the watcher reports something.
    std::size_t watchedResources_ = 0;
    bool watchedAll_ = false;
};

// Reads a changed resource document whole; only when every entry is good: adds the new entries
// (with their LOAD or LOCK) and gives each changed entry's parameters to its resource in place
// (IResource::Replace). Entries the document no longer has stay. Errors are raised as
// Manager::LoadFromFile raises them; an entry whose kind changed is an error and changes
// nothing; a changed entry whose new file is broken keeps its old version, the others go on.
void ReloadResourceDocument(const std::string& fileName);

// A file's name as the reloader compares names: a normal relative or absolute path without
// "." steps ("./GUI.png" and "GUI.png" are one file).
std::string NormalFileName(const std::string& fileName);

// Whether live reloading was asked for: the environment variable VELDMOOR_LIVE_RELOAD when it is
// set (a boolean as the settings write one: 1, true, ...), else the optional key LiveReload of
// `settingsFile`. Off when neither says so. A value that is no boolean raises err::Error.
bool IsLiveReloadWanted(const std::string& settingsFile = "Settings.cfg");

}  // namespace res
