// The file browser: its model over real folder trees (order, texts, walking in and out, folders
// that cannot be read or have gone, names the code page lacks), and the window in the
// application, driven by mouse and keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>

#include "Common/Logger.h"
#include "client/Gfx2D/Canvas.h"
#include "client/Gfx2D/Sprite.h"
#include "client/Gui/Manager.h"
#include "client/Gui/ScrollBar.h"
#include "client/ResMngr/ResMngr.h"
#include "demo/Application.h"
#include "demo/BrowserWindow.h"
#include "platform/WindowSystem.h"
#include "tests/demo/DemoApplication.h"
#include "tests/support/NullProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;

// File names as the file system spells them (the test's own literals are code page 1250).
std::string U8(const char8_t* text) {
    // Hands the bytes of a u8 literal to the file system as a plain narrow string, so the folders
    // get UTF-8 names whatever the source's own encoding.
    return reinterpret_cast<const char*>(text);
}

// What the list shows in its name column, row by row.
std::vector<std::string> Names(const BrowserModel& model) {
    // One entry per row, so the vector's size always equals GetCount(); a null item is the parent
    // row and is written as "..".
    std::vector<std::string> names;
    for (unsigned row = 0; row < model.GetCount(); ++row) {
        const FileEntry* entry = model.GetItem(row);
        names.push_back(entry ? entry->name : "..");
    }
    return names;
}

// Linear search by shown name that skips the parent row (its item is null) and returns the first
// match, so of two look-alikes shown alike only the upper row is found; gui::kNone when nothing
// matches.
unsigned RowOf(const BrowserModel& model, const std::string& name) {
    for (unsigned row = 0; row < model.GetCount(); ++row)
        if (const FileEntry* entry = model.GetItem(row); entry && entry->name == name) return row;
    return gui::kNone;
}

// ---------------------------------------------------------------------------------------------
// The model

TEST(BrowserModel, FoldersFirstThenNamesWhateverTheirCase) {
    test::TempDir dir;
    for (const char* file : {"readme2.txt", "Readme.txt", "b.txt", "A.TXT", "a.txt"})
        dir.Write(file, "");
    for (const char* folder : {"zeta", "Alpha", "beta", "Zeta"})
        fs::create_directory(dir.Path() / folder);
    // Expected order: the four folders, compared without case, before any file; Zeta and zeta tie
    // without case and stay in a fixed order.
    BrowserModel model(dir.Path().string());
    EXPECT_FALSE(model.HasParentRow()) << "the bottom of the path has no way up";
    // Names equal but for case keep a fixed order; Readme.txt's '.' sorts before readme2's '2'.
    EXPECT_EQ(Names(model),
              (std::vector<std::string>{"Alpha", "beta", "Zeta", "zeta", "A.TXT", "a.txt", "b.txt",
                                        "Readme.txt", "readme2.txt"}));
}

TEST(BrowserModel, EntriesShowSizeDateAndAttributes) {
    test::TempDir dir;
    dir.Write("five.txt", "12345");
    test::SetLocalModificationTime(dir.File("five.txt"), 2021, 3, 4, 5, 6, 7);
    // 4ull << 30 is 4,294,967,296 bytes, more than 32 bits hold, and must come out as "4 GB".
    fs::resize_file(dir.Write("four-gib.bin", ""), 4ull << 30);  // sparse
    dir.Write(".hidden", "");
    fs::create_directory(dir.Path() / "folder");
    test::SetLocalModificationTime(dir.Path() / "folder", 1999, 12, 31, 23, 59, 58);
    // The link points at nothing; its expected "7 B" is the length of the text "nowhere", so the
    // size is the link's own.
    fs::create_symlink("nowhere", dir.Path() / "broken");
    // A modification time of 0 since the epoch must give an empty date text.
    fs::last_write_time(dir.Write("epoch.txt", ""), std::chrono::file_clock::from_sys(
                                                        std::chrono::system_clock::from_time_t(0)));
    BrowserModel model(dir.Path().string());

    struct Expected {
        const char* name;
        bool isFile;
        const char* size;
        const char* date;  // null: any date
        const char* attributes;
    };
    for (const Expected& x : {
             Expected{"five.txt", true, "5 B", "2021-03-04 05:06:07", "----"},
             Expected{"four-gib.bin", true, "4 GB", nullptr, "----"},
             Expected{".hidden", true, "0 B", nullptr, "--h-"},
             Expected{"folder", false, "<DIR>", "1999-12-31 23:59:58", "----"},
             Expected{"broken", true, "7 B", nullptr, "---s"},
             Expected{"epoch.txt", true, "0 B", "", "----"},  // a stamp nobody set
         }) {
        SCOPED_TRACE(x.name);
        unsigned row = RowOf(model, x.name);
        // ASSERT ends the whole test at the first name that is missing, so the dereference below
        // never meets gui::kNone.
        ASSERT_NE(row, gui::kNone);
        const FileEntry& e = *model.GetItem(row);
        EXPECT_EQ(e.isFile, x.isFile);
        EXPECT_EQ(e.sizeText, x.size);
        if (x.date) {
            EXPECT_EQ(e.dateText, x.date);
        } else {
            // Any real stamp is "YYYY-MM-DD HH:MM:SS": 4+1+2+1+2+1+2+1+2+1+2 = 19 characters.
            EXPECT_EQ(e.dateText.size(), 19u) << e.dateText;
        }
        EXPECT_EQ(e.attrText, x.attributes);
    }
}

TEST(BrowserModel, WalksInAndOutSelectingWhereItCameFrom) {
    test::TempDir dir;
    fs::create_directories(dir.Path() / "outer" / "inner");
    fs::create_directory(dir.Path() / "another");
    dir.Write("outer/file.txt", "");
    dir.Write("outer/inner/deep.txt", "");
    BrowserModel model(dir.Path().string());
    // The test takes the model's own spelling of the root, so the later comparisons do not depend
    // on how the temporary path was written.
    const std::string root = model.GetPath();

    ASSERT_TRUE(model.Enter("outer"));
    EXPECT_EQ(model.GetPath(), root + "/outer");
    EXPECT_EQ(Names(model), (std::vector<std::string>{"..", "inner", "file.txt"}));
    EXPECT_EQ(model.GetSelected(), 0u) << "the way back is selected";
    EXPECT_TRUE(model.IsParentRow(0));
    EXPECT_EQ(model.GetItem(0), nullptr);
    // "outer" lists three rows (.., inner, file.txt), so row 3 is past the end and also gives
    // null.
    EXPECT_EQ(model.GetItem(3), nullptr);

    ASSERT_TRUE(model.Enter("inner"));
    EXPECT_EQ(Names(model), (std::vector<std::string>{"..", "deep.txt"}));
    ASSERT_TRUE(model.GoUp());
    // Leaving a folder selects the folder just left; ".." holds row 0, so inner is at row 1.
    EXPECT_EQ(model.GetSelected(), 1u) << "inner, below the '..' row";
    ASSERT_TRUE(model.GoUp());
    EXPECT_EQ(model.GetPath(), root);
    EXPECT_EQ(model.GetSelected(), RowOf(model, "outer")) << "no '..' row to skip at the bottom";
    // At the root "another" sorts before "outer", so outer is row 1 even with no ".." row.
    EXPECT_EQ(model.GetSelected(), 1u);

    EXPECT_FALSE(model.GoUp()) << "nothing above the bottom";
    EXPECT_EQ(model.GetSelected(), 1u);
    // Empty, ".", "..", and a name with a separator are refused, and the path stays as it was.
    for (const char* refused : {"", ".", "..", "outer/inner"}) {
        EXPECT_FALSE(model.Enter(refused)) << refused;
        EXPECT_EQ(model.GetPath(), root);
    }
}

TEST(BrowserModel, FolderGoneOrMissingListsOnlyTheWayBack) {
    test::TempDir dir;
    fs::create_directories(dir.Path() / "gone" / "sub");
    BrowserModel model(dir.Path().string());
    ASSERT_TRUE(model.Enter("gone"));
    fs::remove_all(dir.Path() / "gone");
    // The folder is gone, yet Enter still succeeds on the name listed before; the new listing
    // holds only "..".
    ASSERT_TRUE(model.Enter("sub"));  // as listed a moment ago
    EXPECT_EQ(Names(model), (std::vector<std::string>{".."}));
    ASSERT_TRUE(model.GoUp());
    EXPECT_EQ(Names(model), (std::vector<std::string>{".."}));
    EXPECT_EQ(model.GetSelected(), gui::kNone) << "the folder left is not there to select";
    ASSERT_TRUE(model.GoUp());
    // The temporary root is now empty and, being the bottom, has no ".." row either.
    EXPECT_TRUE(Names(model).empty());

    BrowserModel missing(dir.File("no-such-folder"));
    EXPECT_EQ(missing.GetCount(), 0u);
    // A 5000-character name, far longer than a file system accepts, lists nothing as well.
    BrowserModel tooLong(dir.File(std::string(5000, 'x')));
    EXPECT_EQ(tooLong.GetCount(), 0u);
}

// Root reads every folder, so this is seen by an ordinary user.
TEST(BrowserModel, FolderThatCannotBeReadListsOnlyTheWayBack) {
    test::TempDir dir;
    // Opening the temporary folder and the file to everyone lets the other user list it; only
    // "closed" is shut.
    fs::permissions(dir.Path(), fs::perms::all);
    fs::create_directory(dir.Path() / "closed");
    dir.Write("closed/secret.txt", "");
    fs::permissions(dir.Path() / "closed", fs::perms::none);
    dir.Write("open.txt", "");
    fs::permissions(dir.Path() / "open.txt", fs::perms::all);
    // Everything the other user sees comes back as one text; nullopt means the test could not
    // switch users.
    std::optional<std::string> seen = test::RunUnprivileged([&] {
        BrowserModel model(dir.Path().string());
        std::string out;
        for (const std::string& name : Names(model))
            out += name + " " + model.GetItem(RowOf(model, name))->attrText + "\n";
        model.Enter("closed");
        for (const std::string& name : Names(model))
            out += "inside: " + name + "\n";
        model.GoUp();
        // "closed" is a folder and sorts before open.txt, so coming back out of it selects row 0.
        out += "selected " + std::to_string(model.GetSelected()) + "\n";
        return out;
    });
    // Done before the possible skip, so the folder can be removed afterwards in either case.
    fs::permissions(dir.Path() / "closed", fs::perms::all);  // for the cleanup without root
    if (!seen) GTEST_SKIP() << "cannot run as another user here";
    EXPECT_EQ(*seen,
              "closed r---\n"
              "open.txt ----\n"
              "inside: ..\n"
              "selected 0\n");
}

TEST(BrowserModel, NamesTheCodePageLacksAreShownWithQuestionMarksAndStillWork) {
    test::TempDir dir;
    fs::create_directory(dir.Path() / U8(u8"zażółć"));
    // Neither of these two symbols has a byte in code page 1250, so both folders are shown as
    // "x?".
    fs::create_directory(dir.Path() / U8(u8"x☃"));
    fs::create_directory(dir.Path() / U8(u8"x★"));
    dir.Write(U8(u8"x☃/snowman.txt"), "");
    dir.Write(U8(u8"x★/star.txt"), "");
    dir.Write(std::string("bad\xFF") + ".txt", "");  // not UTF-8 at all
    BrowserModel model(dir.Path().string());
    std::vector<std::string> names = Names(model);
    // The two "x?" folders sort before "zażółć" (x before z), and the one file comes after every
    // folder.
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0], "x?");
    EXPECT_EQ(names[1], "x?");
    EXPECT_EQ(names[2], "zażółć");
    EXPECT_EQ(names[3], "bad?.txt");

    // Each of the two look-alikes leads to its own folder and back to itself.
    std::vector<std::string> inside;
    for (unsigned row : {0u, 1u}) {
        // systemName keeps the name's bytes as stored on disk, so it tells the look-alikes apart
        // where the shown name cannot.
        std::string systemName = model.GetItem(row)->systemName;
        ASSERT_TRUE(model.Enter(systemName));
        // Row 1 is the first row after "..": the one file in each folder.
        inside.push_back(model.GetItem(1) ? model.GetItem(1)->name : "");
        ASSERT_TRUE(model.GoUp());
        // Coming back selects the very row left, so the match goes by system name and not by the
        // shown "x?".
        EXPECT_EQ(model.GetSelected(), row);
    }
    std::sort(inside.begin(), inside.end());
    EXPECT_EQ(inside, (std::vector<std::string>{"snowman.txt", "star.txt"}));
    ASSERT_TRUE(model.Enter(model.GetItem(2)->systemName));
    // GetPath gives the path in the file system's own UTF-8, not in the shown code page.
    EXPECT_EQ(model.GetPath(), dir.File(U8(u8"zażółć")));
}

// ---------------------------------------------------------------------------------------------
// The window in the application

class BrowserWindowTest : public ::testing::Test {
protected:
    // Steps queued with Then run in order, only once Run is called, so locals captured by
    // reference must live until Run returns.
    void Then(test::NullProgram::Step step) { demo.Then(std::move(step)); }
    void Run() { demo.Run(); }
    void Click(math::VEC2 p) { program.Click(p.x, p.y); }
    void DoubleClick(math::VEC2 p) { program.DoubleClick(p.x, p.y); }
    void Key(std::uint32_t key) { program.Key(key); }
    // Opens a browser on `root` (the application's own starts at the file system's root).
    void OpenBrowser(const fs::path& root) {
        // root is captured by copy because the step runs after OpenBrowser has returned.
        Then([this, root] {
            window = new BrowserWindow(math::RECTF(100, 100, 600, 400), root.string());
        });
    }
    void CloseBrowser() {
        // The window is freed through the manager, later, and not here.
        Then([this] { gui::Manager::Get().DeleteLater(window); });
    }
    BrowserModel& Model() { return window->GetList()->GetBrowserModel(); }
    float Scroll() { return window->GetList()->GetScrollBar()->GetValue(); }
    // The middle of a row's name on the screen, as the list is scrolled now.
    math::VEC2 RowPoint(unsigned row) {
        BrowserList* list = window->GetList();
        const math::RECTF& items = list->GetItemsRect();
        // Rows are taken as 24 pixels high: +12 lands mid-row and +60 inside the name column, less
        // the current scroll; row 2 unscrolled is items.top + 60.
        return list->ClientToScreen() +
               math::VEC2(items.left + 60,
                          items.top + 24 * static_cast<float>(row) + 12 - Scroll());
    }
    // "." while at the temporary root, "a" inside a.
    std::string Where() { return fs::relative(Model().GetPath(), dir.Path()).string(); }

    test::NullProgram program;
    // Members are built in declaration order: program before the demo that takes it, and the demo
    // before App() is read.
    test::DemoApplication demo{program};
    Application* application = &demo.App();
    test::TempDir dir;
    BrowserWindow* window = nullptr;
};

TEST_F(BrowserWindowTest, MenuOpensItCentredAtTheRootAndClosesIt) {
    // The same item chosen a second time, below, closes the window again.
    demo.ChooseFromMenu(6);  // "Przeglądarka plików"
    Then([&] {
        auto* browser = dynamic_cast<BrowserWindow*>(application->GetWindow(kBrowser));
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->Title, "Przeglądarka plików");
        const math::RECTF& r = browser->GetRect();
        EXPECT_EQ((std::vector<float>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<float>{150, 150, 650, 450}));
        BrowserModel& model = browser->GetList()->GetBrowserModel();
        EXPECT_EQ(model.GetPath(), "/");
        EXPECT_FALSE(model.HasParentRow());
        EXPECT_NE(RowOf(model, "tmp"), gui::kNone);
    });
    demo.ChooseFromMenu(6);  // "Przeglądarka plików"
    Then([&] { EXPECT_EQ(application->GetWindow(kBrowser), nullptr); });
    Run();
}

TEST_F(BrowserWindowTest, DoubleClickAndEnterWalkThroughFolders) {
    fs::create_directories(dir.Path() / "a" / "inner");
    fs::create_directory(dir.Path() / "b");
    dir.Write("a/note.txt", "");
    dir.Write("top.txt", "");
    OpenBrowser(dir.Path());
    Then([&] { DoubleClick(RowPoint(0)); });  // a
    Then([&] {
        EXPECT_EQ(Where(), "a");
        EXPECT_EQ(Model().GetSelected(), 0u);
        // Inside "a" the rows are "..", inner, note.txt, so row 2 is the file.
        DoubleClick(RowPoint(2));  // note.txt: a file
    });
    Then([&] {
        EXPECT_EQ(Where(), "a") << "a file is not opened";
        EXPECT_EQ(Model().GetSelected(), 2u);
        // Only three rows exist, so the click hits no row and changes nothing.
        DoubleClick(RowPoint(6));  // below the last row
    });
    Then([&] {
        EXPECT_EQ(Where(), "a");
        Key(platform::VK_HOME);
        Key(platform::VK_RETURN);  // on ".."
    });
    Then([&] {
        EXPECT_EQ(Where(), ".");
        // The root has no ".." row, so "a", the folder left, is row 0.
        EXPECT_EQ(Model().GetSelected(), 0u) << "the folder just left";
        Key(platform::VK_DOWN);
        Key(platform::VK_RETURN);  // b
    });
    Then([&] {
        EXPECT_EQ(Where(), "b");
        DoubleClick(RowPoint(0));  // ".."
    });
    Then([&] {
        EXPECT_EQ(Where(), ".");
        EXPECT_EQ(Model().GetSelected(), 1u);
        Key(platform::VK_UP);
        Key(platform::VK_RETURN);
        // VK_UP selects a; the first Return enters it with ".." selected, the second goes back up.
        Key(platform::VK_RETURN);  // into a, then into its first row: ".." again
    });
    Then([&] { EXPECT_EQ(Where(), "."); });
    CloseBrowser();
    Run();
}

TEST_F(BrowserWindowTest, BackspaceGoesUpUntilTheBottom) {
    fs::create_directories(dir.Path() / "one" / "two");
    OpenBrowser(dir.Path());
    Then([&] { DoubleClick(RowPoint(0)); });
    // Inside "one", row 0 is "..", so "two" is row 1.
    Then([&] { DoubleClick(RowPoint(1)); });
    Then([&] {
        EXPECT_EQ(Where(), "one/two");
        Key(platform::VK_BACK);
    });
    Then([&] {
        EXPECT_EQ(Where(), "one");
        EXPECT_EQ(Model().GetSelected(), 1u);
        Key(platform::VK_BACK);
    });
    Then([&] {
        EXPECT_EQ(Where(), ".");
        EXPECT_EQ(Model().GetSelected(), 0u);
        Key(platform::VK_BACK);  // at the bottom: nothing
    });
    Then([&] {
        EXPECT_EQ(Where(), ".");
        EXPECT_EQ(Model().GetSelected(), 0u);
        // Only "one" is listed, without "..", and Backspace did nothing.
        EXPECT_EQ(Model().GetCount(), 1u);
    });
    CloseBrowser();
    Run();
}

// Forty folders do not fit: the view follows the selection into a folder and back out.
TEST_F(BrowserWindowTest, ViewFollowsTheSelectionAcrossFolders) {
    for (int i = 0; i < 40; ++i) {
        // Zero-padding (d00 to d39) makes the names sort in numeric order, so d39 is the last row,
        // row 39.
        std::string name = (i < 10 ? "d0" : "d") + std::to_string(i);
        fs::create_directory(dir.Path() / name);
        for (int j = 0; j < 30; ++j)
            dir.Write(name + "/f" + std::to_string(100 + j), "");
    }
    float visible = 0;
    OpenBrowser(dir.Path());
    Then([&] {
        visible = window->GetList()->GetItemsRect().Height();
        Click(RowPoint(0));
        Key(platform::VK_END);
    });
    Then([&] {
        // End scrolls to the bottom: 40 rows of 24 pixels less the visible height.
        EXPECT_FLOAT_EQ(Scroll(), 40 * 24 - visible);
        Key(platform::VK_RETURN);  // d39
    });
    Then([&] {
        EXPECT_EQ(Where(), "d39");
        EXPECT_EQ(Scroll(), 0.0f) << "'..' is in view";
        Key(platform::VK_END);
    });
    Then([&] {
        // Inside d39 there are 31 rows: ".." and the 30 files.
        EXPECT_FLOAT_EQ(Scroll(), 31 * 24 - visible);
        Key(platform::VK_BACK);
    });
    Then([&] {
        EXPECT_EQ(Where(), ".");
        EXPECT_EQ(Model().GetSelected(), 39u);
        EXPECT_FLOAT_EQ(Scroll(), 40 * 24 - visible) << "d39 in view";
        fs::remove_all(dir.Path() / "d39");
        // The folder was listed but is gone, so entering it yields a listing of ".." alone.
        Key(platform::VK_RETURN);  // into d39, gone meanwhile
    });
    Then([&] {
        EXPECT_EQ(Model().GetCount(), 1u);
        Key(platform::VK_BACK);
    });
    Then([&] {
        // d39 no longer exists at the root, so nothing is selected and the scroll goes back to 0.
        EXPECT_EQ(Model().GetSelected(), gui::kNone);
        EXPECT_EQ(Scroll(), 0.0f) << "with nothing selected the listing shows from its top";
    });
    CloseBrowser();
    Run();
}

}  // namespace
