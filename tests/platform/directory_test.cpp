// Folder listings on a real folder tree: what each kind of entry reports, sizes past 32 bits,
// local modification times, folders that cannot be read, and rights as a user other than root.
#include "platform/Directory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>

#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using platform::directory::Entry;
using platform::directory::List;

// Duplicates fail the test, and the first entry of a name is kept; the sorted map also gives a
// name-ordered walk.
std::map<std::string, Entry> ByName(const std::vector<Entry>& entries) {
    std::map<std::string, Entry> named;
    for (const Entry& e : entries)
        EXPECT_TRUE(named.emplace(e.name, e).second) << "listed twice: " << e.name;
    return named;
}

TEST(Directory, ListsEveryKindOfEntryWithItsDetails) {
    test::TempDir dir;
    dir.Write("plain.txt", "12345");
    dir.Write(".hidden", "");
    fs::create_directory(dir.Path() / "folder");
    // 4 << 30 is 4294967296 bytes, one past 32 bits, so a truncated size shows up.
    fs::resize_file(dir.Write("huge.bin", ""), 4ull << 30);  // sparse: costs no disk
    // The relative target "folder" resolves against the link's own folder.
    fs::create_directory_symlink("folder", dir.Path() / "link-to-folder");
    fs::create_symlink("nowhere", dir.Path() / "broken-link");
    fs::create_symlink("plain.txt", dir.Path() / "link-to-file");
    test::SetLocalModificationTime(dir.File("plain.txt"), 2021, 3, 4, 5, 6, 7);
    // A stamp of time_t 0, which List must report as no time.
    fs::last_write_time(dir.Write("epoch.txt", ""), std::chrono::file_clock::from_sys(
                                                        std::chrono::system_clock::from_time_t(0)));
    // The cast is needed because u8 literals are char8_t in C++20.
    std::string utf8Name = reinterpret_cast<const char*>(u8"zażółć ☃");
    dir.Write(utf8Name, "");

    // Three stale entries beforehand; a count of nine proves List cleared them.
    std::vector<Entry> entries(3);  // replaced, not appended to
    ASSERT_TRUE(List(dir.Path().string(), entries));
    auto named = ByName(entries);
    // The nine are the seven in the table below, epoch.txt and the UTF-8 name.
    ASSERT_EQ(named.size(), 9u) << "no '.' and no '..'";

    struct Expected {
        const char* name;
        bool isFolder, hidden, system;
        std::uint64_t size;
    };
    // Links that resolve report their target's kind and size (link-to-file gives plain.txt's 5),
    // while the broken link is marked system.
    for (const Expected& x : {
             Expected{"plain.txt", false, false, false, 5},
             Expected{".hidden", false, true, false, 0},
             Expected{"folder", true, false, false, 0},
             Expected{"huge.bin", false, false, false, 4ull << 30},
             Expected{"link-to-folder", true, false, false, 0},
             Expected{"broken-link", false, false, true, 7},  // the link itself: "nowhere"
             Expected{"link-to-file", false, false, false, 5},
         }) {
        SCOPED_TRACE(x.name);
        ASSERT_EQ(named.count(x.name), 1u);
        const Entry& e = named[x.name];
        EXPECT_EQ(e.isFolder, x.isFolder);
        EXPECT_EQ(e.hidden, x.hidden);
        EXPECT_EQ(e.system, x.system);
        // The size reported for folders is not checked.
        if (!x.isFolder) {
            EXPECT_EQ(e.size, x.size);
        }
        EXPECT_TRUE(e.hasTime);
        EXPECT_FALSE(e.archive);
    }
    EXPECT_EQ(named.count(utf8Name), 1u) << "names come back as the file system spells them";
    EXPECT_FALSE(named["epoch.txt"].hasTime) << "a zero stamp is no time";
    const platform::LocalTime& t = named["plain.txt"].modified;
    EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second}),
              (std::vector<int>{2021, 3, 4, 5, 6, 7}));
}

TEST(Directory, FolderThatCannotBeListedReportsWhyAndGivesNothing) {
    test::TempDir dir;
    std::string file = dir.Write("file.txt", "x");
    struct Case {
        std::string path;
        int error;
    };
    for (const Case& c : {
             Case{dir.File("missing"), ENOENT},
             Case{file, ENOTDIR},
             Case{dir.File(std::string(5000, 'a')), ENAMETOOLONG},
             Case{"", ENOENT},
         }) {
        SCOPED_TRACE(c.path.substr(0, 80));
        // Non-empty beforehand, so a failed List is seen to empty it.
        std::vector<Entry> entries(2);
        // errno is cleared so a value left over from earlier cannot match.
        errno = 0;
        EXPECT_FALSE(List(c.path, entries));
        EXPECT_EQ(errno, c.error);
        EXPECT_TRUE(entries.empty());
    }
}

// Root may read and write everything, so rights are seen as an ordinary user sees them.
TEST(Directory, RightsAsSeenByAnOrdinaryUser) {
    test::TempDir dir;
    // The top folder is opened to everyone so the other user can enter it at all.
    fs::permissions(dir.Path(), fs::perms::all);
    const fs::perms readOnly =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::create_directory(dir.Path() / "writable");
    fs::create_directory(dir.Path() / "closed");
    // Read without execute: the names can be listed, but the entries cannot be examined.
    fs::create_directory(dir.Path() / "unsearchable");  // its names can be read, nothing more
    dir.Write("unsearchable/inside.txt", "abc");
    dir.Write("writable.txt", "abc");
    dir.Write("readonly.txt", "abc");
    for (auto [name, perms] : {std::pair{"writable", fs::perms::all},
                               {"closed", fs::perms::none},
                               {"unsearchable", readOnly},
                               {"writable.txt", fs::perms::all},
                               {"readonly.txt", readOnly}})
        fs::permissions(dir.Path() / name, perms);

    // An empty result means the user could not be switched, and the test is skipped below.
    std::optional<std::string> seen = test::RunUnprivileged([&] {
        std::string out;
        std::vector<Entry> entries;
        if (!List(dir.Path().string(), entries)) return std::string("top failed");
        // The map's order makes the lines alphabetical, as the expected text lists them.
        for (const auto& [name, e] : ByName(entries))
            out += name + (e.readOnly ? " r" : " -") + "\n";
        errno = 0;
        // errno is read only after List has failed.
        out += List(dir.File("closed"), entries) ? "closed listed\n"
               : errno == EACCES                 ? "closed refused\n"
                                                 : "closed failed otherwise\n";
        // entries is reused; a listing of the unsearchable folder succeeds, but inside.txt has
        // neither time nor size.
        out += List(dir.File("unsearchable"), entries) ? "unsearchable listed\n" : "failed\n";
        for (const Entry& e : entries)
            out += e.name + (e.hasTime || e.size ? " details\n" : " no details\n");
        return out;
    });
    // Without root the folder could not be cleaned up.
    fs::permissions(dir.Path() / "closed", fs::perms::all);
    fs::permissions(dir.Path() / "unsearchable", fs::perms::all);
    if (!seen) GTEST_SKIP() << "cannot run as another user here";
    // Only writable and writable.txt show "-"; the user cannot write anything else, the closed
    // folder included.
    EXPECT_EQ(*seen,
              "closed r\n"
              "readonly.txt r\n"
              "unsearchable r\n"
              "writable -\n"
              "writable.txt -\n"
              "closed refused\n"
              "unsearchable listed\n"
              "inside.txt no details\n");
}

}  // namespace
