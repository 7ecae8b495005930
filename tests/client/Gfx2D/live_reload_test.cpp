// Live reloading on the null device, in a temporary data folder: each kind of file changed in
// place and by rename is read again once after the quiet period, in place (the pointers the
// program holds stay valid); broken files keep the last good version and log the error; a
// removed file is kept until it is put back; a burst of saves is one reload; nothing leaks.
#include "client/ResMngr/LiveReload.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>

#include "Common/Cp1250.h"
#include "Common/Logger.h"
#include "client/Framework/Framework.h"
#include "client/Gfx2D/Sprite.h"
#include "client/Res_d3d/D3dEffect.h"
#include "client/Res_d3d/D3dTexture.h"
#include "client/Res_d3d/Font.h"
#include "client/Res_d3d/Res_d3d.h"
#include "tests/support/NullProgram.h"
#include "tests/support/Resources.h"

namespace {

namespace fs = std::filesystem;
namespace gpu = platform::gpu;

// Colours as 32-bit values in the same form FirstPixel returns, so Look prints kRed as ffff0000,
// kGreen as ff00ff00 and kBlue as ff0000ff.
constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;
// The starting sprite document: one sprite GUI whose matrix starts with 2, which Look reports as
// "columns 2"; the sprite cases below raise that first number to 3 and then 4.
const char* const kSprites = "GUI { effect Sprite2d texture GuiTexture matrix { 2 2 2 } }\n";

// The top-left pixel of a picture at `r` in `texture`.
std::uint32_t FirstPixel(gpu::ITexture* texture, const res::UvRect& r) {
    // The level-0 description gives the texture's full size in pixels, needed to turn the
    // picture's UV corner into a pixel position.
    gpu::SurfaceDesc desc;
    texture->GetLevelDesc(0, desc);
    gpu::LockedRect locked;
    texture->LockRect(0, locked, gpu::D3DLOCK_READONLY);
    // u0 and v0 are fractions of the whole texture, so multiplying by its size and rounding gives
    // the pixel column and row; for example, u0 = 0.25 on a 512-wide texture gives column 128.
    const auto x = static_cast<std::size_t>(std::lround(r.u0 * desc.width));
    const auto y = static_cast<std::size_t>(std::lround(r.v0 * desc.height));
    // pitch counts bytes per row, so pitch / 4 is the number of 32-bit pixels per row, and row y
    // starts y * (pitch / 4) pixels in.
    std::uint32_t pixel =
        static_cast<const std::uint32_t*>(locked.bits)[y * (locked.pitch / 4) + x];
    // The pixel has already been copied out, so the lock is released before returning.
    texture->UnlockRect(0);
    return pixel;
}

// Uses the resource's own texture and UV rectangle, so the pixel read is where this picture starts
// even if it shares a larger texture.
std::uint32_t FirstPixel(const res::D3dTexture& texture) {
    return FirstPixel(texture.GetTexture(), texture.GetUvRect());
}

// Saves as editors do: the whole file under a temporary name, renamed over the old one.
void SaveByRename(const test::TempDir& dir, const std::string& name, const std::string& bytes) {
    // The .swp file is complete before the rename, so the watched name goes straight from the old
    // content to the new one and never holds a half-written file.
    dir.Write(name + ".swp", bytes);
    fs::rename(dir.File(name + ".swp"), dir.File(name));
}

// Each test gets a temporary data folder, fresh resource and sprite singletons, a log file, and a
// LiveReload with a 0.5 quiet period driven only by the fixture's clock t.
class LiveReloading : public ::testing::Test {
protected:
    LiveReloading() {
        // Both singletons are torn down first, so no manager or sprite repository state from an
        // earlier test carries into this one.
        gfx2d::DestroySpriteRepository();
        res::DestroyManager();
        res::RegisterD3dResourceTypes();
        logger::CreateLogger();
        // Log.txt is where reload errors land; LogText reads it back for the error-stack checks.
        log_ = std::make_unique<logger::TextFileLog>("Log.txt", "");
        logger::GetLogger()->Register(log_.get(), 0xFFFFFFFF);
        test::TempDir& dir = program.Dir();
        // A 4x4 all-red picture, so Look's first field starts as ffff0000.
        test::WritePng(dir, "GUI.png", 4, 4, kRed);
        // The font descriptor and its page are copied into the temporary folder so the tests can
        // rewrite them without touching the shared data files.
        dir.Write("Font02.fnt", test::TempDir::Read(VELDMOOR_DATA_DIR "/Font02.fnt"));
        fs::copy_file(VELDMOOR_DATA_DIR "/Font02.png", dir.File("Font02.png"));
        // The resource document holds the effects that WriteEffects puts in the folder, plus the
        // GUI texture and the font that Look reads.
        dir.Write("Resources.qen", test::WriteEffects(dir) +
                                       "texture GuiTexture LOCK GUI.png;\n"
                                       "font Font02 LOCK Font02.fnt;\n");
        dir.Write("Sprites.qen", kSprites);
        // The sprite document is not a resource, so it is registered as its own document; its
        // callback reads the whole file again into the existing repository, which is why the GUI
        // sprite pointer can be compared after reloads.
        reload.AddDocument("./Sprites.qen", res::LiveReload::kAfterResources,
                           [] { gfx2d::GetSpriteRepository().ReloadFromFile("Sprites.qen"); });
    }
    // DeleteLogger runs in the body, before the member log_ is destroyed, so the logger is gone
    // before the log it was given is freed.
    ~LiveReloading() override {
        gfx2d::DestroySpriteRepository();
        res::DestroyManager();
        logger::DeleteLogger();
    }

    // Start-up as the program does it, inside the first frame.
    void Load() {
        // Must be called from inside program.Run, where the device exists.
        res::GetManager().LoadFromFile("Resources.qen");
        gfx2d::GetSpriteRepository().LoadFromFile("Sprites.qen");
        // These raw pointers are kept for the whole test; reloads have to update these same
        // objects, so Look and the pointer comparisons read the new content through them.
        texture = res::GetManager().MustGetResourceEx<res::D3dTexture>("GuiTexture");
        font = res::GetManager().MustGetResourceEx<res::Font>("Font02");
        effect = res::GetManager().MustGetResourceEx<res::D3dEffect>("Sprite2d");
        effect->Lock();
        sprite = gfx2d::GetSpriteRepository().MustGetSprite("GUI");
        // t is still 0 here, so the quiet period of every later change is measured from the clock
        // Settle advances.
        reload.OnFrame(t);  // starts watching
        Look();             // the first use makes the textures
        // The baseline device object count is taken after Look has created the textures; every
        // later check compares against it, so a reload that leaks or duplicates an object is
        // caught.
        liveObjects = program.Device()->LiveObjects();
    }
    // What a reload must change or keep: the texture's first pixel, the sprite's columns, the
    // width of 'A', the font page's width, the effect object.
    std::string Look() const {
        // The page rectangle's width times the page texture's width gives the page width in
        // pixels, which is 512 at start and 8 after the font-page case writes an 8x8 picture.
        gpu::SurfaceDesc page;
        font->GetTexture()->GetLevelDesc(0, page);
        const res::UvRect pageRect = font->GetPageRect();
        std::stringstream out;
        // At start this gives "ffff0000 columns 2 A 19 page 512"; the advance is multiplied by 30
        // and rounded, which is how the descriptor's xadvance=19 shows as 19 and, after the edit,
        // 40 as 40.
        out << std::hex << FirstPixel(*texture) << std::dec << " columns " << sprite->columns
            << " A " << std::lround(font->GetMetrics().glyphs['A'].advance * 30) << " page "
            << std::lround((pageRect.u1 - pageRect.u0) * static_cast<float>(page.width));
        return out.str();
    }
    // The frames of the program: one that sees the change, then one after the quiet period.
    // Returns the reloads that the second frame made; the first may make none.
    unsigned Settle() {
        // The first frame must notice the change but not act on it, because t has not moved and
        // the 0.5 quiet period has not passed.
        unsigned before = reload.GetReloadCount();
        reload.OnFrame(t);
        EXPECT_EQ(reload.GetReloadCount(), before) << "read before the file was quiet";
        // A 1-second step is longer than the quiet period, so the second frame reloads; the step
        // after it keeps the next Settle's frames apart from these.
        t += 1;
        reload.OnFrame(t);
        t += 1;
        // Only reloads made during this call are counted, so a second Settle with no change
        // returning 0 shows that a change is read once.
        return reload.GetReloadCount() - before;
    }
    // Each failed file is followed by one space, e.g. "GUI.png "; the result is empty when nothing
    // failed, and the tests compare against these exact strings.
    std::string Failures() const {
        std::string out;
        for (const auto& [file, error] : reload.GetFailures())
            out += file + " ";
        return out;
    }
    // Log.txt in cp1250 with LF line ends, the line numbers of error positions turned into '#'.
    std::string LogText() const {
        std::string text = base::Utf8ToCp1250(test::TempDir::Read("Log.txt"));
        text = std::regex_replace(text, std::regex("\r\n"), "\n");
        // A position such as [D3dTexture,123] becomes [D3dTexture,#], so the expected error stacks
        // do not depend on the line numbers of the code that logs them.
        return std::regex_replace(text, std::regex(R"(\[(\w+),\d+\])"), "[$1,#]");
    }

    test::NullProgram program;
    std::unique_ptr<logger::TextFileLog> log_;
    res::LiveReload reload{0.5};
    // The test clock moves only where a test advances it, so quiet periods never depend on real
    // time.
    double t = 0;
    res::D3dTexture* texture = nullptr;
    res::Font* font = nullptr;
    res::D3dEffect* effect = nullptr;
    gfx2d::Sprite* sprite = nullptr;
    // The device object count after Load, used as the baseline for leak checks.
    int liveObjects = 0;
};

TEST_F(LiveReloading, EachKindOfFileChangedInPlaceOrByRenameIsReadAgainOnce) {
    std::string fnt = test::TempDir::Read(VELDMOOR_DATA_DIR "/Font02.fnt");
    std::string wideA = fnt;
    // Searching from "char id=65 " (the code of 'A') means only A's advance changes; the trailing
    // space keeps the search from matching longer ids that begin with 65.
    std::size_t a = wideA.find("char id=65 ");
    // 11 is the length of "xadvance=19", so exactly that token is replaced.
    wideA.replace(wideA.find("xadvance=19", a), 11, "xadvance=40");
    // The cases run in order and each expected look carries earlier changes forward; for example,
    // the blue pixel and "columns 4" remain in the font cases.
    struct Case {
        const char* what;
        std::function<void(test::TempDir&)> act;
        const char* look;
    } cases[] = {
        {"picture written in place", [](auto& d) { test::WritePng(d, "GUI.png", 4, 4, kGreen); },
         "ff00ff00 columns 2 A 19 page 512"},
        {"picture replaced by a rename",
         [](auto& d) {
             // Written under another name first, so GUI.png is only ever replaced by a rename.
             test::WritePng(d, "new.png", 4, 4, kBlue);
             fs::rename(d.File("new.png"), d.File("GUI.png"));
         },
         "ff0000ff columns 2 A 19 page 512"},
        {"sprites written in place",
         [](auto& d) {
             d.Write("Sprites.qen", "GUI { effect Sprite2d texture GuiTexture matrix { 3 2 2 } }");
         },
         "ff0000ff columns 3 A 19 page 512"},
        {"sprites replaced by a rename",
         [](auto& d) {
             SaveByRename(d, "Sprites.qen",
                          "GUI { effect Sprite2d texture GuiTexture matrix { 4 2 2 } }");
         },
         "ff0000ff columns 4 A 19 page 512"},
        {"font descriptor", [&](auto& d) { SaveByRename(d, "Font02.fnt", wideA); },
         "ff0000ff columns 4 A 40 page 512"},
        {"font page", [](auto& d) { test::WritePng(d, "Font02.png", 8, 8, kRed); },
         "ff0000ff columns 4 A 40 page 8"},
    };
    program.Run([&] {
        Load();
        // ASSERT stops the body if the start-up look is wrong, since every case's expected look
        // builds on it.
        ASSERT_EQ(Look(), "ffff0000 columns 2 A 19 page 512");
        for (const Case& c : cases) {
            c.act(program.Dir());
            // Exactly one reload per change, whether the file was written in place or renamed
            // over.
            EXPECT_EQ(Settle(), 1u) << c.what;
            EXPECT_EQ(Look(), c.look) << c.what;
            EXPECT_EQ(Settle(), 0u) << c.what << ": read twice";
            // Object counts staying level means each reload released the objects it replaced.
            EXPECT_EQ(program.Device()->LiveObjects(), liveObjects)
                << c.what << ": old objects left";
        }
        // The repository was reloaded in place, so the sprite the program holds is the same
        // object.
        EXPECT_EQ(sprite, gfx2d::GetSpriteRepository().MustGetSprite("GUI")) << "same sprite";
        EXPECT_EQ(Failures(), "") << LogText();

        // An effect is compiled again; its users keep the resource.
        gpu::IEffect* before = effect->GetEffect();
        // Appending a newline changes the file without changing the code, so the compile succeeds
        // and must yield a new effect object inside the same resource.
        SaveByRename(program.Dir(), "Sprite2d.fx", test::TempDir::Read("Sprite2d.fx") + "\n");
        EXPECT_EQ(Settle(), 1u);
        EXPECT_NE(effect->GetEffect(), before);
        // The count is unchanged although a new effect object exists, so the old one was released.
        EXPECT_EQ(program.Device()->LiveObjects(), liveObjects);

        gfx2d::DestroySpriteRepository();
        res::DestroyManager();
        // Once both singletons are destroyed, no device object may remain, including those created
        // by reloads.
        EXPECT_EQ(program.Device()->LiveObjects(), 0) << "nothing left behind";
    });
}

// A broken file never costs the last good version: the error stack goes to the log, the file
// is listed as failed, and a good save clears it.
TEST_F(LiveReloading, BrokenFilesKeepTheLastGoodVersionAndLogTheError) {
    struct Case {
        const char* file;
        std::function<void(test::TempDir&)> breakIt;
        const char* logged;  // the error stack as the log has it, without the line numbers
    } cases[] = {
        {"GUI.png",
         [](auto& d) { d.Write("GUI.png", test::TempDir::Read("GUI.png").substr(0, 40)); },
         "Błąd przeładowania pliku: GUI.png\n"
         "  [LiveReload,#] Nie można przeładować: GuiTexture (zostaje poprzednia wersja)\n"
         "  [D3dTexture,#] Nie można wczytać tekstury z pliku: GUI.png\n"
         "  (DirectX,-2005529767) D3DXERR_INVALIDDATA"},
        {"Sprites.qen",
         [](auto& d) {
             // The document ends inside the matrix with "x" where a number belongs, which the
             // parser reports as a bad element width.
             d.Write("Sprites.qen", "GUI {\n effect Sprite2d texture GuiTexture\n matrix { 3 x");
         },
         "Błąd przeładowania pliku: Sprites.qen\n"
         "  [LiveReload,#] Nie można przeładować: Sprites.qen (zostaje poprzednia wersja)\n"
         "  [SpriteRepository,#] Nie można wczytać spritów z pliku: Sprites.qen\n"
         "  [SpriteRepository,#] Błąd QEN2\n"
         "  (QEN2,3) char 55 row 3 col 14: Błędna szerokość elementu\n"},
        {"Font02.fnt",
         [](auto& d) {
             std::string fnt = test::TempDir::Read("Font02.fnt");
             // 10 is the length of "Font02.png", so the descriptor now names a page file that does
             // not exist.
             fnt.replace(fnt.find("Font02.png"), 10, "Missing.png");
             SaveByRename(d, "Font02.fnt", fnt);
         },
         "Błąd przeładowania pliku: Font02.fnt\n"
         "  [LiveReload,#] Nie można przeładować: Font02 (zostaje poprzednia wersja)\n"
         "  [Font,#] Nie można wczytać tekstury czcionki z pliku: Missing.png\n"},
        {"Sprite2d.fx", [](auto& d) { d.Write("Sprite2d.fx", "void main() {}\n"); },
         "Błąd przeładowania pliku: Sprite2d.fx\n"
         "  [LiveReload,#] Nie można przeładować: Sprite2d (zostaje poprzednia wersja)\n"
         "  [D3dEffect,#] Nie można wczytać efektu: Kod efektu musi zawierać oba etapy"},
    };
    program.Run([&] {
        Load();
        // Look and the effect object are captured once; every case must leave both unchanged, both
        // while broken and after the original bytes are saved back.
        const std::string look = Look();
        gpu::IEffect* effectObject = effect->GetEffect();
        for (const Case& c : cases) {
            // The good bytes are read before breaking the file so they can be restored afterwards.
            std::string good = test::TempDir::Read(c.file);
            c.breakIt(program.Dir());
            // A failed attempt still counts as one reload.
            EXPECT_EQ(Settle(), 1u) << c.file;
            EXPECT_EQ(Look(), look) << c.file << ": the old version stays";
            EXPECT_EQ(effect->GetEffect(), effectObject) << c.file;
            EXPECT_EQ(Failures(), std::string(c.file) + " ");
            // find is used because the log accumulates the stacks of all earlier cases.
            EXPECT_NE(LogText().find(c.logged), std::string::npos) << LogText();
            EXPECT_EQ(program.Device()->LiveObjects(), liveObjects) << c.file;

            // Saving the good version back clears the failure; the look stays the same because
            // these are the starting bytes.
            SaveByRename(program.Dir(), c.file, good);
            EXPECT_EQ(Settle(), 1u) << c.file;
            EXPECT_EQ(Failures(), "") << c.file << ": fixed";
            EXPECT_EQ(Look(), look) << c.file;
        }
        gfx2d::DestroySpriteRepository();
        res::DestroyManager();
        EXPECT_EQ(program.Device()->LiveObjects(), 0) << "nothing left behind";
    });
}

TEST_F(LiveReloading, ARemovedFileIsKeptUntilItIsPutBack) {
    program.Run([&] {
        Load();
        // A removed file counts as one reload attempt and is listed as failed, while the texture
        // keeps its red content.
        fs::remove("GUI.png");
        EXPECT_EQ(Settle(), 1u);
        EXPECT_EQ(Failures(), "GUI.png ");
        EXPECT_EQ(Look(), "ffff0000 columns 2 A 19 page 512");
        EXPECT_NE(LogText().find("Plik usunięty, zostaje jego ostatnia wersja: GUI.png"),
                  std::string::npos);

        // Putting the file back clears the failure and loads the new green content.
        test::WritePng(program.Dir(), "GUI.png", 4, 4, kGreen);
        EXPECT_EQ(Settle(), 1u);
        EXPECT_EQ(Failures(), "");
        EXPECT_EQ(Look(), "ff00ff00 columns 2 A 19 page 512");

        // Gone and back within the quiet period is a plain change.
        fs::remove("GUI.png");
        // The removal and the new write both happen before Settle's first frame, so the watcher
        // sees only a changed file.
        test::WritePng(program.Dir(), "GUI.png", 4, 4, kBlue);
        EXPECT_EQ(Settle(), 1u);
        EXPECT_EQ(Failures(), "");
        EXPECT_EQ(Look(), "ff0000ff columns 2 A 19 page 512");

        // Files nobody reads come and go unnoticed.
        program.Dir().Write("notes.txt", "x");
        fs::remove("notes.txt");
        program.Dir().Write("other.txt", "x");
        EXPECT_EQ(Settle(), 0u);
        fs::remove("other.txt");
        EXPECT_EQ(Settle(), 0u);
        EXPECT_EQ(Failures(), "");
    });
}

TEST_F(LiveReloading, AThousandQuickSavesAreAHandfulOfReloads) {
    program.Run([&] {
        Load();
        // Each save restarts the quiet period and frames come every 0.004, far less than 0.5, so
        // no frame in the loop reloads.
        for (int i = 0; i < 1000; ++i) {
            // The column count cycles 1 to 7; the last save, i = 999, writes 999 % 7 + 1 = 6.
            std::string columns = std::to_string(i % 7 + 1);
            SaveByRename(
                program.Dir(), "Sprites.qen",
                "GUI { effect Sprite2d texture GuiTexture matrix { " + columns + " 2 2 } }");
            t += 0.004;  // a frame every 4 ms
            reload.OnFrame(t);
        }
        EXPECT_LE(reload.GetReloadCount(), 0u) << "saves 4 ms apart are never quiet";
        // After 1 second of quiet, a single frame reloads once and reads only the last save.
        t += 1;
        reload.OnFrame(t);
        EXPECT_EQ(reload.GetReloadCount(), 1u);
        EXPECT_EQ(sprite->columns, 999u % 7 + 1) << "the last save";
        EXPECT_EQ(program.Device()->LiveObjects(), liveObjects);
    });
}

// The resource document: new entries appear, a changed entry's resource takes its new
// parameters in place; a changed kind or a syntax error changes nothing.
TEST_F(LiveReloading, TheResourceDocumentAddsNewEntriesAndReplacesChangedOnes) {
    // Only this test watches the resource document itself; its callback reads it again through
    // ReloadResourceDocument.
    reload.AddDocument("Resources.qen", res::LiveReload::kBeforeResources,
                       [] { res::ReloadResourceDocument("Resources.qen"); });
    program.Run([&] {
        Load();
        const std::string good = test::TempDir::Read("Resources.qen");
        std::string changed = good;
        // 7 is the length of "GUI.png", so GuiTexture is pointed at the green GUI2.png, and a new
        // Extra entry is added.
        changed.replace(changed.find("GUI.png"), 7, "GUI2.png");
        changed += "texture Extra LOAD extra.png;\n";
        test::WritePng(program.Dir(), "GUI2.png", 4, 4, kGreen);
        test::WritePng(program.Dir(), "extra.png", 2, 2, kBlue);
        // The new pictures are not yet named by any watched file, so writing them reloads nothing.
        EXPECT_EQ(Settle(), 0u) << "files nobody reads yet";
        SaveByRename(program.Dir(), "Resources.qen", changed);
        EXPECT_EQ(Settle(), 1u);
        EXPECT_EQ(Failures(), "") << LogText();
        // The changed entry keeps its resource object, so the pointer taken at Load stays valid.
        EXPECT_EQ(res::GetManager().MustGetResourceEx<res::D3dTexture>("GuiTexture"), texture);
        EXPECT_EQ(texture->GetFileName(), "GUI2.png");
        EXPECT_EQ(Look(), "ff00ff00 columns 2 A 19 page 512");
        auto* extra = res::GetManager().MustGetResourceEx<res::D3dTexture>("Extra");
        // The new entry is loaded during the reload, not left for later.
        EXPECT_EQ(extra->GetState(), res::IResource::Loaded);
        EXPECT_EQ(FirstPixel(*extra), kBlue);

        // The new texture's file is watched from now on.
        Settle();
        test::WritePng(program.Dir(), "extra.png", 2, 2, kRed);
        EXPECT_EQ(Settle(), 1u);
        EXPECT_EQ(FirstPixel(*extra), kRed);

        struct Case {
            const char* document;
            const char* logged;
        } cases[] = {
            {"d3dxeffect GuiTexture GUI.png;\n",
             "  [LiveReload,#] Nie można zmienić rodzaju zasobu: GuiTexture\n"},
            {"texture GuiTexture GUI.png KeyColor=nic;\n",
             "  (QEN2,3) char 41 row 2 col 1: Błędny kolor kluczowy: nic\n"},
        };
        for (const Case& c : cases) {
            SaveByRename(program.Dir(), "Resources.qen", c.document);
            EXPECT_EQ(Settle(), 1u);
            EXPECT_EQ(Failures(), "Resources.qen ");
            EXPECT_NE(LogText().find(c.logged), std::string::npos) << LogText();
            EXPECT_EQ(texture->GetFileName(), "GUI2.png") << c.document;
            EXPECT_EQ(Look(), "ff00ff00 columns 2 A 19 page 512");
        }
        // The good document points GuiTexture back at GUI.png; the resource count still includes
        // Extra, although the good document no longer lists it.
        SaveByRename(program.Dir(), "Resources.qen", good);
        EXPECT_EQ(Settle(), 1u);
        EXPECT_EQ(Failures(), "");
        EXPECT_EQ(Look(), "ffff0000 columns 2 A 19 page 512") << "back to GUI.png";
        EXPECT_EQ(res::GetManager().GetStats().resourceCount, 6u) << "Extra stays";
        gfx2d::DestroySpriteRepository();
        res::DestroyManager();
        EXPECT_EQ(program.Device()->LiveObjects(), 0);
    });
}

}  // namespace
