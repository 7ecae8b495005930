// Sprites: the sprite document, element coordinates and piece transforms.
#include <gtest/gtest.h>

#include <map>

#include "client/Gfx2D/Sprite.h"
#include "client/Res_d3d/D3dTexture.h"
#include "client/Res_d3d/Res_d3d.h"
#include "tests/support/ErrorText.h"
#include "tests/support/NullProgram.h"
#include "tests/support/Resources.h"

namespace {

using gfx2d::Sprite;
using gfx2d::TexCoords;

// Each test gets fresh singletons and a 100x50 white sheet.png loaded as texture Sheet, along with
// the effects from WriteEffects.
class Sprites : public ::testing::Test {
protected:
    Sprites() {
        gfx2d::DestroySpriteRepository();
        res::DestroyManager();
        res::RegisterD3dResourceTypes();
        // The sheet's 100x50 size is what the tests divide pixel coordinates by to get fractions.
        test::WritePng(program.Dir(), "sheet.png", 100, 50, 0xFFFFFFFF);
        res::GetManager().LoadFromString(test::WriteEffects(program.Dir()) +
                                         "texture Sheet sheet.png;\n");
    }
    ~Sprites() override {
        gfx2d::DestroySpriteRepository();
        res::DestroyManager();
    }
    // MustGetSprite throws if the document defines no sprite named S.
    Sprite* Load(const std::string& document) {
        gfx2d::GetSpriteRepository().LoadFromString(document);
        return gfx2d::GetSpriteRepository().MustGetSprite("S");
    }
    // Where a fraction of the sheet's width and height is in the texture drawn from.
    float U(float fraction) const {
        // The fraction goes through the UV rectangle because the sheet may occupy only part of its
        // texture; with u0 = 0 and u1 = 1, U(0.27) is 0.27.
        res::UvRect r = Sheet()->GetUvRect();
        return r.u0 + fraction * (r.u1 - r.u0);
    }
    float V(float fraction) const {
        res::UvRect r = Sheet()->GetUvRect();
        return r.v0 + fraction * (r.v1 - r.v0);
    }
    static res::D3dTexture* Sheet() {
        return res::GetManager().MustGetResourceEx<res::D3dTexture>("Sheet");
    }
    // Runs `body` inside a frame, where the device exists for the texture's size.
    void InFrame(const std::function<void()>& body) { program.Run(body); }
    test::NullProgram program;
};

TEST_F(Sprites, GridElementsAndTheWholeTexture) {
    // The expected values read the numbers as 5 columns, elements 10 by 8, gaps 2 across and 1
    // down, and offsets 3 and 4; element 7 is row 7 / 5 = 1, column 7 % 5 = 2, so its left edge is
    // 3 + 2 * 12 = 27 pixels.
    Sprite* s = Load("S { effect Sprite2d texture Sheet matrix { 5 10 8 2 1 3 4 } }");
    InFrame([&] {
        TexCoords c;
        ASSERT_TRUE(s->GetElementCoords(7, c));  // column 2, row 1
        EXPECT_FLOAT_EQ(c.uMin, U((3 + 2 * 12) / 100.0f));
        EXPECT_FLOAT_EQ(c.vMin, V((4 + 1 * 9) / 50.0f));
        EXPECT_FLOAT_EQ(c.uMax, U((3 + 2 * 12 + 10) / 100.0f));
        EXPECT_FLOAT_EQ(c.vMax, V((4 + 9 + 8) / 50.0f));
        // The whole-texture element gives the exact UV bounds, so plain equality is checked
        // instead of float tolerance.
        ASSERT_TRUE(s->GetElementCoords(gfx2d::ELEMENT_WHOLE, c));
        EXPECT_EQ(c.uMin, U(0));
        EXPECT_EQ(c.vMin, V(0));
        EXPECT_EQ(c.uMax, U(1));
        EXPECT_EQ(c.vMax, V(1));
    });
}

TEST_F(Sprites, RectanglesByRightOrWidthWithGapsLeftEmpty) {
    // Index 3 is given by width and height, index 1 by right and bottom; the list is sized to the
    // highest index plus one, and the unnamed slots stay zero.
    Sprite* s = Load(
        "S { effect Sprite2d texture Sheet rects {\n"
        "  3 { left = 5 top = 10 width = 10 height = 20 }\n"
        "  1 { left = 0 top = 0 right = 50 bottom = 25 }\n"
        "} }");
    EXPECT_FALSE(s->isMatrix);
    ASSERT_EQ(s->rects.size(), 4u);
    // right = left + width = 5 + 10 = 15, and bottom = top + height = 10 + 20 = 30.
    EXPECT_EQ(s->rects[3].right, 15);
    EXPECT_EQ(s->rects[3].bottom, 30);
    EXPECT_EQ(s->rects[0].right, 0);
    EXPECT_EQ(s->rects[2].bottom, 0);
    InFrame([&] {
        TexCoords c;
        ASSERT_TRUE(s->GetElementCoords(1, c));
        // A right edge of 50 on the 100-wide sheet is 0.5, and a bottom edge of 25 on the 50-high
        // sheet is 0.5.
        EXPECT_FLOAT_EQ(c.uMax, U(0.5f));
        EXPECT_FLOAT_EQ(c.vMax, V(0.5f));
        EXPECT_TRUE(s->GetElementCoords(gfx2d::ELEMENT_WHOLE, c));
        // Index 4 equals the list size, so there is no rectangle and the call fails.
        EXPECT_FALSE(s->GetElementCoords(4, c)) << "beyond the rectangles";
    });
}

TEST_F(Sprites, CompositeElementsReadSizesAndTransforms) {
    // The expected values show that a percentage is stored as a negative fraction, so "50%" and
    // "-0.5" both become -0.5.
    Sprite* s = Load(
        "S { effect Sprite2d texture Sheet\n"
        "  matrix { 4 8 8 }\n"
        "  complex {\n"
        "    2 { center = 4 50% -0.5 CW V  left = 3 16 0  left_top = 0 H  left = 5 2 x }\n"
        "  }\n"
        "}\n");
    // The list is sized to the highest index, 2, plus one, so indices 0 and 1 are empty entries.
    ASSERT_EQ(s->complexElements.size(), 3u);
    const gfx2d::ComplexElement& e = s->complexElements[2];
    EXPECT_EQ(e.center, 4u);
    EXPECT_FLOAT_EQ(e.centerSizeX, -0.5f);
    EXPECT_FLOAT_EQ(e.centerSizeY, -0.5f);
    EXPECT_EQ(e.centerFlags, gfx2d::TRANSFORM_CW | gfx2d::TRANSFORM_V);
    EXPECT_EQ(e.edges[gfx2d::ComplexElement::Left], 5u) << "a later attribute overwrites";
    EXPECT_FLOAT_EQ(e.edgeSizeX[gfx2d::ComplexElement::Left], 2);
    EXPECT_FLOAT_EQ(e.edgeSizeY[gfx2d::ComplexElement::Left], 0) << "atof of 'x' is 0";
    EXPECT_EQ(e.corners[gfx2d::ComplexElement::LeftTop], 0u);
    EXPECT_EQ(e.cornerFlags[gfx2d::ComplexElement::LeftTop], gfx2d::TRANSFORM_H);
    EXPECT_EQ(e.edges[gfx2d::ComplexElement::Right], gfx2d::ELEMENT_NONE);
    EXPECT_EQ(s->complexElements[0].center, gfx2d::ELEMENT_NONE) << "gaps are empty";
}

TEST_F(Sprites, TransformsMirrorFirstThenTurnOnce) {
    // A unit rectangle makes each corner print as two digits.
    const TexCoords c{0, 0, 1, 1};
    // Corners: left-top, right-top, left-bottom, right-bottom, as (u, v) pairs.
    auto corners = [&](std::uint32_t flags) {
        gfx2d::PieceCoords p = Sprite::ApplyTransform(c, flags);
        std::string out;
        for (int i = 0; i < 4; ++i)
            out += std::to_string(static_cast<int>(p.u[i])) +
                   std::to_string(static_cast<int>(p.v[i])) + " ";
        return out;
    };
    // With no flags, the corners are in their own order.
    EXPECT_EQ(corners(0), "00 10 01 11 ");
    // V swaps left and right, and H swaps top and bottom.
    EXPECT_EQ(corners(gfx2d::TRANSFORM_V), "10 00 11 01 ");
    EXPECT_EQ(corners(gfx2d::TRANSFORM_H), "01 11 00 10 ");
    EXPECT_EQ(corners(gfx2d::TRANSFORM_CW), "01 00 11 10 ");
    EXPECT_EQ(corners(gfx2d::TRANSFORM_CCW), "10 11 00 01 ");
    EXPECT_EQ(corners(gfx2d::TRANSFORM_UD), "11 01 10 00 ");
    // Only one turn is applied, and CW wins when both turn flags are set.
    EXPECT_EQ(corners(gfx2d::TRANSFORM_CW | gfx2d::TRANSFORM_CCW), corners(gfx2d::TRANSFORM_CW));
    // V then CW: the mirrored picture turned clockwise.
    EXPECT_EQ(corners(gfx2d::TRANSFORM_CW | gfx2d::TRANSFORM_V), "11 10 01 00 ");
}

TEST_F(Sprites, DefinitionWithoutSectionsAndUnknownWordsPassedOver) {
    // A has no sections at all; B has the unknown word "extra", which is skipped before its
    // complex section.
    gfx2d::GetSpriteRepository().LoadFromString(
        "A { effect Sprite2d texture Sheet }\n"
        "B { effect Sprite2d texture Sheet extra complex { 0 { center = 1 0 0 } } }\n");
    EXPECT_TRUE(gfx2d::GetSpriteRepository().MustGetSprite("A")->complexElements.empty());
    EXPECT_EQ(gfx2d::GetSpriteRepository().MustGetSprite("B")->complexElements.size(), 1u);
}

TEST_F(Sprites, DocumentErrors) {
    // Each document maps to the first message of its error; on a one-line document, col is always
    // char + 1.
    const std::map<std::string, std::string> cases = {
        {"S { texture Sheet }", "(QEN2,3) char 12 row 1 col 13: Oczekiwano: effect"},
        {"S { effect Sprite2d matrix { 1 } }",
         "(QEN2,3) char 27 row 1 col 28: Oczekiwano: texture"},
        {"S { effect Sprite2d texture Sheet matrix { 0x 1 1 } }",
         "(QEN2,3) char 46 row 1 col 47: Błędna liczba kolumn"},
        {"S { effect Sprite2d texture Sheet matrix { 1 1 1 2 } }",
         "(QEN2,3) char 51 row 1 col 52: Oczekiwany element."},
        {"S { effect Sprite2d texture Sheet rects { 0 { top = 1 } } }",
         "(QEN2,3) char 50 row 1 col 51: Oczekiwano: left"},
        {"S { effect Sprite2d texture Sheet rects { 0 { left = 1 top = 1 bottom = 2 } } }",
         "(QEN2,3) char 70 row 1 col 71: Oczekiwano \"right\" lub \"width\""},
        {"S { effect Sprite2d texture Sheet rects { 0 { left = 1 top = 1 width = 2 height = x } } "
         "}",
         "(QEN2,3) char 84 row 1 col 85: Błędna wartość bottom"},
        {"S { effect Sprite2d texture Sheet rects { 70000 { left = 1 top = 1 width = 2 height = 2 "
         "} } }",
         "(QEN2,3) char 48 row 1 col 49: Błędny indeks elementu"},
        {"S { effect Sprite2d texture Sheet complex { 0 { left = 1 0 0 } } }",
         "(QEN2,3) char 53 row 1 col 54: Oczekiwano: center"},
        {"S { effect Sprite2d texture Sheet complex { 0 { center = 1 0 0 middle = 2 } } }",
         "(QEN2,3) char 70 row 1 col 71: Błąd składni: middle"},
    };
    for (const auto& [document, error] : cases) {
        // The repository is cleared for each case, so a sprite S from an earlier case cannot cause
        // a duplicate-name error.
        gfx2d::DestroySpriteRepository();
        try {
            gfx2d::GetSpriteRepository().LoadFromString(document);
            // Reached only if the document was accepted.
            ADD_FAILURE() << document;
        } catch (const err::Error& e) {
            EXPECT_EQ(e.GetMessages().front(), error) << document;
            // The rendered stack must begin with the repository's QEN2 line.
            EXPECT_EQ(test::RenderWithoutLines(e).find("[SpriteRepository,#] Błąd QEN2\n"), 0u);
        }
    }
}

// A rectangle given by its width or height: the far edge must still be a 32-bit coordinate.
TEST_F(Sprites, SizesThatCarryAnEdgePastTheIntegerRangeAreRefused) {
    struct Case {
        std::string rect, error;
    };
    // 2147483647 + 2147483647 and -2147483648 + -1 both leave the 32-bit range; the horizontal
    // cases blame width and the vertical ones blame bottom.
    const std::vector<Case> cases = {
        {"left = 2147483647 top = 0 width = 2147483647 height = 1", "Błędna wartość width"},
        {"left = -2147483648 top = 0 width = -1 height = 1", "Błędna wartość width"},
        {"left = 0 top = 2147483647 width = 1 height = 2147483647", "Błędna wartość bottom"},
        {"left = 0 top = -2147483648 width = 1 height = -2147483648", "Błędna wartość bottom"},
    };
    for (const Case& c : cases) {
        gfx2d::DestroySpriteRepository();
        const std::string document =
            "S { effect Sprite2d texture Sheet rects {\n  0 { " + c.rect + " } } }\n";
        program.Dir().Write("Sprites.qen", document);
        try {
            // Loading from a file puts the file-level message first in the stack.
            gfx2d::GetSpriteRepository().LoadFromFile("Sprites.qen");
            ADD_FAILURE() << c.rect;
        } catch (const err::Error& e) {
            std::string text = test::RenderWithoutLines(e);
            const std::string head =
                "[SpriteRepository,#] Nie można wczytać spritów z pliku: Sprites.qen\n"
                "[SpriteRepository,#] Błąd QEN2\n(QEN2,3) char ";
            EXPECT_EQ(text.substr(0, head.size()), head) << text;
            EXPECT_NE(text.find(" row 2 col "), std::string::npos) << text;
            // The text after the last ": " is the specific complaint.
            EXPECT_EQ(text.substr(text.rfind(": ") + 2), c.error) << c.rect;
        }
    }
    // Edges at the ends of the range are fine when nothing overflows.
    program.Dir().Write("Sprites.qen",
                        "S { effect Sprite2d texture Sheet rects { 0 { left = -2147483648 "
                        "top = 2147483647 width = 2147483647 height = -2147483648 } } }");
    gfx2d::DestroySpriteRepository();
    gfx2d::GetSpriteRepository().LoadFromFile("Sprites.qen");
    const gfx2d::Rect& r = gfx2d::GetSpriteRepository().MustGetSprite("S")->rects[0];
    EXPECT_EQ(r.right, -1);
    EXPECT_EQ(r.bottom, -1);
}

TEST_F(Sprites, RepositoryErrors) {
    auto& repository = gfx2d::GetSpriteRepository();
    repository.LoadFromString("A { effect Sprite2d texture Sheet }");
    try {
        // B is added before A is found to be a duplicate, and B stays after the error.
        repository.LoadFromString(
            "B { effect Sprite2d texture Sheet } A { effect Sprite2d texture Sheet }");
        FAIL();
    } catch (const err::Error& e) {
        EXPECT_EQ(test::RenderWithoutLines(e),
                  "[SpriteRepository,#] Nie można dodać sprita o nazwie: A");
    }
    EXPECT_NE(repository.MustGetSprite("B"), nullptr) << "sprites before the error stay";
    try {
        repository.MustGetSprite("C");
        FAIL();
    } catch (const err::Error& e) {
        EXPECT_EQ(test::RenderWithoutLines(e),
                  "[SpriteRepository,#] gfx2d::SpriteRepository::MustGetSprite: Nie znaleziono "
                  "sprita o nazwie: C");
    }
    try {
        // "effect Sheet" names a texture, so the Sprite constructor throws a type mismatch.
        repository.LoadFromString("D { effect Sheet texture Sheet }");
        FAIL();
    } catch (const err::Error& e) {
        std::string text = test::RenderWithoutLines(e);
        // The message begins with the constructor's full signature, so only its start is matched.
        EXPECT_NE(
            text.find("[Sprite,#] __thiscall gfx2d::Sprite::Sprite(const class std::basic_string"),
            std::string::npos)
            << text;
        EXPECT_NE(text.find("oczekiwany: res::D3dEffect, aktualny: res::D3dTexture"),
                  std::string::npos);
    }
    try {
        // A file that does not exist must throw an error naming that file.
        repository.LoadFromFile("nie-ma.qen");
        FAIL();
    } catch (const err::Error& e) {
        EXPECT_EQ(e.GetMessage().substr(0, e.GetMessage().find('\n')),
                  "[SpriteRepository," +
                      e.GetMessages().back().substr(18, e.GetMessages().back().find(']') - 18) +
                      "] Nie można wczytać spritów z pliku: nie-ma.qen");
    }
}

}  // namespace
