// Live reloading of resources and documents from the folder watcher's reports.
#include "client/ResMngr/LiveReload.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <typeinfo>

#include "Common/Config/Config.h"
#include "Common/Config/QenReader.h"
#include "Common/Conversions.h"
#include "Common/Error.h"
#include "Common/Logger.h"
#include "Common/Stream/Stream.h"
#include "client/ResMngr/ResMngr.h"
#include "platform/FileWatcher.h"

namespace res {

namespace {

// This log type is passed with every log line in this file.
constexpr std::uint32_t kLogType = 1;

// A bare file name has an empty parent, which maps to ".", so that file is watched in the current
// folder.
std::string FolderOf(const std::string& normalFile) {
    std::string folder = std::filesystem::path(normalFile).parent_path().string();
    return folder.empty() ? "." : folder;
}

}  // namespace

// lexically_normal only rewrites the text, collapsing "." and ".." steps, so two spellings of a
// path compare equal once normalised. A name that reduces to "." comes back empty.
std::string NormalFileName(const std::string& fileName) {
    std::string normal = std::filesystem::path(fileName).lexically_normal().string();
    return normal == "." ? std::string() : normal;
}

// This works in two phases. Parsing and every check run first without touching the manager, so a
// document with any error leaves all resources as they were; only then are the entries applied.
void ReloadResourceDocument(const std::string& fileName) {
    struct Entry {
        std::unique_ptr<IResource> fresh;
        std::string text;  // the entry as written, for the manager to make it
    };
    Manager& manager = GetManager();
    std::vector<Entry> entries;
    try {
        std::string document;
        LoadStringFromFile(fileName, document);
        try {
            // The heads as the manager reads them; the kinds' factories read the rest.
            qen::Reader reader(document);
            // names catches a name repeated within this document; names already in the manager are
            // handled when entries are applied.
            std::set<std::string> names;
            while (!reader.IsEnd()) {
                std::size_t begin = reader.Position();
                std::string kind, name;
                reader.ReadElement(kind);
                reader.ReadElement(name);
                // Unless the separator is 2, an optional LOAD or LOCK word may follow the head.
                // Any other word is put back by restoring the saved state, so the factory reads
                // it.
                if (reader.Separator() != 2) {
                    qen::Reader::State saved = reader.GetState();
                    std::string word;
                    if (!reader.TryReadElement(word) || (word != "LOAD" && word != "LOCK"))
                        reader.SetState(saved);
                }
                // An unknown kind rejects the whole document.
                auto type = manager.GetTypes().find(kind);
                if (type == manager.GetTypes().end()) {
                    RAISE(err::Error, "res::Manager::Create: Nie można dodać zasobu typu " + kind +
                                          " - nieznany typ");
                }
                // The factory reads the entry's body, and where it stops marks the entry's end in
                // the document.
                std::unique_ptr<IResource> fresh(type->second(name, reader));
                if (!names.insert(name).second) {
                    RAISE(err::Error,
                          "Nie można dodać zasobu o nazwie \"" + name +
                              "\" - najprawdopodobniej zasób o tej nazwie już istnieje.");
                }
                // text is the exact slice of the document from the head to where the factory
                // stopped, plus a newline, so a name new to the manager is created from its own
                // text.
                entries.push_back(
                    {std::move(fresh), document.substr(begin, reader.Position() - begin) + "\n"});
            }
        } catch (const qen::Error& cause) {
            // QEN errors are wrapped so that the outer handler can add the file name to them too.
            throw err::QEN2(cause, "Błąd QEN2", ERR_POS);
        }
        // A name that already exists with a different dynamic type rejects the whole document
        // before anything is applied.
        for (const Entry& entry : entries) {
            auto old = manager.GetResources().find(entry.fresh->GetName());
            if (old != manager.GetResources().end() && typeid(*old->second) != typeid(*entry.fresh))
                RAISE(err::Error, "Nie można zmienić rodzaju zasobu: " + entry.fresh->GetName());
        }
    } catch (err::Error& e) {
        // The file name is pushed onto the same error object, which is then rethrown.
        e.Push("Nie można wczytać zasobów z pliku: " + fileName, ERR_POS);
        throw;
    }

    // The document is good: new entries are made, changed ones replaced; the first failure is
    // raised after the rest have been tried.
    std::unique_ptr<err::Error> failure;
    // Entries are applied in document order. A new name is made from its text and its parsed
    // object is dropped; an existing one takes the parsed object's content through Replace.
    for (Entry& entry : entries) {
        try {
            auto old = manager.GetResources().find(entry.fresh->GetName());
            if (old == manager.GetResources().end()) {
                manager.LoadFromString(entry.text);
            } else {
                old->second->Replace(*entry.fresh);
            }
        } catch (err::Error& e) {
            e.Push("Zasób: " + entry.fresh->GetName(), ERR_POS);
            // Only a copy of the first failure is kept; later failures are still tried, and each
            // gets its resource name pushed.
            if (!failure) failure = std::make_unique<err::Error>(e);
        }
    }
    if (failure) throw *failure;
}

bool IsLiveReloadWanted(const std::string& settingsFile) {
    bool on = false;
    // When the environment variable is set it overrides the settings file. A value StrToBool
    // rejects is an error, not "off".
    if (const char* text = std::getenv("VELDMOOR_LIVE_RELOAD")) {
        if (!StrToBool(text, on))
            RAISE(err::Error, std::string("Błędna wartość VELDMOOR_LIVE_RELOAD: ") + text);
        return on;
    }
    // With no settings file, live reload is off.
    if (!std::filesystem::exists(settingsFile)) return false;
    try {
        config::Config settings;
        settings.LoadFromFile(settingsFile);
        std::string text;
        // LiveReload is read as a boolean only when the key is present, so a missing key leaves
        // reloading off.
        if (settings.GetData("LiveReload", text)) settings.MustGetDataEx("LiveReload", on);
    } catch (err::Error& e) {
        e.Push("Nie można wczytać konfiguracji z pliku: " + settingsFile, ERR_POS);
        throw;
    }
    return on;
}

// quietSeconds goes to the folder watcher.
LiveReload::LiveReload(double quietSeconds)
    : watcher_(std::make_unique<platform::FileWatcher>(quietSeconds)) {}

LiveReload::~LiveReload() = default;

void LiveReload::AddDocument(const std::string& fileName, Stage stage,
                             std::function<void()> reload) {
    // The name is stored normalised to match the watcher's normalised paths. Clearing watchedAll_
    // makes the next OnFrame rescan the folders.
    documents_.push_back({NormalFileName(fileName), stage, std::move(reload)});
    watchedAll_ = false;
}

// The set holds the files of all registered documents and every file each resource reports,
// normalised and without duplicates.
std::set<std::string> LiveReload::KnownFiles() const {
    std::vector<std::string> files;
    for (const Document& document : documents_)
        files.push_back(document.file);
    for (const auto& [name, resource] : GetManager().GetResources())
        resource->GetFiles(files);
    std::set<std::string> known;
    for (const std::string& file : files)
        known.insert(NormalFileName(file));
    return known;
}

// folders_ records every folder tried, including those that failed, so a folder that cannot be
// watched is logged once and not retried.
void LiveReload::WatchFolders(const std::set<std::string>& known) {
    for (const std::string& file : known) {
        std::string folder = FolderOf(file);
        if (folders_.count(folder)) continue;
        folders_.insert(folder);
        if (!watcher_->AddFolder(folder)) {
            // The failure is logged, not thrown, and the other folders are still watched.
            err::Win32API error("", ERR_POS);
            error.Push("Nie można obserwować folderu: " + folder, ERR_POS);
            logger::Log(error.GetMessage("  ", "\n"), kLogType);
        }
    }
}

void LiveReload::OnFrame(double now) {
    // The watcher is polled every frame. The rest runs only when there are changes, when the
    // folders need a rescan, or when the number of resources has changed.
    std::vector<platform::FileChange> changes = watcher_->Poll(now);
    std::size_t resources = GetManager().GetResources().size();
    if (changes.empty() && watchedAll_ && resources == watchedResources_) return;
    std::set<std::string> known = KnownFiles();
    WatchFolders(known);
    watchedAll_ = true;
    watchedResources_ = resources;
    std::set<std::string> changed;
    bool everything = false;
    // Reports are handled in order: a removal cancels an earlier change of the same file, and a
    // later change adds it back. A changed file that is unknown still reaches Reload, where only
    // matching names act.
    for (const platform::FileChange& change : changes) {
        std::string file = NormalFileName(change.path);
        switch (change.kind) {
            case platform::FileChange::kChanged:
                changed.insert(file);
                break;
            case platform::FileChange::kRemoved:
                changed.erase(file);
                if (!known.count(file)) break;
                // The throwing action records the removal as a failure and logs it, while the
                // resource keeps its last loaded version. Removals of unknown files are ignored.
                Attempt(file, file, [&] {
                    RAISE(err::Error, "Plik usunięty, zostaje jego ostatnia wersja: " + file);
                });
                break;
            // An overflow report makes the reload cover every document and resource.
            case platform::FileChange::kOverflow:
                everything = true;
                break;
        }
    }
    if (everything || !changed.empty()) {
        Reload(changed, everything);
        watchedAll_ = false;  // a reload may name files in other folders
    }
}

// Reload order: documents staged kBeforeResources, then each resource that reads a touched file,
// then the kAfterResources documents.
void LiveReload::Reload(const std::set<std::string>& files, bool everything) {
    auto touched = [&](const std::string& file) {
        return everything || files.count(NormalFileName(file)) != 0;
    };
    auto documents = [&](Stage stage) {
        for (const Document& document : documents_)
            if (document.stage == stage && touched(document.file))
                Attempt(document.file, document.file, document.reload);
    };
    documents(kBeforeResources);
    for (const auto& [name, resource] : GetManager().GetResources()) {
        std::vector<std::string> own;
        resource->GetFiles(own);
        std::string hit;
        for (const std::string& file : own)
            if (touched(file)) hit = NormalFileName(file);
        if (hit.empty()) continue;
        IResource* target = resource;
        // The resource is reloaded right away through Attempt, which catches and records any
        // error.
        Attempt(hit, name, [target] { target->Reload(); });
        // A good reload clears the failures of every file the resource reads.
        if (!failures_.count(hit))
            for (const std::string& file : own)
                failures_.erase(NormalFileName(file));
    }
    documents(kAfterResources);
}

void LiveReload::Attempt(const std::string& file, const std::string& what,
                         const std::function<void()>& reload) {
    // reloads_ counts every attempt, successful or not, including removal reports.
    ++reloads_;
    try {
        reload();
        // A success clears any failure recorded for this file.
        failures_.erase(file);
        logger::Log("Przeładowano: " + what, kLogType);
        return;
    } catch (err::Error& e) {
        e.Push("Nie można przeładować: " + what + " (zostaje poprzednia wersja)", ERR_POS);
        failures_[file] = e.GetMessage("  ", "\n");
    } catch (const std::exception& e) {
        // Other standard exceptions are wrapped so their messages are stored and logged in the
        // same form.
        err::Error error(std::string("(std-c++) ") + e.what(), {}, 0);
        error.Push("Nie można przeładować: " + what + " (zostaje poprzednia wersja)", ERR_POS);
        failures_[file] = error.GetMessage("  ", "\n");
    }
    // One log line per line of the error stack, innermost last.
    logger::Log("Błąd przeładowania pliku: " + file, kLogType);
    const std::string& text = failures_[file];
    // The stored message is logged one line per '\n'-separated piece. Because of the <= test, an
    // empty message or a trailing newline still logs a final empty line; "a\nb" logs "a" (begin 0,
    // end 1), then "b" (begin 2, end 3), and stops at begin 4.
    for (std::size_t begin = 0; begin <= text.size();) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        logger::Log(text.substr(begin, end - begin), kLogType);
        begin = end + 1;
    }
}

}  // namespace res
