// The folder watcher on a real folder: saves in place and by rename, removal and putting back,
// editors' temporary files, bursts of saves, several folders. Time is given to Poll, so the
// quiet period is stepped over exactly; the events themselves are the kernel's.
#include "platform/FileWatcher.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::FileChange;
using platform::FileWatcher;

constexpr double kQuiet = 0.1;

void WriteInPlace(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// As editors save: the whole content under a temporary name, then a rename over the file.
void SaveByRename(const std::string& path, const std::string& bytes) {
    WriteInPlace(path + ".tmp~", bytes);
    fs::rename(path + ".tmp~", path);
}

// "kind path" per change, the path relative to `dir`, joined by ", ".
std::string Describe(const std::vector<FileChange>& changes, const test::TempDir& dir) {
    std::string out;
    for (const FileChange& c : changes) {
        if (!out.empty()) out += ", ";
        out += c.kind == FileChange::kChanged   ? "changed "
               : c.kind == FileChange::kRemoved ? "removed "
                                                : "overflow ";
        if (!c.path.empty()) out += fs::path(c.path).lexically_relative(dir.Path()).string();
    }
    return out;
}

class Watcher : public ::testing::Test {
protected:
    Watcher() {
        dir.Write("GUI.png", "old");
        dir.Write("Sprites.qen", "old");
        EXPECT_TRUE(watcher.AddFolder(dir.Path().string())) << std::strerror(errno);
    }
    // Polls at `t`, just before the end of the quiet period (nothing may come then) and just
    // after it.
    std::string Settle(double t) {
        EXPECT_EQ(Describe(watcher.Poll(t), dir), "") << "reported at once";
        EXPECT_EQ(Describe(watcher.Poll(t + kQuiet * 0.99), dir), "") << "reported too early";
        return Describe(watcher.Poll(t + kQuiet * 1.01), dir);
    }
    test::TempDir dir;
    FileWatcher watcher{kQuiet};
};

TEST_F(Watcher, EachWayOfChangingAFileIsReportedOnceAfterTheQuietPeriod) {
    struct Case {
        const char* what;
        std::function<void(const test::TempDir&)> act;
        const char* expected;
    } cases[] = {
        {"written in place", [](auto& d) { WriteInPlace(d.File("GUI.png"), "new"); },
         "changed GUI.png"},
        {"replaced by a rename (the temporary name is not reported)",
         [](auto& d) { SaveByRename(d.File("GUI.png"), "new"); }, "changed GUI.png"},
        {"touched",
         [](auto& d) { fs::last_write_time(d.File("GUI.png"), fs::file_time_type::clock::now()); },
         "changed GUI.png"},
        {"removed", [](auto& d) { fs::remove(d.File("GUI.png")); }, "removed GUI.png"},
        {"put back", [](auto& d) { d.Write("GUI.png", "back"); }, "changed GUI.png"},
        {"removed and put back within the period",
         [](auto& d) {
             fs::remove(d.File("GUI.png"));
             d.Write("GUI.png", "back again");
         },
         "changed GUI.png"},
        {"renamed away", [](auto& d) { fs::rename(d.File("GUI.png"), d.File("Old.png")); },
         "removed GUI.png, changed Old.png"},
        {"two files in one period, in the order they were touched",
         [](auto& d) {
             WriteInPlace(d.File("Sprites.qen"), "a");
             WriteInPlace(d.File("Old.png"), "b");
         },
         "changed Sprites.qen, changed Old.png"},
        {"a folder made inside is no file", [](auto& d) { fs::create_directory(d.File("sub")); },
         ""},
    };
    double t = 0;
    for (const Case& c : cases) {
        c.act(dir);
        EXPECT_EQ(Settle(t), c.expected) << c.what;
        EXPECT_EQ(Describe(watcher.Poll(t + 10), dir), "") << c.what << ": reported twice";
        EXPECT_EQ(watcher.PendingCount(), 0u);
        t += 20;
    }
}

// Every event moves the file's quiet period on: a file written again and again is reported
// once the writing has stopped, with the content it ends with.
TEST_F(Watcher, AThousandQuickSavesAreReportedAHandfulOfTimes) {
    int reports = 0;
    double t = 0;
    for (int i = 0; i < 1000; ++i) {
        SaveByRename(dir.File("Sprites.qen"), "save " + std::to_string(i));
        t += 0.002;
        for (const FileChange& c : watcher.Poll(t)) {
            EXPECT_EQ(c.kind, FileChange::kChanged);
            ++reports;
        }
    }
    EXPECT_EQ(reports, 0) << "saves 2 ms apart never leave a quiet period";
    std::vector<FileChange> last = watcher.Poll(t + kQuiet * 1.01);
    EXPECT_EQ(Describe(last, dir), "changed Sprites.qen");
    EXPECT_EQ(test::TempDir::Read(dir.File("Sprites.qen")), "save 999");

    // Saves slower than the quiet period are each reported; faster ones are merged.
    reports = 0;
    for (int i = 0; i < 1000; ++i) {
        WriteInPlace(dir.File("GUI.png"), std::to_string(i));
        t += 0.001;
        reports += static_cast<int>(watcher.Poll(t).size());
        if (i % 200 == 199) reports += static_cast<int>(watcher.Poll(t += 1.0).size());
    }
    EXPECT_EQ(reports, 5);
}

TEST_F(Watcher, WatchesSeveralFoldersAndRefusesWhatIsNoFolder) {
    fs::create_directory(dir.File("fonts"));
    EXPECT_TRUE(watcher.AddFolder(dir.File("fonts")));
    EXPECT_TRUE(watcher.AddFolder(dir.File("fonts") + "/")) << "the same folder again";
    WriteInPlace(dir.File("fonts/Font02.fnt"), "x");
    EXPECT_EQ(Settle(0), "changed fonts/Font02.fnt");

    errno = 0;
    EXPECT_FALSE(watcher.AddFolder(dir.File("GUI.png")));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_FALSE(watcher.AddFolder(dir.File("missing")));
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace
