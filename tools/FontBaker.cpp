// Bakes a TrueType font into a bitmap font: one PNG page (white glyphs, coverage in alpha) and a
// BMFont text descriptor, for every printable character of code page 1250.
//
//   font_baker <font.ttf> <pixel size> <output folder> <name>
//   writes <name>.fnt and <name>.png into the folder
#include <ft2build.h>
#include FT_FREETYPE_H
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Common/Conversions.h"
#include "Common/Cp1250.h"

namespace {

// One rendered glyph. Its id is the code page byte, not the code point. Its coverage holds width
// times height alpha bytes, row by row, with no padding.
struct BakedGlyph {
    int id = 0;
    int width = 0, height = 0;
    int left = 0, top = 0;  // bearing: bitmap left, bitmap top above the baseline
    int advance = 0;
    int x = 0, y = 0;       // place on the page
    std::vector<unsigned char> coverage;
};

// The bytes of the code page that are characters one can draw (not controls, not unassigned).
std::vector<int> PrintableBytes() {
    std::vector<int> bytes;
    // Starting at 0x20 leaves out the C0 controls; 0x7F is DEL.
    for (int b = 0x20; b <= 0xFF; ++b) {
        if (b == 0x7F) continue;
        char32_t cp = base::Cp1250ToCodePoint(static_cast<unsigned char>(b));
        if (cp >= 0x80 && cp < 0xA0) continue;  // the unassigned bytes map to C1 controls
        bytes.push_back(b);
    }
    return bytes;
}

// Shelf packing, tallest first, into the narrowest power-of-two square that holds everything.
int Pack(std::vector<BakedGlyph>& glyphs, int padding) {
    // Pointers are sorted so that the glyphs keep their order in the vector while their x and y
    // are set. The stable sort keeps equal heights in code page order.
    std::vector<BakedGlyph*> order;
    for (auto& g : glyphs) order.push_back(&g);
    std::stable_sort(order.begin(), order.end(),
                     [](const BakedGlyph* a, const BakedGlyph* b) { return a->height > b->height; });
    // Each size restarts the layout from the top-left, and the size keeps doubling from 64 until
    // everything fits.
    for (int size = 64;; size *= 2) {
        int x = padding, y = padding, shelf = 0;
        bool fits = true;
        for (BakedGlyph* g : order) {
            // A glyph that would cross the right edge opens a new shelf below the tallest glyph of
            // the current one. For example, a glyph 10 wide at x 56 on a 64 page with padding 2
            // needs 56 + 10 + 2 = 68.
            if (x + g->width + padding > size) {
                x = padding;
                y += shelf + padding;
                shelf = 0;
            }
            if (y + g->height + padding > size) {
                fits = false;
                break;
            }
            g->x = x;
            g->y = y;
            x += g->width + padding;
            shelf = std::max(shelf, g->height);
        }
        if (fits) return size;
    }
}

}  // namespace

// A glyph only a row or two high (the underscore) fades away when the font is drawn at half its
// baked size: it is given three rows, the extra ones copies of its strongest row.
void ThickenFlatGlyph(BakedGlyph& g) {
    constexpr int kMinRows = 3;
    // Empty glyphs such as the space, and glyphs already three rows or taller, are left alone.
    if (g.height == 0 || g.height >= kMinRows) return;
    std::vector<unsigned char> strongest(g.coverage.begin(), g.coverage.begin() + g.width);
    for (int row = 1; row < g.height; ++row)
        for (int col = 0; col < g.width; ++col)
            strongest[static_cast<std::size_t>(col)] =
                std::max(strongest[static_cast<std::size_t>(col)],
                         g.coverage[static_cast<std::size_t>(row * g.width + col)]);
    // For one row, above is 1, so the rows become strongest, original, strongest. For two rows,
    // above is 0, and one strongest row goes below.
    int above = (kMinRows - g.height) / 2;
    std::vector<unsigned char> thick;
    for (int row = 0; row < kMinRows; ++row) {
        int source = row - above;
        if (source >= 0 && source < g.height)
            thick.insert(thick.end(), g.coverage.begin() + source * g.width,
                         g.coverage.begin() + (source + 1) * g.width);
        else
            thick.insert(thick.end(), strongest.begin(), strongest.end());
    }
    g.coverage = std::move(thick);
    // Raising top by the rows added above keeps the original rows at the same height over the
    // baseline.
    g.top += above;
    g.height = kMinRows;
}

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <font.ttf> <pixel size> <output folder> <name>\n", argv[0]);
        return 2;
    }
    const std::string fontFile = argv[1], folder = argv[3], name = argv[4];
    std::int32_t pixelSize = 0;
    // Sizes outside 1..512, and any non-zero result from StrToInt, are rejected with status 2, as
    // usage errors are.
    if (StrToInt(argv[2], pixelSize) != 0 || pixelSize <= 0 || pixelSize > 512) {
        std::fprintf(stderr, "font_baker: bad pixel size: %s\n", argv[2]);
        return 2;
    }
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, fontFile.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "font_baker: cannot open %s\n", fontFile.c_str());
        return 1;
    }
    // A zero width tells FreeType to use the height for both.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));

    std::vector<BakedGlyph> glyphs;
    for (int byte : PrintableBytes()) {
        char32_t cp = base::Cp1250ToCodePoint(static_cast<unsigned char>(byte));
        // Characters the font cannot load are skipped, so the descriptor lists only the glyphs
        // that were baked.
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        BakedGlyph g;
        g.id = byte;
        g.width = static_cast<int>(slot->bitmap.width);
        g.height = static_cast<int>(slot->bitmap.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        // The advance is 26.6 fixed point, and adding 32 before shifting rounds to the nearest
        // pixel: 600 (9.375 px) gives 9, and 608 (9.5 px) gives 10.
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.coverage.resize(static_cast<std::size_t>(g.width * g.height));
        // Rows are copied one by one because the bitmap's pitch can be wider than its width.
        for (int row = 0; row < g.height; ++row)
            std::copy_n(slot->bitmap.buffer + row * slot->bitmap.pitch, g.width,
                        g.coverage.begin() + row * g.width);
        ThickenFlatGlyph(g);
        glyphs.push_back(std::move(g));
    }

    const int padding = 2;
    int size = Pack(glyphs, padding);
    // The page has four bytes per pixel and starts zeroed, so the gaps between glyphs stay fully
    // transparent.
    std::vector<unsigned char> page(static_cast<std::size_t>(size * size * 4), 0);
    for (const BakedGlyph& g : glyphs) {
        for (int row = 0; row < g.height; ++row) {
            for (int col = 0; col < g.width; ++col) {
                std::size_t at = static_cast<std::size_t>(((g.y + row) * size + g.x + col) * 4);
                page[at] = page[at + 1] = page[at + 2] = 255;
                page[at + 3] = g.coverage[static_cast<std::size_t>(row * g.width + col)];
            }
        }
    }
    std::string pngFile = name + ".png";
    if (!stbi_write_png((folder + "/" + pngFile).c_str(), size, size, 4, page.data(), size * 4)) {
        std::fprintf(stderr, "font_baker: cannot write %s\n", pngFile.c_str());
        return 1;
    }

    // Line height and baseline get the same 26.6 rounding as the advance.
    int lineHeight = static_cast<int>((face->size->metrics.height + 32) >> 6);
    int base = static_cast<int>((face->size->metrics.ascender + 32) >> 6);
    std::ofstream fnt(folder + "/" + name + ".fnt", std::ios::binary);
    // The spacing value repeats the gap Pack leaves between glyphs.
    fnt << "info face=\"" << face->family_name << "\" size=" << pixelSize
        << " bold=" << ((face->style_flags & FT_STYLE_FLAG_BOLD) ? 1 : 0)
        << " italic=0 charset=\"\" unicode=0 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing="
        << padding << "," << padding << "\n";
    fnt << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << size
        << " scaleH=" << size << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"" << pngFile << "\"\n";
    fnt << "chars count=" << glyphs.size() << "\n";
    // Sorting by id after packing and drawing does not disturb the page, because each glyph
    // carries its own x and y.
    std::sort(glyphs.begin(), glyphs.end(),
              [](const BakedGlyph& a, const BakedGlyph& b) { return a.id < b.id; });
    for (const BakedGlyph& g : glyphs) {
        // yoffset is measured down from the line top: with base 12 and top 9, the bitmap starts 3
        // rows down.
        fnt << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.width
            << " height=" << g.height << " xoffset=" << g.left << " yoffset=" << (base - g.top)
            << " xadvance=" << g.advance << " page=0 chnl=15\n";
    }
    // The stream's state is checked once, after every line has been written.
    if (!fnt) {
        std::fprintf(stderr, "font_baker: cannot write %s.fnt\n", name.c_str());
        return 1;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    std::printf("font_baker: %s: %zu glyphs, line height %d, page %dx%d\n", name.c_str(),
                glyphs.size(), lineHeight, size, size);
    return 0;
}
