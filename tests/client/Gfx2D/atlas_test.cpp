// The texture atlas on the null device: the coordinates that sprites and fonts hand out point
// at the pictures' own pixels in the shared page, borders repeat the edges, a full page
// overflows into another, and reloads, unloads and device re-creation keep every coordinate
// right.
#include "client/Res_d3d/TextureAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "client/Framework/Framework.h"
#include "client/Gfx2D/Sprite.h"
#include "client/Res_d3d/D3dTexture.h"
#include "client/Res_d3d/Font.h"
#include "client/Res_d3d/Res_d3d.h"
#include "tests/support/NullProgram.h"
#include "tests/support/Resources.h"

namespace {

namespace gpu = platform::gpu;

// A picture whose every pixel tells where it is and which picture it belongs to.
std::vector<std::uint32_t> Numbered(int width, int height, std::uint32_t tag) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(0xFF000000u | tag << 16 | static_cast<std::uint32_t>(x) << 8 |
                             static_cast<std::uint32_t>(y));
    return pixels;
}

// A font page as another tool may make it: tinted glyphs with their coverage, numbered, in the
// alpha. Loaded, it becomes white with that alpha (Whitened).
std::vector<std::uint32_t> NumberedCoverage(int width, int height) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(static_cast<std::uint32_t>((x * 16 + y) & 0xFF) << 24 | 0x00204060u);
    return pixels;
}

std::vector<std::uint32_t> Whitened(std::vector<std::uint32_t> pixels) {
    for (std::uint32_t& p : pixels)
        p |= 0x00FFFFFFu;
    return pixels;
}

// Level 0 of a texture as the device holds it.
struct Readback {
    explicit Readback(gpu::ITexture* texture) {
        gpu::SurfaceDesc desc;
        texture->GetLevelDesc(0, desc);
        width = desc.width;
        height = desc.height;
        gpu::LockedRect locked;
        texture->LockRect(0, locked, gpu::D3DLOCK_READONLY);
        for (std::uint32_t y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const char*>(locked.bits) + y * static_cast<std::size_t>(locked.pitch));
            pixels.insert(pixels.end(), row, row + width);
        }
        texture->UnlockRect(0);
    }
    // The pixels of the rectangle [u0, u1) x [v0, v1), row by row; the coordinates must fall on
    // pixel edges.
    std::vector<std::uint32_t> Cut(float u0, float v0, float u1, float v1) const {
        auto pixel = [](float t, std::uint32_t size) {
            float p = t * static_cast<float>(size);
            EXPECT_NEAR(p, std::round(p), 1e-3) << "not on a pixel edge";
            return static_cast<std::int64_t>(std::lround(p));
        };
        std::vector<std::uint32_t> out;
        for (std::int64_t y = pixel(v0, height); y < pixel(v1, height); ++y)
            for (std::int64_t x = pixel(u0, width); x < pixel(u1, width); ++x)
                out.push_back(
                    pixels.at(static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)));
        return out;
    }
    std::uint32_t At(std::int64_t x, std::int64_t y) const {
        return pixels.at(static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x));
    }
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

std::vector<std::uint32_t> Cut(const std::vector<std::uint32_t>& picture, int width, int left,
                               int top, int right, int bottom) {
    std::vector<std::uint32_t> out;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            out.push_back(picture[static_cast<std::size_t>(y * width + x)]);
    return out;
}

// A font over a 16 x 8 numbered page: '?' is the 3 x 4 cell at (5, 2), '-' the 4 x 3 at (9, 4).
const char* const kDescriptor =
    "common lineHeight=8 scaleW=16 scaleH=8\n"
    "page id=0 file=\"page.png\"\n"
    "char id=63 x=5 y=2 width=3 height=4 xoffset=0 yoffset=0 xadvance=4\n"
    "char id=45 x=9 y=4 width=4 height=3 xoffset=0 yoffset=0 xadvance=4\n";

class Atlas : public ::testing::Test {
protected:
    Atlas() {
        gfx2d::DestroySpriteRepository();
        res::DestroyManager();
        res::RegisterD3dResourceTypes();
        sheet = Numbered(20, 10, 1);
        page = NumberedCoverage(16, 8);
        test::WritePng(program.Dir(), "other.png", 60, 60, 0xFF808080);
        test::WritePng(program.Dir(), "sheet.png", 20, 10, 0, sheet);
        test::WritePng(program.Dir(), "page.png", 16, 8, 0, page);
        program.Dir().Write("f.fnt", kDescriptor);
        manager().LoadFromString(test::WriteEffects(program.Dir()) +
                                 "texture Other other.png;\n"
                                 "texture Sheet sheet.png;\n"
                                 "font F f.fnt;\n");
        gfx2d::GetSpriteRepository().LoadFromString(
            "S { effect Sprite2d texture Sheet rects { 0 { left = 3 top = 2 width = 5 height = 4 } "
            "} }");
    }
    ~Atlas() override {
        gfx2d::DestroySpriteRepository();
        res::DestroyManager();
    }
    static res::Manager& manager() { return res::GetManager(); }
    static res::D3dTexture* Texture(const std::string& name) {
        return manager().MustGetResourceEx<res::D3dTexture>(name);
    }
    static res::Font* Font() { return manager().MustGetResourceEx<res::Font>("F"); }
    static gfx2d::Sprite* Sprite() { return gfx2d::GetSpriteRepository().MustGetSprite("S"); }

    // Element 0 of the sprite, the whole sheet, the '?' glyph and the decoration line, each read
    // from the page through the coordinates handed out, against the pictures' own pixels.
    void ExpectEveryCoordinateOnItsPixels() {
        gfx2d::TexCoords c;
        ASSERT_TRUE(Sprite()->GetElementCoords(0, c));
        Readback pageTexture(Sprite()->GetTexture()->GetTexture());
        EXPECT_EQ(pageTexture.Cut(c.uMin, c.vMin, c.uMax, c.vMax), Cut(sheet, 20, 3, 2, 8, 6));
        ASSERT_TRUE(Sprite()->GetElementCoords(gfx2d::ELEMENT_WHOLE, c));
        EXPECT_EQ(pageTexture.Cut(c.uMin, c.vMin, c.uMax, c.vMax), sheet);

        // Glyph cells reach half a pixel beyond the cell, and decoration lines stop a pixel
        // inside the '-' glyph, on the descriptor's scale: both are kept on the page's.
        Readback fontTexture(Font()->GetTexture());
        const res::Glyph& g = Font()->GetMetrics().glyphs['?'];
        const float hu = 0.5f / static_cast<float>(fontTexture.width);
        const float hv = 0.5f / static_cast<float>(fontTexture.height);
        EXPECT_EQ(fontTexture.Cut(g.uMin + hu, g.vMin + hv, g.uMax - hu, g.vMax - hv),
                  Whitened(Cut(page, 16, 5, 2, 8, 6)));
        const float* lc = Font()->GetMetrics().lineCoords;
        EXPECT_EQ(fontTexture.Cut(lc[0] + hu, lc[1] + hv, lc[2] - hu, lc[3] - hv),
                  Whitened(Cut(page, 16, 10, 5, 12, 6)));
    }

    test::NullProgram program;
    std::vector<std::uint32_t> sheet, page;
};

// The sheet, the font page and the other picture share one page, and what each hands out for
// drawing points at its own pixels there. The other picture does not fit the page the font
// started, which grows and packs both again: the font's coordinates follow.
TEST_F(Atlas, SpriteElementsAndGlyphsPointAtTheirPixelsInOneSharedPage) {
    program.Run([&] {
        Font()->Lock();
        manager().MustGetResource("Other")->Lock();
        Texture("Sheet")->Load();
        EXPECT_EQ(Texture("Sheet")->GetTexture(), Font()->GetTexture());
        EXPECT_EQ(Texture("Other")->GetTexture(), Font()->GetTexture());
        EXPECT_EQ(res::GetTextureAtlas().PageCount(), 1u);
        EXPECT_EQ(Texture("Sheet")->GetWidth(), 20u) << "the picture's own size";
        ExpectEveryCoordinateOnItsPixels();
    });
}

// Linear filtering at a picture's edge reads the border: it repeats the edge pixels.
TEST_F(Atlas, TheBorderRepeatsTheEdgePixels) {
    program.Run([&] {
        res::D3dTexture* t = Texture("Sheet");
        t->Load();
        Readback texture(t->GetTexture());
        const res::UvRect r = t->GetUvRect();
        const auto x0 = std::lround(r.u0 * static_cast<float>(texture.width));
        const auto y0 = std::lround(r.v0 * static_cast<float>(texture.height));
        const auto p = static_cast<long>(res::TextureAtlas::kPadding);
        for (long y = -p; y < 10 + p; ++y)
            for (long x = -p; x < 20 + p; ++x) {
                long sx = std::clamp(x, 0L, 19L), sy = std::clamp(y, 0L, 9L);
                EXPECT_EQ(texture.At(x0 + x, y0 + y), sheet[static_cast<std::size_t>(sy * 20 + sx)])
                    << x << ", " << y;
            }
    });
}

// A page keeps its size once its texture exists: a picture that does not fit goes to a fresh
// page, with room for more. Pictures with a mip chain or too large for a page keep a texture of
// their own.
TEST_F(Atlas, WhatDoesNotFitGoesToAnotherPageOrItsOwnTexture) {
    test::WritePng(program.Dir(), "wide.png", 2040, 60, 0, Numbered(2040, 60, 3));
    test::WritePng(program.Dir(), "huge.png", 2047, 4, 0xFF102030);
    manager().LoadFromString(
        "texture Wide1 wide.png;\ntexture Wide2 wide.png;\n"
        "texture Huge huge.png;\ntexture Mipped sheet.png MipMaps=true;\n");
    program.Run([&] {
        res::D3dTexture* first = Texture("Wide1");
        first->Load();
        gpu::ITexture* firstPage = first->GetTexture();
        Texture("Wide2")->Load();
        EXPECT_NE(Texture("Wide2")->GetTexture(), firstPage);
        EXPECT_EQ(res::GetTextureAtlas().PageCount(), 2u);
        const res::UvRect r = Texture("Wide2")->GetUvRect();
        EXPECT_EQ(Readback(Texture("Wide2")->GetTexture()).Cut(r.u0, r.v0, r.u1, r.v1),
                  Numbered(2040, 60, 3));
        for (const char* name : {"Huge", "Mipped"}) {
            res::D3dTexture* own = Texture(name);
            own->Load();
            EXPECT_FALSE(own->IsInAtlas()) << name;
            const res::UvRect whole = own->GetUvRect();
            EXPECT_EQ(whole.u0 + whole.v0, 0) << name;
            EXPECT_EQ(whole.u1 + whole.v1, 2) << name;
        }
        EXPECT_EQ(res::GetTextureAtlas().PageCount(), 2u);

        // The second page was started with room to spare: small pictures loaded one at a time,
        // each drawn at once, go there.
        Texture("Sheet")->Load();
        EXPECT_EQ(Texture("Sheet")->GetTexture(), Texture("Wide2")->GetTexture());
        Font()->Load();
        EXPECT_EQ(Font()->GetTexture(), Texture("Wide2")->GetTexture());
        EXPECT_EQ(res::GetTextureAtlas().PageCount(), 2u);
        ExpectEveryCoordinateOnItsPixels();
    });
}

// Live reload: a picture of the same size is written over its old place; one of another size
// takes a new place, and the sprite and the font follow it; the old place is free again.
TEST_F(Atlas, ReloadedPicturesOfTheSameSizeStayAndOthersMove) {
    program.Run([&] {
        manager().MustGetResource("Other")->Lock();
        Font()->Lock();
        Texture("Sheet")->Load();
        const res::UvRect before = Texture("Sheet")->GetUvRect();
        gpu::ITexture* pageTexture = Texture("Sheet")->GetTexture();

        sheet = Numbered(20, 10, 4);
        test::WritePng(program.Dir(), "sheet.png", 20, 10, 0, sheet);
        Texture("Sheet")->Reload();
        const res::UvRect after = Texture("Sheet")->GetUvRect();
        EXPECT_EQ(after.u0, before.u0);
        EXPECT_EQ(after.v0, before.v0);
        EXPECT_EQ(Texture("Sheet")->GetTexture(), pageTexture);
        ExpectEveryCoordinateOnItsPixels();

        sheet = Numbered(24, 12, 5);
        page = NumberedCoverage(32, 16);
        test::WritePng(program.Dir(), "sheet.png", 24, 12, 0, sheet);
        test::WritePng(program.Dir(), "page.png", 32, 16, 0, page);
        Texture("Sheet")->Reload();
        Font()->Reload();
        EXPECT_EQ(Texture("Sheet")->GetWidth(), 24u);
        // The sprite's rectangle is in the picture's pixels; the font's cells are fractions of
        // its page, so the bigger page shows the same cells scaled.
        gfx2d::TexCoords c;
        ASSERT_TRUE(Sprite()->GetElementCoords(0, c));
        EXPECT_EQ(Readback(Texture("Sheet")->GetTexture()).Cut(c.uMin, c.vMin, c.uMax, c.vMax),
                  Cut(sheet, 24, 3, 2, 8, 6));
        Readback fontTexture(Font()->GetTexture());
        const res::Glyph& g = Font()->GetMetrics().glyphs['?'];
        const float hu = 1.0f / static_cast<float>(fontTexture.width);
        const float hv = 1.0f / static_cast<float>(fontTexture.height);
        EXPECT_EQ(fontTexture.Cut(g.uMin + hu, g.vMin + hv, g.uMax - hu, g.vMax - hv),
                  Whitened(Cut(page, 32, 10, 4, 16, 12)));
        EXPECT_EQ(res::GetTextureAtlas().PageCount(), 1u) << "the old places are given back";

        // Unloaded and loaded again, a picture gets its place back.
        const res::UvRect placed = Texture("Sheet")->GetUvRect();
        Texture("Sheet")->Unload();
        Texture("Sheet")->Load();
        EXPECT_EQ(Texture("Sheet")->GetUvRect().u0, placed.u0);
        EXPECT_EQ(Texture("Sheet")->GetUvRect().v0, placed.v0);
    });
}

// Device re-creation packs the pages again from the files; a reset keeps them as they are.
TEST_F(Atlas, DeviceRecreationRebuildsThePagesAndAResetKeepsThem) {
    program.Run([&] {
        manager().MustGetResource("Other")->Lock();
        Font()->Lock();
        Texture("Sheet")->Load();
        gpu::ITexture* pageTexture = Font()->GetTexture();
        manager().Event(res::EVENT_DEVICE_INVALIDATE);
        manager().Event(res::EVENT_DEVICE_RESTORE);
        EXPECT_EQ(Font()->GetTexture(), pageTexture);
        ExpectEveryCoordinateOnItsPixels();

        manager().Event(res::EVENT_DEVICE_INVALIDATE);
        manager().Event(res::EVENT_DEVICE_DESTROY);
        EXPECT_EQ(res::GetTextureAtlas().PageCount(), 0u);
        EXPECT_EQ(program.Device()->LiveObjects(), 0);
        manager().Event(res::EVENT_DEVICE_CREATE);
        manager().Event(res::EVENT_DEVICE_RESTORE);
        for (const char* name : {"Sheet", "F", "Other"})
            manager().MustGetResource(name)->Load();
        ExpectEveryCoordinateOnItsPixels();
        EXPECT_EQ(res::GetTextureAtlas().PageCount(), 1u);
    });
}

}  // namespace
