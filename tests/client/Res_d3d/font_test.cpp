// The bitmap font: the descriptor reader, the glyph table, line breaking and measuring, and
// drawing through the shared buffers on the null device.
#include <cmath>

#include <gtest/gtest.h>

#include "client/Framework/Framework.h"
#include "client/Res_d3d/Font.h"
#include "client/Res_d3d/FontMetrics.h"
#include "client/Res_d3d/Res_d3d.h"
#include "tests/support/ErrorText.h"
#include "tests/support/NullProgram.h"
#include "tests/support/Resources.h"

namespace {

using namespace res;

// Line height 10: '?' and 'a' advance 5 (half a line), 'W' 10, ' ' 3, '-' 4.
const std::string kDescriptor =
    "info face=\"Test\" size=10 bold=0 padding=0,0,0,0 spacing=1,1 charset=\"\"\n"
    "common lineHeight=10 base=8 scaleW=100 scaleH=50 pages=1 packed=0\n"
    "page id=0 file=\"glyphs.png\"\n"
    "chars count=5\n"
    "char id=63 x=0 y=0 width=4 height=8 xoffset=0 yoffset=1 xadvance=5 page=0 chnl=15\n"
    "char id=97 x=10 y=0 width=4 height=6 xoffset=1 yoffset=3 xadvance=5 page=0 chnl=15\r\n"
    "char id=87 x=20 y=0 width=9 height=8 xoffset=0 yoffset=1 xadvance=10 page=0 chnl=15\r"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=3 page=0 chnl=15\n"
    "char id=45 x=40 y=10 width=6 height=2 xoffset=0 yoffset=5 xadvance=4 page=0 chnl=15\n"
    "kerning first=97 second=87 amount=-1\n";

FontMetrics Parse(const std::string& text, std::string* texture = nullptr) {
    FontMetrics metrics;
    std::string file;
    ParseFontDescriptor(text, "fonts/t.fnt", metrics, file);
    if (texture) *texture = file;
    return metrics;
}

TEST(FontDescriptor, ReadsTheGlyphTable) {
    std::string texture;
    FontMetrics m = Parse(kDescriptor, &texture);
    EXPECT_EQ(texture, "fonts/glyphs.png");
    const Glyph& a = m.glyphs['a'];
    EXPECT_FLOAT_EQ(a.uMin, 9.5f / 100);
    EXPECT_FLOAT_EQ(a.vMin, -0.5f / 50);
    EXPECT_FLOAT_EQ(a.uMax, 14.5f / 100);
    EXPECT_FLOAT_EQ(a.vMax, 6.5f / 50);
    EXPECT_FLOAT_EQ(a.advance, 0.5f);
    EXPECT_FLOAT_EQ(a.xoffset, 0.1f);
    EXPECT_FLOAT_EQ(a.yoffset, 0.3f);
    EXPECT_FLOAT_EQ(a.height, 0.6f);
    // Bytes without a glyph draw as '?'.
    EXPECT_EQ(m.glyphs[0xB9].uMin, m.glyphs['?'].uMin);
    EXPECT_EQ(m.glyphs[0].advance, m.glyphs['?'].advance);
    // Decoration lines use the middle of the '-' glyph, a texel in from every side.
    EXPECT_FLOAT_EQ(m.lineCoords[0], 40.5f / 100);
    EXPECT_FLOAT_EQ(m.lineCoords[1], 10.5f / 50);
    EXPECT_FLOAT_EQ(m.lineCoords[2], 45.5f / 100);
    EXPECT_FLOAT_EQ(m.lineCoords[3], 11.5f / 50);
}

TEST(FontDescriptor, Errors) {
    const std::string common = "common lineHeight=10 scaleW=64 scaleH=64\n";
    const std::string question =
        "char id=63 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n";
    struct Case {
        std::string text, error;
    };
    const std::vector<Case> cases = {
        {common, "Nie ma znaku '?'"},
        {common + "page id=1 file=\"x.png\"\n" + question,
         "Czcionki używające więcej niż jednej tekstury nie są obsługiwane."},
        {common + "page id=0 file=\"x.png\n" + question,
         "Nieoczekiwany koniec wiersza wewnątrz łańcucha"},
        {common + "info face=\"x", "Nieoczekiwany koniec pliku wewnątrz łańcucha"},
        {common + "char id=63 x=@\n", "Nieznany symbol: @"},
        {common + "char id=63 x=99999999999\n", "Błędna wartość całkowita: 99999999999"},
        {common + "char id=256 x=0\n", "Błędny id"},
        {common + "char id=63 colour=3\n", "Błąd składni"},
        {common + "char id=63 x 3\n", "Błąd składni"},
        {question + common, "Błąd składni"},  // a char before the sizes it is measured in
        {"common lineHeight=0 scaleW=64 scaleH=64\n", "Błędna wartość całkowita: 0"},
    };
    for (const Case& c : cases) {
        try {
            Parse(c.text);
            ADD_FAILURE() << c.text;
        } catch (const err::Error& e) {
            EXPECT_EQ(test::RenderWithoutLines(e), "[FontDescriptor,#] " + c.error) << c.text;
        }
    }
    // A repeated id overwrites; a texture named in the document is kept.
    FontMetrics m;
    std::string texture = "given.png";
    ParseFontDescriptor(common + question +
                            "char id=63 x=0 y=0 width=1 height=1 xadvance=7\n"
                            "page id=0 file=\"x.png\"\n",
                        "t.fnt", m, texture);
    EXPECT_FLOAT_EQ(m.glyphs['?'].advance, 0.7f);
    EXPECT_EQ(texture, "given.png");
}

// A file as the generator writes it (tests/data/bmfont_sample.fnt): columns padded with
// blanks, CR LF line ends, keys this reader passes over, negative offsets, a letter above 127
// and a kerning table, which the layout does not use.
TEST(FontDescriptor, ReadsAFileWrittenByTheGenerator) {
    std::string texture;
    FontMetrics m = Parse(
        test::TempDir::Read(std::string(VELDMOOR_TEST_DATA_DIR) + "/bmfont_sample.fnt"), &texture);
    EXPECT_EQ(texture, "fonts/sample_0.png");
    const Glyph& a = m.glyphs['A'];
    EXPECT_FLOAT_EQ(a.uMin, 11.5f / 128);
    EXPECT_FLOAT_EQ(a.vMin, -0.5f / 64);
    EXPECT_FLOAT_EQ(a.uMax, 27.5f / 128);
    EXPECT_FLOAT_EQ(a.vMax, 16.5f / 64);
    EXPECT_FLOAT_EQ(a.advance, 14.0f / 24);
    EXPECT_FLOAT_EQ(a.xoffset, -1.0f / 24);
    EXPECT_FLOAT_EQ(a.yoffset, 3.0f / 24);
    EXPECT_FLOAT_EQ(a.width, 15.0f / 24);
    EXPECT_FLOAT_EQ(a.height, 16.0f / 24);
    EXPECT_FLOAT_EQ(m.glyphs[0xB9].uMin, 55.5f / 128) << "ą has a glyph of its own";
    EXPECT_FLOAT_EQ(m.glyphs['b'].uMin, m.glyphs['?'].uMin);
    EXPECT_FLOAT_EQ(m.glyphs[' '].advance, 6.0f / 24);
    EXPECT_FLOAT_EQ(m.lineCoords[0], 60.5f / 128);
    EXPECT_FLOAT_EQ(m.lineCoords[3], 43.5f / 64);
    // "AV" would be kerned by -1 each way; the advances alone decide: 14 + 13 + 6 + 11 + 11.
    EXPECT_FLOAT_EQ(MeasureText(m, "AV a\xB9", 5, 24, TEXT_SINGLE_LINE, 0).width, 55);
}

// Lines of `text` at size 10 with the flags and wrapping width, as "text|text|...".
std::string Lines(const std::string& text, unsigned flags, float width) {
    static const FontMetrics m = Parse(kDescriptor);
    std::string out;
    for (unsigned p = 0; p < text.size();) {
        TextLine line = NextLine(m, text, p, static_cast<unsigned>(text.size()), 10, flags, width);
        if (!out.empty()) out += '|';
        out += text.substr(line.begin, line.end - line.begin);
        p = line.next;
    }
    return out;
}

TEST(FontLayout, LineBreaking) {
    struct Case {
        std::string text;
        unsigned flags;
        float width;
        std::string lines;
    };
    const std::vector<Case> cases = {
        {"aaa aaa", TEXT_WORD_WRAP, 20, "aaa|aaa"},     // the space that does not fit goes
        {"aaa aaa", TEXT_WORD_WRAP, 18, "aaa|aaa"},     // the second word does not fit
        {"aa aaaa", TEXT_WORD_WRAP, 30, "aa|aaaa"},     // back to the last space
        {"aa aaaa", 0, 30, "aa aaa|a"},                 // without word wrap: at any character
        {"aaaaaaaa", TEXT_WORD_WRAP, 20, "aaaa|aaaa"},  // a long word is cut
        {"Wa", 0, 5, "W|a"},                            // the first character always stays
        {"aa\naa\n", 0, 100, "aa|aa"},                  // a final line feed adds no line
        {"a\r\n\ra", 0, 100, "a||a"},
        {"aa\naa", TEXT_SINGLE_LINE, 5, "aa\naa"},
        {"aaaaaaaa", TEXT_NO_WRAP, 5, "aaaaaaaa"},
        {"", 0, 100, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lines(c.text, c.flags, c.width), c.lines) << c.text;
}

TEST(FontLayout, MeasureAndHitTest) {
    const FontMetrics m = Parse(kDescriptor);
    TextExtent e = MeasureText(m, "aa aaaa\nW", 9, 10, TEXT_WORD_WRAP, 30);
    EXPECT_FLOAT_EQ(e.width, 20);  // "aaaa"; the first line "aa" is 10 without its space
    EXPECT_FLOAT_EQ(e.height, 30);
    e = MeasureText(m, "", 0, 10, 0, 30);
    EXPECT_EQ(e.width + e.height, 0);
    EXPECT_FLOAT_EQ(GetTextWidth(m, 1, 3, "aWa", 10), 15);
    unsigned index = 99;
    float fraction = -1;
    ASSERT_TRUE(HitTest(m, "aWa", 3, 10, 100, 108, index, fraction));
    EXPECT_EQ(index, 1u);
    EXPECT_FLOAT_EQ(fraction, 0.3f);
    EXPECT_FALSE(HitTest(m, "aWa", 3, 10, 100, 99, index, fraction));
    EXPECT_FALSE(HitTest(m, "aWa", 3, 10, 100, 120, index, fraction));
    EXPECT_FALSE(HitTest(m, "aWa", 2, 10, 100, 116, index, fraction)) << "only the given length";
}

class FontDrawing : public ::testing::Test {
protected:
    FontDrawing() {
        res::DestroyManager();
        res::RegisterD3dResourceTypes();
        test::WritePng(program.Dir(), "glyphs.png", 100, 50, 0xFFFFFFFF);
        program.Dir().Write("t.fnt", kDescriptor);
        res::GetManager().LoadFromString("font T t.fnt;");
        font = res::GetManager().MustGetResourceEx<res::Font>("T");
    }
    ~FontDrawing() override { res::DestroyManager(); }
    const std::vector<platform::null::NullDraw>& Draws() {
        return program.Device()->Record().draws;
    }
    test::NullProgram program;
    res::Font* font = nullptr;
};

TEST_F(FontDrawing, GlyphQuadsSpacesAndDecorations) {
    program.Run([&] {
        font->Load();
        program.Device()->Record().Clear();
        font->DrawText(100, 50, "a a", 0, 3, 10,
                       TEXT_LEFT | TEXT_TOP | TEXT_UNDERLINE | TEXT_DOUBLE_UNDERLINE, 1000);
        ASSERT_EQ(Draws().size(), 1u);
        const auto& d = Draws()[0];
        EXPECT_EQ(d.fvf, 0x102u);
        EXPECT_FALSE(d.fromMemory);
        EXPECT_EQ(d.primitiveCount, 6u) << "two glyphs (no quad for the space), one underline";
        platform::null::NullVertex lt = d.Vertex(0), rb = d.Vertex(3);
        EXPECT_FLOAT_EQ(lt.x, 101);  // pen 100 + xoffset 1
        EXPECT_FLOAT_EQ(lt.y, 53);
        EXPECT_FLOAT_EQ(rb.x, 105);
        EXPECT_FLOAT_EQ(rb.y, 59);
        EXPECT_FLOAT_EQ(d.Vertex(4).x, 109) << "second 'a' after 5 + 3";
        EXPECT_FLOAT_EQ(d.Vertex(8).x, 100);
        EXPECT_FLOAT_EQ(d.Vertex(8).y, 59);
        EXPECT_FLOAT_EQ(d.Vertex(11).x, 113);
        EXPECT_FLOAT_EQ(d.Vertex(11).y, 60);
        EXPECT_EQ(std::vector<std::uint32_t>(d.indices.begin(), d.indices.begin() + 6),
                  (std::vector<std::uint32_t>{0, 1, 3, 0, 3, 2}));
        EXPECT_EQ(frame::GetDevice()->GetCounters().drawCalls, 1u);
    });
}

TEST_F(FontDrawing, AlignmentAndClipping) {
    program.Run([&] {
        font->Load();
        program.Device()->Record().Clear();
        // Right-aligned, standing on y: two lines of "aa" (width 10) end at x = 50.
        font->DrawText(50, 40, "aa\naa", 0, 5, 10, TEXT_RIGHT | TEXT_BOTTOM, 1000);
        EXPECT_FLOAT_EQ(Draws()[0].Vertex(0).x, 41);
        EXPECT_FLOAT_EQ(Draws()[0].Vertex(0).y, 23);  // top 20 + yoffset 3
        // Centred both ways, clipped to the left half of the glyph 'W'.
        font->DrawTextClipped(0, 0, "W", 0, 1, 10, 0, 1000, math::RECTF(-5, -10, -0.5f, 10));
        const auto& d = Draws()[1];
        ASSERT_EQ(d.numVertices, 4u);
        EXPECT_FLOAT_EQ(d.Vertex(0).x, -5);
        EXPECT_FLOAT_EQ(d.Vertex(3).x, -0.5f);
        const res::UvRect page = font->GetPageRect();
        auto u = [&](float fraction) { return page.u0 + fraction * (page.u1 - page.u0); };
        EXPECT_FLOAT_EQ(d.Vertex(0).u, u(19.5f / 100));
        EXPECT_FLOAT_EQ(d.Vertex(1).u, u((19.5f + 0.5f * 10) / 100)) << "u follows the cut";
    });
}

TEST_F(FontDrawing, LongRunsDrawInBatchesOfTwoThousandGlyphs) {
    std::string text(4500, 'a');
    program.Run([&] {
        font->Load();
        program.Device()->Record().Clear();
        font->DrawText(0, 0, text, 0, static_cast<unsigned>(text.size()), 1,
                       TEXT_LEFT | TEXT_TOP | TEXT_NO_WRAP, 0);
        ASSERT_EQ(Draws().size(), 3u);
        EXPECT_EQ(Draws()[0].primitiveCount, 4000u);
        EXPECT_EQ(Draws()[1].primitiveCount, 4000u);
        EXPECT_EQ(Draws()[2].primitiveCount, 1000u);
        EXPECT_FLOAT_EQ(Draws()[1].Vertex(0).x, 2000 * 0.5f + 0.1f) << "the pen goes on";
    });
    EXPECT_EQ(frame::GetPrimitiveCount(), 0) << "this test draws outside the counted frames";
}

// Pages from other tools carry the glyphs in any colour (black, grey, tinted), some with
// coverage in the colour as well: the page keeps only each pixel's alpha, under white, so that
// text multiplied by its colour is that colour. The same when the page is made again.
TEST_F(FontDrawing, PagesAreWhiteWithTheirOwnAlpha) {
    const std::vector<std::uint32_t> pixels = {0xFF000000, 0x80204060, 0x00000000,
                                               0x01FF0000, 0xFFFFFFFF, 0x7F7F7F7F};
    auto pageOf = [&](res::Font* f) {
        // The page may share a texture with other pictures: read it where it was placed.
        platform::gpu::SurfaceDesc desc;
        f->GetTexture()->GetLevelDesc(0, desc);
        const res::UvRect place = f->GetPageRect();
        const auto left = static_cast<std::size_t>(std::lround(place.u0 * desc.width));
        const auto top = static_cast<std::size_t>(std::lround(place.v0 * desc.height));
        platform::gpu::LockedRect rect;
        EXPECT_EQ(f->GetTexture()->LockRect(0, rect, 0), D3D_OK);
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const char*>(rect.bits) + top * static_cast<std::size_t>(rect.pitch));
        std::vector<std::uint32_t> out(row + left, row + left + pixels.size());
        f->GetTexture()->UnlockRect(0);
        return out;
    };
    const std::vector<std::uint32_t> white = {0xFFFFFFFF, 0x80FFFFFF, 0x00FFFFFF,
                                              0x01FFFFFF, 0xFFFFFFFF, 0x7FFFFFFF};
    test::WritePng(program.Dir(), "tinted.png", 6, 1, 0, pixels);
    program.Dir().Write("u.fnt", kDescriptor);
    res::GetManager().LoadFromString("font U u.fnt tinted.png;");
    auto* tinted = res::GetManager().MustGetResourceEx<res::Font>("U");
    program.Run([&] {
        tinted->Load();
        EXPECT_EQ(pageOf(tinted), white);
        tinted->Reload();
        EXPECT_EQ(pageOf(tinted), white) << "made again from the file";
    });
}

TEST_F(FontDrawing, SharedBuffersGoWhenTheLastHolderIsInvalidated) {
    program.Dir().Write("u.fnt", kDescriptor);
    res::GetManager().LoadFromString("font U u.fnt glyphs.png;");
    auto* other = res::GetManager().MustGetResourceEx<res::Font>("U");
    program.Run([&] {
        font->Load();
        other->Load();
        font->DrawText(0, 0, "a", 0, 1, 10, 0, 100);
        other->DrawText(0, 0, "a", 0, 1, 10, 0, 100);
        res::GetManager().Event(EVENT_DEVICE_INVALIDATE);
        // A reset succeeds only when no default-pool buffer is alive.
        EXPECT_EQ(frame::GetDevice()->Reset(program.Device()->GetPresentParameters()), D3D_OK);
        res::GetManager().Event(EVENT_DEVICE_RESTORE);
        font->DrawText(0, 0, "a", 0, 1, 10, 0, 100);
        EXPECT_NE(frame::GetDevice()->Reset(program.Device()->GetPresentParameters()), D3D_OK)
            << "a font holds the buffers again";
        res::GetManager().Event(EVENT_DEVICE_INVALIDATE);
        EXPECT_EQ(frame::GetDevice()->Reset(program.Device()->GetPresentParameters()), D3D_OK);
    });
}

}  // namespace
