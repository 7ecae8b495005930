// Resources from broken files: images that are missing, cut short or not images at all, an
// effect that does not compile, a resource document cut off inside an entry. Each fails with
// its message and position, the entries before it stay, and nothing crashes. Also: loading and
// unloading many textures leaves no device object and no memory behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/Framework/Framework.h"
#include "client/Res_d3d/D3dTexture.h"
#include "client/Res_d3d/Font.h"
#include "client/Res_d3d/Res_d3d.h"
#include "tests/support/ErrorText.h"
#include "tests/support/NullProgram.h"
#include "tests/support/Resources.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count; GCC does not ship the header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

using res::IResource;

class BadResourceInput : public ::testing::Test {
protected:
    // Each test gets a fresh manager with the device resource types, and a program directory with
    // one valid 64×64 PNG plus files derived from it: half of it, its first 20 bytes, text, an
    // empty file, and an effect with none of the stage sections.
    BadResourceInput() {
        res::DestroyManager();
        res::RegisterD3dResourceTypes();
        std::vector<std::uint32_t> pixels;
        for (std::uint32_t i = 0; i < 64 * 64; ++i)
            pixels.push_back(0xFF000000 | (i * 2654435761u >> 8));  // incompressible
        test::WritePng(program.Dir(), "good.png", 64, 64, 0, pixels);
        std::string png = test::TempDir::Read(program.Dir().File("good.png"));
        program.Dir().Write("half.png", png.substr(0, png.size() / 2));
        program.Dir().Write("header-only.png", png.substr(0, 20));
        program.Dir().Write("text.png", "To nie jest obraz, tylko tekst.\n");
        program.Dir().Write("empty.png", "");
        program.Dir().Write("stages.fx", "#version 330 core\nvoid main() {}\n");
    }
    ~BadResourceInput() override { res::DestroyManager(); }
    res::Manager& manager() { return res::GetManager(); }
    platform::null::NullDevice& device() { return *program.Device(); }
    test::NullProgram program;
};

// Loading resources in a frame (a device exists): the broken one fails as it is created.
TEST_F(BadResourceInput, FilesThatCannotBeMadeFailWithTheirNameAndKeepWhatCameBefore) {
    // Every broken file in this table ends with this same device error under its resource's own
    // message.
    const std::string invalidData =
        "(DirectX,-2005529767) D3DXERR_INVALIDDATA (Nieprawidłowe dane)";
    struct Case {
        std::string entry, error;
    };
    const std::vector<Case> cases = {
        {"texture bad LOAD nie-ma.png;",
         "[D3dTexture,#] Nie można wczytać tekstury z pliku: nie-ma.png\n" + invalidData},
        {"texture bad LOAD half.png;",
         "[D3dTexture,#] Nie można wczytać tekstury z pliku: half.png\n" + invalidData},
        {"texture bad LOAD header-only.png;",
         "[D3dTexture,#] Nie można wczytać tekstury z pliku: header-only.png\n" + invalidData},
        {"texture bad LOCK text.png KeyColor=FF00FF;",
         "[D3dTexture,#] Nie można wczytać tekstury z pliku: text.png\n" + invalidData},
        {"texture bad LOAD empty.png;",
         "[D3dTexture,#] Nie można wczytać tekstury z pliku: empty.png\n" + invalidData},
        {"d3dxeffect bad LOAD stages.fx;",
         "[D3dEffect,#] Nie można wczytać efektu: Kod efektu musi zawierać oba etapy: #ifdef "
         "VERTEX i #ifdef FRAGMENT\n" +
             invalidData},
        {"font bad LOAD Font02.fnt text.png;",
         "[Font,#] Nie można wczytać tekstury czcionki z pliku: text.png\n" + invalidData},
    };
    // The descriptor is a real one, so the font case fails only at its texture file.
    program.Dir().Write("Font02.fnt", test::TempDir::Read(VELDMOOR_DATA_DIR "/Font02.fnt"));
    program.Run([&] {
        for (const Case& c : cases) {
            res::DestroyManager();
            res::RegisterD3dResourceTypes();
            // 'before' must load, and 'after' must never be read, because loading stops at the
            // failing entry between them.
            program.Dir().Write("Resources.qen",
                                "texture before LOAD good.png;\n" + c.entry + "\ntexture after;\n");
            try {
                manager().LoadFromFile("Resources.qen");
                ADD_FAILURE() << c.entry;
            } catch (const err::Error& e) {
                // The mode word of the entry decides which of Lock and Load appears in the error.
                std::string lock = c.entry.find("LOCK") != std::string::npos ? "Lock" : "Load";
                EXPECT_EQ(test::RenderWithoutLines(e),
                          "[ResMngr,#] Nie można wczytać zasobów z pliku: Resources.qen\n"
                          "[ResMngr,#] void __thiscall res::IResource::" +
                              lock + "(void)\n" + c.error)
                    << c.entry;
            }
            auto* before = manager().MustGetResourceEx<res::D3dTexture>("before");
            EXPECT_EQ(before->GetState(), IResource::Loaded) << c.entry;
            EXPECT_NE(before->GetTexture(), nullptr);
            EXPECT_EQ(manager().MustGetResource("bad")->GetState(), IResource::Unloaded);
            EXPECT_EQ(manager().GetStats().resourceCount, 2u) << "nothing after the error is read";
            // The one remaining device object is the texture of 'before'; the failed resource
            // holds none.
            EXPECT_EQ(device().LiveObjects(), 1) << c.entry << ": a failure leaves nothing behind";
        }
        res::DestroyManager();
        EXPECT_EQ(device().LiveObjects(), 0);
    });
}

// Numbers at the ends of the 32-bit range in Resources.qen and in a font descriptor. A value
// whose sum or pixel size leaves the range is refused with its field's message, never wrapped
// (the sanitizer stops the test at any overflow); one that is only large is used.
TEST_F(BadResourceInput, NumbersAtTheEndsOfTheIntegerRangeAreRefusedOrUsedNeverWrapped) {
    const std::string common =
        "common lineHeight=10 scaleW=64 scaleH=64\npage id=0 file=\"good.png\"\n";
    const std::string glyph = "char id=63 xoffset=0 yoffset=0 xadvance=1 ";
    const std::string fontFailure =
        "[ResMngr,#] Nie można wczytać zasobów z pliku: Resources.qen\n"
        "[Font,#] Nie można wczytać definicji czcionki z pliku: f.fnt\n"
        "[FontDescriptor,#] Błędna wartość całkowita: ";
    // The d3dxfont size errors read the same apart from the size value, so the message is built
    // from it.
    auto sizeFailure = [](const std::string& size) {
        return "[ResMngr,#] Nie można wczytać zasobów z pliku: Resources.qen\n"
               "[ResMngr,#] void __thiscall res::IResource::Load(void)\n"
               "[D3dFont,#] Nie można utworzyć czcionki. Nazwa=Liberation Sans, Rozmiar=" +
               size + "\n(DirectX,-2005530516) D3DERR_INVALIDCALL";
    };
    struct Case {
        std::string entry, descriptor, error;  // error: the start of the rendered stack
    };
    const std::vector<Case> cases = {
        {"d3dxfont f LOAD \"Liberation Sans\" 2147483647;", "", sizeFailure("2147483647")},
        {"d3dxfont f LOAD \"Liberation Sans\" -2147483648;", "", sizeFailure("-2147483648")},
        {"font f f.fnt;", common + glyph + "x=2147483647 y=0 width=2147483647 height=1\n",
         fontFailure + "2147483647"},
        {"font f f.fnt;", common + glyph + "x=0 y=2147483647 width=1 height=2147483647\n",
         fontFailure + "2147483647"},
        {"font f f.fnt;", common + glyph + "x=-2147483648 y=0 width=-1 height=1\n",
         fontFailure + "-1"},
        // Large alone, nothing summed in integers: a glyph far outside its texture is drawn.
        {"font f LOAD f.fnt;",
         common + "char id=63 x=2147483647 y=2147483647 width=0 height=0 xoffset=2147483647 "
                  "yoffset=2147483647 xadvance=2147483647\n",
         ""},
    };
    program.Run([&] {
        for (const Case& c : cases) {
            res::DestroyManager();
            res::RegisterD3dResourceTypes();
            program.Dir().Write("f.fnt", c.descriptor);
            program.Dir().Write("Resources.qen", c.entry + "\n");
            try {
                manager().LoadFromFile("Resources.qen");
                EXPECT_EQ(c.error, "") << c.entry << "\n" << c.descriptor;
            } catch (const err::Error& e) {
                std::string text = test::RenderWithoutLines(e);
                EXPECT_FALSE(c.error.empty()) << text;
                EXPECT_EQ(text.substr(0, c.error.size()), c.error) << c.entry << "\n"
                                                                   << c.descriptor;
            }
        }
        // Only the last case's font is still present here, since the loop destroys the manager at
        // the start of each case. Three glyphs advance 2147483647 each, about 6.44e9 in total,
        // hence the width above 1e9.
        if (auto* font = dynamic_cast<res::Font*>(manager().MustGetResource("f"))) {
            res::TextExtent extent = font->MeasureText("???", 3, 600, res::TEXT_LEFT, 800);
            EXPECT_GT(extent.width, 1e9f);
        }
        res::DestroyManager();
    });
}

// "char # row # col #" of the offset `at` in `text`, as the reader reports positions.
std::string Position(const std::string& text, std::size_t at) {
    // Finds the start of the line that holds at. For "ab\ncd" with at = 4: the newline at 2 puts
    // the line start at 3, one newline before at makes row 2, col = 4 − 3 + 1 = 2, giving "char 4
    // row 2 col 2".
    std::size_t lineStart = at == 0 ? 0 : text.rfind('\n', at - 1);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    auto rows = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1;
    return "char " + std::to_string(at) + " row " + std::to_string(rows) + " col " +
           std::to_string(at - lineStart + 1);
}

TEST_F(BadResourceInput, ADocumentCutOffInsideAnEntryKeepsTheEntriesBeforeIt) {
    const std::string head =
        "{/ Zasoby /}\n"
        "texture GuiTexture LOAD good.png;\n"
        "d3dxfont SystemFont \"Liberation Sans\" 12 bold;\n";
    struct Case {
        std::string tail, error;
        std::string at = {};  // the error stands where this begins; empty: at the end
    };
    const std::vector<Case> cases = {
        {"texture", "(QEN2,3) Oczekiwany element."},
        {"texture Cursors ", "(QEN2,3) Oczekiwany element."},
        {"texture Cursors LOCK", "(QEN2,3) Oczekiwany element."},
        {"texture Cursors good.png", "(QEN2,3) Oczekiwany atrybut"},
        // A name with '=' and no value is no attribute.
        {"texture Cursors good.png KeyColor=", "(QEN2,3) Oczekiwany atrybut", "KeyColor"},
        {"texture Cursors good.png KeyColor=FF00FF", "(QEN2,3) Oczekiwany separator srednik ';'."},
        {"d3dxfont Mono \"Liberation Mo", "(QEN2,0) Niespodziewany koniec dokumentu"},
        {"d3dxfont Mono \"Liberation Mono\" 1", "(QEN2,3) Oczekiwany element."},
        {"d3dxeffect Plain PlainColor2d.fx", "(QEN2,3) Oczekiwany separator srednik ';'."},
        {"font Font02 {/ niedokończony komentarz", "(QEN2,0) Niespodziewany koniec dokumentu"},
    };
    for (const Case& c : cases) {
        res::DestroyManager();
        res::RegisterD3dResourceTypes();
        std::string document = head + c.tail;
        program.Dir().Write("Resources.qen", document);
        // rfind finds the last match of the marker, which is the one in the tail rather than any
        // earlier one in the head.
        std::size_t at = c.at.empty() ? document.size() : document.rfind(c.at);
        // The error code, such as "(QEN2,3) ", with its trailing space, goes before the position;
        // the rest of the expected text goes after it.
        std::string code = c.error.substr(0, c.error.find(' ') + 1);
        try {
            manager().LoadFromFile("Resources.qen");
            ADD_FAILURE() << c.tail;
        } catch (const err::Error& e) {
            EXPECT_EQ(test::RenderWithoutLines(e),
                      "[ResMngr,#] Nie można wczytać zasobów z pliku: Resources.qen\n"
                      "[ResMngr,#] Błąd QEN2\n" +
                          code + Position(document, at) + ": " + c.error.substr(code.size()))
                << c.tail;
        }
        // The two head entries survive every cut. GuiTexture has LOAD and must be Loaded;
        // SystemFont has no mode word, so only its presence is checked.
        EXPECT_EQ(manager().GetStats().resourceCount, 2u) << c.tail;
        EXPECT_EQ(manager().MustGetResource("GuiTexture")->GetState(), IResource::Loaded);
        EXPECT_NE(manager().MustGetResource("SystemFont"), nullptr);
    }
}

// Bytes the allocator hands out now (the sanitizer's count in a sanitized build).
std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    // glibc's count of bytes in allocated blocks.
    return mallinfo2().uordblks;
#endif
}

TEST_F(BadResourceInput, AThousandTexturesLoadedAndUnloadedLeaveNothingBehind) {
    std::string document;
    for (int i = 0; i < 1000; ++i)
        document += "texture t" + std::to_string(i) + " good.png;\n";
    manager().LoadFromString(document);
    std::vector<IResource*> textures;
    for (int i = 0; i < 1000; ++i)
        textures.push_back(manager().MustGetResource("t" + std::to_string(i)));
    auto cycle = [&] {
        for (IResource* t : textures) {
            t->Load();
            EXPECT_NE(static_cast<res::D3dTexture*>(t)->GetTexture(), nullptr);
        }
        // Loaded textures place their pictures on shared atlas pages, so the device holds one
        // object for each page, not one for each of the thousand textures.
        EXPECT_EQ(device().LiveObjects(), static_cast<int>(res::GetTextureAtlas().PageCount()))
            << "the pictures share the atlas's pages";
        EXPECT_EQ(manager().GetStats().loadedCount, 1000u);
        for (IResource* t : textures)
            t->Unload();
        EXPECT_EQ(device().LiveObjects(), 0);
        // Unloading every texture frees every page, and with them every device object.
        EXPECT_EQ(res::GetTextureAtlas().PageCount(), 0u);
        EXPECT_EQ(manager().GetStats().loadedCount, 0u);
    };
    program.Run([&] {
        // The heap is measured only after this warm-up round. Two more rounds must then bring it
        // back to exactly the same count.
        cycle();  // the first round may grow containers that then stay
        std::size_t before = HeapInUse();
        cycle();
        cycle();
        EXPECT_EQ(HeapInUse(), before) << "each round gives back all it took";
    });
}

}  // namespace
