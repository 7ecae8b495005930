// The canvas on the null device: batching, alpha, clipping, composite elements with tiling,
// and text in the same stream. What the device receives is the plain data tests read.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

#include "client/Framework/Framework.h"
#include "client/Gfx2D/Canvas.h"
#include "client/Gfx2D/Sprite.h"
#include "client/Res_d3d/D3dEffect.h"
#include "client/Res_d3d/D3dTexture.h"
#include "client/Res_d3d/Font.h"
#include "client/Res_d3d/Res_d3d.h"
#include "tests/support/NullProgram.h"
#include "tests/support/Resources.h"

namespace {

using gfx2d::COMPLEX_BASE;
using math::RECTF;
using platform::null::NullDraw;

class CanvasTest : public ::testing::Test {
protected:
    CanvasTest() {
        gfx2d::DestroyCanvas();
        gfx2d::DestroySpriteRepository();
        res::DestroyManager();
        res::RegisterD3dResourceTypes();
        test::WritePng(program.Dir(), "sheet.png", 64, 64, 0xFFFFFFFF);
        program.Dir().Write(
            "f.fnt",
            "common lineHeight=10 scaleW=64 scaleH=64\n"
            "page id=0 file=\"sheet.png\"\n"
            "char id=63 x=0 y=0 width=5 height=10 xoffset=0 yoffset=0 xadvance=5\n"
            "char id=45 x=10 y=0 width=5 height=10 xoffset=0 yoffset=0 xadvance=5\n");
        res::GetManager().LoadFromString(test::WriteEffects(program.Dir()) +
                                         "texture Sheet sheet.png;\nfont F f.fnt;\n");
        gfx2d::GetSpriteRepository().LoadFromString(
            "S { effect Sprite2d texture Sheet matrix { 4 16 16 }\n"
            "  complex {\n"
            "    0 { center = 5 0 0  left = 4 2 0  right = 6 2 0  top = 1 0 3  bottom = 9 0 3\n"
            "        left_top = 0  right_top = 2  left_bottom = 8  right_bottom = 10 }\n"
            "    1 { center = 5 32 0  top = 1 0 4  left = 4 0 0  left_top = 0 }\n"
            "    2 { center = 5 50% 0  right = 6 25% 0 }\n"
            "    3 { center = 5 0 0 CW }\n"
            "    4 { center = 5 0 0  top = 1 4 1 }\n"  // a dashed line: dashes 4 long
            "    5 { center = 5 0.001 0.001 }\n"
            "  } }\n");
        sprite = gfx2d::GetSpriteRepository().MustGetSprite("S");
    }
    ~CanvasTest() override {
        gfx2d::DestroyCanvas();
        gfx2d::DestroySpriteRepository();
        res::DestroyManager();
    }
    gfx2d::Canvas& canvas() { return gfx2d::GetCanvas(); }
    // The draws recorded since the start of this frame.
    const std::vector<NullDraw>& Draws() { return program.Device()->Record().draws; }
    void InFrame(const std::function<void()>& body) {
        program.Run([&] {
            program.Device()->Record().Clear();
            body();
        });
    }
    // The screen rectangles of a draw's quads (from their first and last vertex).
    static std::vector<RECTF> Quads(const NullDraw& d) {
        std::vector<RECTF> quads;
        for (std::uint32_t q = 0; q * 4 < d.numVertices; ++q) {
            platform::null::NullVertex a = d.Vertex(q * 4), b = d.Vertex(q * 4 + 3);
            quads.emplace_back(a.x, a.y, b.x, b.y);
        }
        return quads;
    }
    test::NullProgram program;
    // Where a fraction of the sheet's width and height is in the texture drawn from.
    float U(float fraction) const {
        res::UvRect r = sprite->GetTexture()->GetUvRect();
        return r.u0 + fraction * (r.u1 - r.u0);
    }
    float V(float fraction) const {
        res::UvRect r = sprite->GetTexture()->GetUvRect();
        return r.v0 + fraction * (r.v1 - r.v0);
    }
    gfx2d::Sprite* sprite = nullptr;
};

TEST_F(CanvasTest, QuadsOfOneSpriteAreOneDrawUntilSomethingChanges) {
    InFrame([&] {
        canvas().SetSprite(sprite);
        for (int i = 0; i < 32; ++i)
            canvas().DrawRect(RECTF(i, 0, i + 1, 1), 3);
        canvas().SetSprite(nullptr);  // nothing drawn with the new state yet: nothing is sent
        EXPECT_TRUE(Draws().empty());
        EXPECT_EQ(canvas().GetPendingQuads(), 32u);
        canvas().DrawRect(RECTF(0, 0, 5, 5), 0);  // no sprite: a plain rectangle sends the batch
        ASSERT_EQ(Draws().size(), 1u);
        EXPECT_EQ(canvas().GetPendingQuads(), 1u);
        const NullDraw& d = Draws()[0];
        EXPECT_EQ(d.fvf, 0x142u);
        EXPECT_TRUE(d.fromMemory);
        EXPECT_EQ(d.primitiveCount, 64u);
        EXPECT_EQ(d.numVertices, 128u);
        EXPECT_EQ(d.texture == nullptr, true) << "sprites draw through their effect";
        EXPECT_NE(d.Parameter("Texture"), nullptr);
        std::vector<std::uint32_t> first(d.indices.begin(), d.indices.begin() + 6);
        EXPECT_EQ(first, (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3}));
        canvas().Flush();
        EXPECT_EQ(Draws().size(), 2u);
        EXPECT_EQ(frame::GetDrawCount(), 0) << "counted for the frame, read next frame";
    });
}

TEST_F(CanvasTest, AlphaComesFromTheStackNotFromTheColour) {
    InFrame([&] {
        canvas().SetColor(0x80FF0000);
        canvas().DrawRect(RECTF(0, 0, 1, 1), 0);
        canvas().PushAlpha(0.5f);
        canvas().DrawRect(RECTF(0, 0, 1, 1), 0);
        canvas().PopAlpha();
        canvas().Flush();
        ASSERT_EQ(Draws().size(), 1u);
        EXPECT_EQ(Draws()[0].Vertex(0).color, 0xFFFF0000u);
        EXPECT_EQ(Draws()[0].Vertex(4).color, 0x7FFF0000u);
    });
}

TEST_F(CanvasTest, ClipsCutQuadsAndTheirTextureCoordinates) {
    InFrame([&] {
        canvas().SetSprite(sprite);
        canvas().PushTranslation(10, 20);
        canvas().PushClip(RECTF(0, 0, 8, 8));  // (10, 20, 18, 28) on the screen
        canvas().DrawRect(RECTF(4, -4, 12, 4), gfx2d::ELEMENT_WHOLE);    // sticks out right and up
        canvas().DrawRect(RECTF(20, 20, 30, 30), gfx2d::ELEMENT_WHOLE);  // outside: dropped
        canvas().PushClip(RECTF(10, 10, 20, 20));  // disjoint: everything below is cut away
        canvas().DrawRect(RECTF(0, 0, 8, 8), gfx2d::ELEMENT_WHOLE);
        canvas().PopClip();
        canvas().PopClip();
        canvas().PopTranslation();
        canvas().Flush();
        ASSERT_EQ(Draws().size(), 1u);
        const NullDraw& d = Draws()[0];
        ASSERT_EQ(d.numVertices, 4u);
        platform::null::NullVertex lt = d.Vertex(0), rb = d.Vertex(3);
        EXPECT_FLOAT_EQ(lt.x, 14);
        EXPECT_FLOAT_EQ(lt.y, 20);
        EXPECT_FLOAT_EQ(rb.x, 18);
        EXPECT_FLOAT_EQ(rb.y, 24);
        EXPECT_FLOAT_EQ(lt.u, U(0));
        EXPECT_FLOAT_EQ(lt.v, V(0.5f));
        EXPECT_FLOAT_EQ(rb.u, U(0.5f));
        EXPECT_FLOAT_EQ(rb.v, V(1));
    });
    // A turned picture (u runs down, v runs left) cut in half across: v follows the cut.
    InFrame([&] {
        canvas().SetSprite(sprite);
        canvas().PushClip(RECTF(0, 0, 8, 16));
        canvas().DrawRect(RECTF(0, 0, 16, 16), COMPLEX_BASE + 3);  // element 5: 0.25..0.5
        canvas().PopClip();
        canvas().Flush();
        ASSERT_EQ(Draws().size(), 1u);
        std::vector<std::pair<float, float>> uv;
        for (std::uint32_t i = 0; i < Draws()[0].numVertices; ++i)
            uv.emplace_back(Draws()[0].Vertex(i).u, Draws()[0].Vertex(i).v);
        const std::vector<std::pair<float, float>> expected = {
            {U(0.25f), V(0.5f)}, {U(0.25f), V(0.375f)}, {U(0.5f), V(0.5f)}, {U(0.5f), V(0.375f)}};
        ASSERT_EQ(uv.size(), expected.size());
        for (std::size_t i = 0; i < uv.size(); ++i) {
            EXPECT_FLOAT_EQ(uv[i].first, expected[i].first) << i;
            EXPECT_FLOAT_EQ(uv[i].second, expected[i].second) << i;
        }
    });
}

TEST_F(CanvasTest, CompositeElementsPlaceTheirNinePieces) {
    InFrame([&] {
        canvas().SetSprite(sprite);
        canvas().DrawRect(RECTF(0, 0, 20, 10), COMPLEX_BASE + 0);
        canvas().Flush();
        ASSERT_EQ(Draws().size(), 1u);
        std::vector<RECTF> quads = Quads(Draws()[0]);
        EXPECT_EQ(quads, (std::vector<RECTF>{
                             {0, 3, 2, 7},
                             {18, 3, 20, 7},
                             {2, 0, 18, 3},
                             {2, 7, 18, 10},
                             {0, 0, 2, 3},
                             {18, 0, 20, 3},
                             {0, 7, 2, 10},
                             {18, 7, 20, 10},
                             {2, 3, 18, 7},
                         }));
    });
}

TEST_F(CanvasTest, EdgeOfThicknessZeroDropsItsCornersAndTilesAreCutNotSquashed) {
    InFrame([&] {
        canvas().SetSprite(sprite);
        // Composite 1: left edge 0 thick (absent), top 4, centre tiles every 32 horizontally.
        canvas().DrawRect(RECTF(0, 0, 80, 20), COMPLEX_BASE + 1);
        canvas().Flush();
        std::vector<RECTF> quads = Quads(Draws()[0]);
        ASSERT_EQ(quads.size(), 3u + 1u);  // the top edge, three centre tiles
        EXPECT_EQ(quads[0], RECTF(0, 0, 80, 4)) << "the top runs to the left side";
        EXPECT_EQ(quads[1], RECTF(0, 4, 32, 20));
        EXPECT_EQ(quads[2], RECTF(32, 4, 64, 20));
        EXPECT_EQ(quads[3], RECTF(64, 4, 80, 20)) << "the last tile is cut";
        platform::null::NullVertex cutEnd = Draws()[0].Vertex(15);
        gfx2d::TexCoords c;
        sprite->GetElementCoords(5, c);
        EXPECT_FLOAT_EQ(cutEnd.u, c.uMin + (c.uMax - c.uMin) * 0.5f) << "half the picture shows";
    });
}

// However wide the piece, a tile keeps its length: the dashes of a long focus frame do not
// stretch. Tiles the clip hides are not made at all.
TEST_F(CanvasTest, TilesKeepTheirLengthOnLongPieces) {
    struct Case {
        RECTF clip;  // pushed around the draw
        float firstX;
        std::size_t dashes;
    };
    const std::vector<Case> cases = {
        {RECTF(0, 0, 2000, 600), 0, 200},    // the whole 800-wide line
        {RECTF(0, 0, 600, 600), 0, 150},     // the part a 600-wide screen shows
        {RECTF(102, 0, 142, 600), 100, 11},  // a window: tiles stay on the line's grid
    };
    for (const Case& c : cases) {
        InFrame([&] {
            canvas().SetSprite(sprite);
            canvas().PushClip(c.clip);
            canvas().DrawRect(RECTF(0, 0, 800, 20), COMPLEX_BASE + 4);
            canvas().PopClip();
            canvas().Flush();
            std::vector<RECTF> quads = Quads(Draws()[0]);
            std::vector<RECTF> dashes;
            for (const RECTF& q : quads)
                if (q.bottom == 1) dashes.push_back(q);
            ASSERT_EQ(dashes.size(), c.dashes);
            for (std::size_t i = 0; i < dashes.size(); ++i) {
                float x = c.firstX + 4.0f * static_cast<float>(i);
                EXPECT_EQ(dashes[i],
                          RECTF(std::max(x, c.clip.left), 0, std::min(x + 4, c.clip.right), 1))
                    << i;
            }
        });
    }
}

// Tiles a thousandth of a unit long over a whole screen: the piece is drawn with wider tiles
// of one size, within one batch.
TEST_F(CanvasTest, TinyTilesAreWidenedToOneBatch) {
    InFrame([&] {
        canvas().SetSprite(sprite);
        canvas().DrawRect(RECTF(0, 0, 600, 600), COMPLEX_BASE + 5);
        canvas().Flush();
        ASSERT_EQ(Draws().size(), 1u);
        std::vector<RECTF> quads = Quads(Draws()[0]);
        EXPECT_LE(quads.size(), gfx2d::MAX_CANVAS_QUADS);
        EXPECT_GE(quads.size(), gfx2d::MAX_CANVAS_QUADS / 4);
        EXPECT_FLOAT_EQ(quads[0].right - quads[0].left, quads[1].right - quads[1].left);
        EXPECT_EQ(quads.back().right, 600);
        EXPECT_EQ(quads.back().bottom, 600);
    });
}

TEST_F(CanvasTest, RelativeSizesAreFractionsOfTheRectangle) {
    InFrame([&] {
        canvas().SetSprite(sprite);
        canvas().DrawRect(RECTF(0, 0, 40, 8), COMPLEX_BASE + 2);  // right edge 25%: 10 units
        canvas().Flush();
        std::vector<RECTF> quads = Quads(Draws()[0]);
        // The right edge is a quarter of the width; centre tiles half of the centre's width.
        EXPECT_EQ(quads, (std::vector<RECTF>{{30, 0, 40, 8}, {0, 0, 15, 8}, {15, 0, 30, 8}}));
    });
}

// Text is quads of the canvas's own stream: the sprite effect over the font's page with the
// colour (its alpha from the stack) in every vertex, so runs in other colours share a draw. A
// draw that makes no quad (no element, or hidden by the clip) breaks nothing.
TEST_F(CanvasTest, TextRunsShareOneDrawWithTheirColoursInTheVertices) {
    auto* font = res::GetManager().MustGetResourceEx<res::Font>("F");
    auto* spriteEffect = res::GetManager().MustGetResourceEx<res::D3dEffect>("Sprite2d");
    const unsigned flags = res::TEXT_LEFT | res::TEXT_TOP;
    InFrame([&] {
        canvas().SetFont(font);
        canvas().SetColor(0xFFFF0000);
        canvas().DrawText_(0, 0, "??", 0, 2, 10, flags, 100);
        canvas().SetColor(0xFF00FF00);
        canvas().PushAlpha(0.5f);
        canvas().DrawText_(0, 20, "-", 0, 1, 10, flags, 100);
        canvas().PopAlpha();
        canvas().SetSprite(sprite);
        canvas().DrawRect(RECTF(0, 0, 1, 1), gfx2d::ELEMENT_NONE);
        canvas().PushClip(RECTF(100, 100, 110, 110));
        canvas().DrawRect(RECTF(0, 0, 1, 1), 3);
        canvas().PopClip();
        canvas().SetColor(0xFF0000FF);
        canvas().DrawText_(0, 40, "?", 0, 1, 10, flags, 100);
        EXPECT_TRUE(Draws().empty());
        canvas().Flush();
        ASSERT_EQ(Draws().size(), 1u);
        const NullDraw& d = Draws()[0];
        EXPECT_EQ(d.fvf, 0x142u);
        EXPECT_EQ(d.primitiveCount, 8u);
        EXPECT_EQ(d.effect, spriteEffect->GetEffect());
        ASSERT_NE(d.Parameter("Texture"), nullptr);
        EXPECT_EQ(d.Parameter("Texture")->committedTexture, font->GetTexture());
        std::vector<std::uint32_t> colours;
        for (std::uint32_t q = 0; q < 4; ++q)
            for (std::uint32_t i = 0; i < 4; ++i)
                if (i == 0 || d.Vertex(4 * q + i).color != colours.back())
                    colours.push_back(d.Vertex(4 * q + i).color);
        EXPECT_EQ(colours,
                  (std::vector<std::uint32_t>{0xFFFF0000, 0xFFFF0000, 0x7F00FF00, 0xFF0000FF}));
        EXPECT_FLOAT_EQ(d.Vertex(12).y, 40) << "the last run's glyph";
    });
}

// A draw is sent where the texture or the effect the next quad needs differs from the pending
// quads', and nowhere else: the sprite set and the font set do not matter by themselves.
TEST_F(CanvasTest, BatchesBreakWhereTheTextureOrEffectChanges) {
    test::WritePng(program.Dir(), "other.png", 16, 16, 0xFFFFFFFF);
    program.Dir().Write("g.fnt",
                        "common lineHeight=10 scaleW=16 scaleH=16\n"
                        "page id=0 file=\"other.png\"\n"
                        "char id=63 x=0 y=0 width=5 height=10 xoffset=0 yoffset=0 xadvance=5\n");
    res::GetManager().LoadFromString("font G g.fnt;\n");
    auto* f = res::GetManager().MustGetResourceEx<res::Font>("F");
    auto* g = res::GetManager().MustGetResourceEx<res::Font>("G");
    InFrame([&] {
        auto text = [&](res::Font* font) {
            canvas().SetFont(font);
            canvas().DrawText_(0, 0, "?", 0, 1, 10, res::TEXT_LEFT | res::TEXT_TOP, 100);
        };
        auto rect = [&](gfx2d::Sprite* s) {
            canvas().SetSprite(s);
            canvas().DrawRect(RECTF(0, 0, 4, 4), 3);
        };
        rect(nullptr);
        text(f);
        rect(nullptr);  // not the same: plain colour, no texture
        rect(nullptr);
        text(f);
        text(f);
        text(g);
        text(f);
        rect(sprite);
        rect(sprite);
        canvas().Flush();
        std::vector<std::pair<const void*, std::uint32_t>> draws;  // texture, quads
        for (const NullDraw& d : Draws()) {
            const auto* texture = d.Parameter("Texture");
            draws.emplace_back(texture ? texture->committedTexture : nullptr, d.primitiveCount / 2);
        }
        const void* sheet = sprite->GetTexture()->GetTexture();
        // Both fonts' pages are small enough to share one atlas page; the sheet came later
        // and sits on a page of its own.
        ASSERT_EQ(g->GetTexture(), f->GetTexture());
        ASSERT_NE(sheet, f->GetTexture());
        EXPECT_EQ(draws, (std::vector<std::pair<const void*, std::uint32_t>>{
                             {nullptr, 1},
                             {f->GetTexture(), 1},
                             {nullptr, 2},
                             {f->GetTexture(), 4},  // f, f, g, f
                             {sheet, 2},
                         }));
    });
}

// However quads are gathered into draws, what is drawn later covers what was drawn before:
// text drawn between two quads of one sprite lies over the first and under the second.
TEST_F(CanvasTest, TextDrawnBetweenTwoSpritesIsDrawnBetweenThem) {
    auto* font = res::GetManager().MustGetResourceEx<res::Font>("F");
    InFrame([&] {
        canvas().SetFont(font);
        canvas().SetSprite(sprite);
        canvas().DrawRect(RECTF(0, 0, 30, 10), 3);  // its right edge: x 30
        canvas().DrawText_(0, 0, "??", 0, 2, 10, res::TEXT_LEFT | res::TEXT_TOP, 100);
        canvas().SetSprite(sprite);
        canvas().DrawRect(RECTF(1, 0, 31, 10), 3);  // its right edge: x 31
        canvas().Flush();
        // Every triangle in the order the device draws them, named by what it belongs to.
        std::string order;
        for (const NullDraw& d : Draws()) {
            for (std::size_t i = 0; i < d.indices.size(); ++i) {
                float x = d.Vertex(d.indices[i]).x;
                char what = x == 30 ? 'A' : x == 31 ? 'B' : (x == 5 || x == 10) ? 't' : 0;
                if (what != 0 && (order.empty() || order.back() != what)) order += what;
            }
        }
        EXPECT_EQ(order, "AtB");
    });
}

TEST_F(CanvasTest, FullBatchIsSentBeforeItOverflowsSixteenBitIndices) {
    InFrame([&] {
        canvas().SetSprite(sprite);
        for (unsigned i = 0; i < gfx2d::MAX_CANVAS_QUADS + 5; ++i)
            canvas().DrawRect(RECTF(0, 0, 1, 1), 0);
        canvas().Flush();
        ASSERT_EQ(Draws().size(), 2u);
        EXPECT_EQ(Draws()[0].primitiveCount, 2 * gfx2d::MAX_CANVAS_QUADS);
        EXPECT_EQ(Draws()[0].numVertices, 4 * gfx2d::MAX_CANVAS_QUADS);
        EXPECT_EQ(Draws()[1].primitiveCount, 10u);
        EXPECT_EQ(*std::max_element(Draws()[0].indices.begin(), Draws()[0].indices.end()), 65535u);
    });
    // Text fills batches the same way, and the pen goes on in the next one.
    auto* font = res::GetManager().MustGetResourceEx<res::Font>("F");
    const std::string text(gfx2d::MAX_CANVAS_QUADS + 3, '?');
    InFrame([&] {
        canvas().SetFont(font);
        canvas().DrawText_(0, 0, text, 0, static_cast<unsigned>(text.size()), 10,
                           res::TEXT_LEFT | res::TEXT_TOP | res::TEXT_NO_WRAP, 0);
        canvas().Flush();
        ASSERT_EQ(Draws().size(), 2u);
        EXPECT_EQ(Draws()[0].primitiveCount, 2 * gfx2d::MAX_CANVAS_QUADS);
        EXPECT_EQ(Draws()[1].primitiveCount, 6u);
        EXPECT_FLOAT_EQ(Draws()[1].Vertex(0).x, 5.0f * gfx2d::MAX_CANVAS_QUADS);
    });
}

// What the canvas would send for the pending quads, vertex by vertex.
using VertexData = std::tuple<float, float, float, std::uint32_t, float, float>;
std::vector<VertexData> PendingVertices() {
    std::vector<VertexData> out;
    for (const gfx2d::Canvas::Vertex& v : gfx2d::GetCanvas().GetPendingVertices())
        out.emplace_back(v.x, v.y, v.z, v.color, v.u, v.v);
    return out;
}

// Text drawn again as it was drawn before takes the vertices kept from the first time. A change
// of anything that decides them must draw what a canvas that never saw the text draws, and the
// text drawn as before afterwards must still be the first drawing.
TEST_F(CanvasTest, TextDrawnAgainFollowsEveryChangeOfWhatDecidesItsLook) {
    auto* font = res::GetManager().MustGetResourceEx<res::Font>("F");
    const unsigned flags = res::TEXT_LEFT | res::TEXT_TOP | res::TEXT_WORD_WRAP;
    auto text = [&](const std::string& s, float x, float size, unsigned f, float width) {
        canvas().DrawText_(x, 5, s, 0, static_cast<unsigned>(s.size()), size, f, width);
    };
    auto base = [&] { text("?-? ?", 5, 10, flags, 100); };
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"other characters", [&] { text("?--?-", 5, 10, flags, 100); }},
        {"a range of them", [&] { canvas().DrawText_(5, 5, "?-? ?", 1, 5, 10, flags, 100); }},
        {"another place", [&] { text("?-? ?", 6, 10, flags, 100); }},
        {"a translation",
         [&] {
             canvas().PushTranslation(0, 3);
             base();
             canvas().PopTranslation();
         }},
        {"another size", [&] { text("?-? ?", 5, 12, flags, 100); }},
        {"other flags", [&] { text("?-? ?", 5, 10, flags | res::TEXT_UNDERLINE, 100); }},
        {"other lines", [&] { text("?-? ?", 5, 10, flags, 20); }},
        {"another colour",
         [&] {
             canvas().SetColor(0xFF405060);
             base();
         }},
        {"another alpha",
         [&] {
             canvas().PushAlpha(0.5f);
             base();
             canvas().PopAlpha();
         }},
        {"a clip that cuts it",
         [&] {
             canvas().PushClip(RECTF(0, 0, 12, 100));
             base();
             canvas().PopClip();
         }},
        {"another clip",
         [&] {
             canvas().PushClip(RECTF(0, 0, 13, 100));
             base();
             canvas().PopClip();
         }},
    };
    // The vertices `draw` leaves pending, with the canvas's colour and font set first.
    auto drawn = [&](const std::function<void()>& draw) {
        std::vector<VertexData> out;
        InFrame([&] {
            canvas().SetFont(font);
            canvas().SetColor(0xFF102030);
            draw();
            out = PendingVertices();
            canvas().DiscardBatch();
        });
        return out;
    };
    gfx2d::DestroyCanvas();
    const std::vector<VertexData> first = drawn(base);
    ASSERT_FALSE(first.empty());
    // Text is kept from the second time it is drawn: the third drawing comes from the cache.
    for (const auto& [name, change] : changes) {
        gfx2d::DestroyCanvas();
        const std::vector<VertexData> fresh = drawn(change);
        EXPECT_NE(fresh, first) << name << ": the change must show in the vertices";
        gfx2d::DestroyCanvas();
        drawn(base);
        drawn(base);
        for (int time = 1; time <= 3; ++time)
            EXPECT_EQ(drawn(change), fresh) << name << ", drawing " << time;
        EXPECT_EQ(drawn(base), first) << name << ", then the text as before";
    }

    // A font made again with other metrics is another font to the text drawn with it.
    drawn(base);
    program.Dir().Write("f.fnt",
                        "common lineHeight=10 scaleW=64 scaleH=64\n"
                        "page id=0 file=\"sheet.png\"\n"
                        "char id=63 x=0 y=0 width=5 height=10 xoffset=0 yoffset=0 xadvance=7\n"
                        "char id=45 x=10 y=0 width=5 height=10 xoffset=0 yoffset=0 xadvance=5\n");
    program.Run([&] { font->Reload(); });
    const std::vector<VertexData> reloaded = drawn(base);
    EXPECT_NE(reloaded, first);
    gfx2d::DestroyCanvas();
    EXPECT_EQ(drawn(base), reloaded);
}

TEST(TextRunCache, StaysWithinItsBoundsAndKeepsTheRunsInUse) {
    gfx2d::TextRunCache cache;
    const std::string text = "?";
    const std::vector<res::TextLine> lines = {{0, 1, 5, 1}};
    auto look = [](std::size_t n) {
        gfx2d::TextRunLook l;
        l.x = static_cast<float>(n);
        return l;
    };
    auto draw = [&](std::size_t n) {
        gfx2d::TextRunCache::Run* run = cache.Find(look(n), text, lines);
        if (run && !run->filled) {
            run->vertices.assign(4, gfx2d::CanvasVertex{look(n).x, 0, 1, 0, 0, 0});
            cache.Filled(*run);
        }
        return run;
    };
    // A run is kept the second time it comes.
    auto keep = [&](std::size_t n) {
        draw(n);
        return draw(n);
    };
    EXPECT_EQ(draw(0), nullptr) << "seen once: not kept";
    gfx2d::TextRunCache::Run* second = draw(0);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->filled);
    EXPECT_EQ(draw(0), second);
    for (std::size_t n = 1; n < gfx2d::TextRunCache::kMaxRuns; ++n)
        ASSERT_NE(keep(n), nullptr);
    EXPECT_EQ(cache.RunCount(), gfx2d::TextRunCache::kMaxRuns);
    EXPECT_EQ(keep(gfx2d::TextRunCache::kMaxRuns), nullptr) << "every run is in use: not kept";
    // Ten runs stay in use long enough for another sweep.
    for (std::size_t use = 0; use < gfx2d::TextRunCache::kMaxRuns; ++use) {
        const std::size_t n = use % 10;
        gfx2d::TextRunCache::Run* run = draw(n);
        ASSERT_NE(run, nullptr);
        ASSERT_TRUE(run->filled);
        ASSERT_EQ(run->vertices[0].x, static_cast<float>(n));
        if (use == 20) {
            EXPECT_EQ(keep(gfx2d::TextRunCache::kMaxRuns + 1), nullptr) << "swept just now";
        }
    }
    ASSERT_NE(draw(gfx2d::TextRunCache::kMaxRuns + 1), nullptr) << "the unused ones made room";
    EXPECT_EQ(cache.RunCount(), 11u);
    EXPECT_TRUE(draw(3)->filled);
}

}  // namespace
