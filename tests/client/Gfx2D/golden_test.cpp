// The 2D layer as people see it: a scene drawn through the canvas with the demo's own resources
// (GUI sprite, both bitmap fonts, the effect files) by the real OpenGL device on SDL's
// offscreen driver (llvmpipe, no display), compared with a reference picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "client/Framework/Framework.h"
#include "client/Gfx2D/Canvas.h"
#include "client/Gfx2D/Sprite.h"
#include "client/Res_d3d/Font.h"
#include "client/Res_d3d/Res_d3d.h"
#include "tests/platform/GpuTestSupport.h"
#include "tests/support/Golden.h"
#include "tests/support/Resources.h"
#include "tests/support/TempDir.h"

namespace {

using math::RECTF;
namespace gpu = platform::gpu;

// Cells of the GUI sheet arranged the way the demo's sprites never are: a sunken frame whose
// centre (the dot) repeats every 24 x 16 units, and a bar whose centre (the check mark) repeats
// horizontally and stretches vertically between a left arrow and its mirror image.
const char* const kTiledSprites =
    "Tiled {\n"
    "    effect Sprite2d texture GuiTexture\n"
    "    matrix { 16 16 16 2 2 1 1 }\n"
    "    complex {\n"
    "        0 { center = 44 24 16  left = 67 2 0  right = 69 2 0  top = 65 0 2  bottom = 71 0 2\n"
    "            left_top = 64  right_top = 66  left_bottom = 70  right_bottom = 72 }\n"
    "        1 { center = 43 20 0  left = 11 12 0  right = 11 12 0 V }\n"
    "    }\n"
    "}\n";

// Forwards the device events to the resources, as the demo's application does, and reads the
// demo's documents when the program starts.
class Resources : public frame::IFrameObject {
public:
    void OnCreate() override {
        res::RegisterD3dResourceTypes();
        res::GetManager().LoadFromFile("Resources.qen");
        gfx2d::GetSpriteRepository().LoadFromFile("Sprites.qen");
        gfx2d::GetSpriteRepository().LoadFromString(kTiledSprites);
    }
    void OnDeviceCreate() override { res::GetManager().Event(res::EVENT_DEVICE_CREATE); }
    void OnDeviceRestore() override { res::GetManager().Event(res::EVENT_DEVICE_RESTORE); }
    void OnDeviceInvalidate() override {
        gfx2d::GetCanvas().DiscardBatch();
        res::GetManager().Event(res::EVENT_DEVICE_INVALIDATE);
    }
    void OnDeviceDestroy() override { res::GetManager().Event(res::EVENT_DEVICE_DESTROY); }
};

// A small cross where a text is anchored, so that its alignment can be judged by eye.
void Anchor(gfx2d::Canvas& canvas, float x, float y) {
    canvas.SetSprite(nullptr);
    canvas.SetColor(0xFFFF4040);
    canvas.DrawRect(RECTF(x - 4, y, x + 5, y + 1), 0);
    canvas.DrawRect(RECTF(x, y - 4, x + 1, y + 5), 0);
}

void Text(gfx2d::Canvas& canvas, res::Font* font, float x, float y, const std::string& text,
          float size, unsigned flags, float width = 1000, std::uint32_t colour = 0xFFFFFFFF) {
    canvas.SetFont(font);
    canvas.SetColor(colour);
    canvas.DrawText_(x, y, text, 0, static_cast<unsigned>(text.size()), size, flags, width);
}

void DrawScene(gfx2d::Canvas& canvas) {
    using namespace res;
    gfx2d::Sprite* gui = gfx2d::GetSpriteRepository().MustGetSprite("GUI");
    gfx2d::Sprite* tiled = gfx2d::GetSpriteRepository().MustGetSprite("Tiled");
    auto* font02 = res::GetManager().MustGetResourceEx<res::Font>("Font02");
    auto* font03 = res::GetManager().MustGetResourceEx<res::Font>("Font03");

    // Every composite element of the GUI sprite, small above and large below. The sheet's
    // pictures carry their colours; the vertex colour tints them (white: as they are).
    const unsigned composites[] = {0, 1, 2, 3, 5, 10, 11, 12, 13};
    canvas.SetSprite(gui);
    canvas.SetColor(0xFFFFFFFF);
    for (unsigned i = 0; i < std::size(composites); ++i) {
        float x = 10 + static_cast<float>(i) * 87;
        canvas.DrawRect(RECTF(x, 10, x + 36, 34), gfx2d::COMPLEX_BASE + composites[i]);
        canvas.DrawRect(RECTF(x, 42, x + 80, 106), gfx2d::COMPLEX_BASE + composites[i]);
    }

    // Tiled centres: repeating both ways inside a frame, and along a bar; the last tiles are cut.
    canvas.SetSprite(tiled);
    canvas.DrawRect(RECTF(10, 118, 150, 190), gfx2d::COMPLEX_BASE + 0);
    canvas.DrawRect(RECTF(160, 118, 390, 142), gfx2d::COMPLEX_BASE + 1);
    canvas.SetSprite(gui);
    canvas.DrawRect(RECTF(160, 150, 256, 186), gfx2d::ELEMENT_WHOLE);  // the sheet itself
    canvas.DrawRect(RECTF(266, 150, 302, 186), 20);                    // one plain cell

    // Alignment: one anchor, three columns and three rows of the nine combinations.
    canvas.SetSprite(nullptr);
    canvas.SetColor(0xFF303848);
    canvas.DrawRect(RECTF(400, 118, 790, 298), 0);
    const unsigned horizontal[] = {TEXT_LEFT, TEXT_CENTER, TEXT_RIGHT};
    const unsigned vertical[] = {TEXT_TOP, TEXT_MIDDLE, TEXT_BOTTOM};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            float x = 465 + static_cast<float>(column) * 130,
                  y = 148 + static_cast<float>(row) * 60;
            Anchor(canvas, x, y);
            res::Font* font = row == 1 ? font03 : font02;
            Text(canvas, font, x, y, "Ąę Żółw", 16,
                 horizontal[column] | vertical[row] | TEXT_SINGLE_LINE);
        }

    // Decorations, in both fonts.
    struct Decoration {
        const char* text;
        unsigned flags;
    };
    const Decoration decorations[] = {
        {"Podkreślenie", TEXT_UNDERLINE},
        {"Podwójne", TEXT_DOUBLE_UNDERLINE},
        {"Nadkreślenie", TEXT_OVERLINE},
        {"Przekreślenie", TEXT_STRIKEOUT},
        {"Jedno (oba)", TEXT_UNDERLINE | TEXT_DOUBLE_UNDERLINE},
        {"Wszystkie", TEXT_DOUBLE_UNDERLINE | TEXT_OVERLINE | TEXT_STRIKEOUT},
    };
    for (int i = 0; i < 6; ++i) {
        float y = 312 + static_cast<float>(i) * 26;
        Text(canvas, font02, 10, y, decorations[i].text, 20,
             decorations[i].flags | TEXT_LEFT | TEXT_TOP | TEXT_SINGLE_LINE, 1000, 0xFFFFE080);
        Text(canvas, font03, 180, y, decorations[i].text, 18,
             decorations[i].flags | TEXT_LEFT | TEXT_TOP | TEXT_SINGLE_LINE, 1000, 0xFF80E0FF);
    }

    // A word-wrapped block standing on its baseline, and a line broken at a line feed.
    canvas.SetSprite(gui);
    canvas.SetColor(0xFFFFFFFF);
    canvas.DrawRect(RECTF(400, 308, 600, 470), gfx2d::COMPLEX_BASE + 3);
    Text(canvas, font02, 410, 460,
         "Zażółć gęślą jaźń: tekst łamany na granicy słów w ramce szerokiej na 180 "
         "jednostek.",
         16, TEXT_WORD_WRAP | TEXT_LEFT | TEXT_BOTTOM, 180, 0xFFFFFFFF);
    Anchor(canvas, 410, 460);
    Text(canvas, font03, 700, 390, "Pierwszy\nDrugi wiersz", 15, TEXT_NO_WRAP | TEXT_CENTER, 1000,
         0xFFFFFFFF);
    Anchor(canvas, 700, 390);

    // Nested clips: the outer one cuts a frame and a text; the inner one, overlapping it only in
    // part, leaves their common corner to the text and rectangle drawn inside both.
    canvas.PushTranslation(10, 470);
    canvas.PushClip(RECTF(20, 10, 220, 110));
    canvas.SetSprite(gui);
    canvas.SetColor(0xFFFFFFFF);
    canvas.DrawRect(RECTF(0, 0, 160, 80), gfx2d::COMPLEX_BASE + 1);
    Text(canvas, font02, 0, 90, "Przycięty tekst wystaje poza ramkę", 22,
         TEXT_LEFT | TEXT_TOP | TEXT_SINGLE_LINE, 1000, 0xFFFFFFFF);
    canvas.PushTranslation(100, 40);
    canvas.PushClip(RECTF(0, 0, 200, 100));  // (110, 50)-(310, 150): only (110, 50)-(220, 110)
    canvas.SetSprite(nullptr);
    canvas.SetColor(0xFF40A040);
    canvas.DrawRect(RECTF(-20, -20, 300, 200), 0);
    Text(canvas, font03, 0, 0, "Wewnątrz dwóch", 20, TEXT_LEFT | TEXT_TOP | TEXT_SINGLE_LINE, 1000,
         0xFF000000);
    canvas.PopClip();
    canvas.PopTranslation();
    canvas.PopClip();
    canvas.PopTranslation();

    // Half alpha over stripes: both the frame and the text let the stripes show through.
    canvas.SetSprite(nullptr);
    for (int i = 0; i < 8; ++i) {
        canvas.SetColor(i % 2 ? 0xFFE0E0E0 : 0xFFC03030);
        float x = 620 + static_cast<float>(i) * 21;
        canvas.DrawRect(RECTF(x, 440, x + 21, 590), 0);
    }
    canvas.PushAlpha(0.5f);
    canvas.SetSprite(gui);
    canvas.SetColor(0xFFFFFFFF);
    canvas.DrawRect(RECTF(630, 450, 780, 520), gfx2d::COMPLEX_BASE + 0);
    Text(canvas, font02, 705, 555, "Pół alfy", 26, TEXT_CENTER | TEXT_MIDDLE | TEXT_SINGLE_LINE,
         1000, 0xFF000080);
    canvas.PopAlpha();
    canvas.Flush();
}

TEST(Gfx2DGolden, SceneOnTheRealDevice) {
    test::TempDir dir;
    dir.CopyFiles(VELDMOOR_DATA_DIR);
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    test::HoldSdlVideoForTheProcess();

    frame::ResetFramework();
    Resources resources;
    frame::RegisterFrameObject(&resources);
    std::vector<std::uint32_t> pixels;
    std::uint32_t width = 0, height = 0;
    std::string failure;
    int result = frame::Go("VELDMOOR", 800, 600, [&] {
        gpu::IDevice* device = frame::GetDevice();
        if (!device || !pixels.empty()) return;
        try {
            gfx2d::BeginScene2d(*device, 0xFF50607A);
            DrawScene(gfx2d::GetCanvas());
            device->EndScene();
            EXPECT_EQ(device->ReadBackBuffer(pixels, width, height), D3D_OK);
        } catch (const err::Error& e) {
            failure = e.GetMessage();
        }
        frame::Exit();
    });
    gfx2d::DestroyCanvas();
    gfx2d::DestroySpriteRepository();
    res::DestroyManager();
    frame::ResetFramework();
    std::filesystem::current_path(previous);

    ASSERT_EQ(result, 0) << "no OpenGL device on the offscreen driver?";
    ASSERT_EQ(failure, "");
    ASSERT_EQ(width, 800u);
    ASSERT_EQ(height, 600u);
    test::GoldenResult golden = test::CompareWithGolden("gfx2d_scene", pixels, width, height);
    EXPECT_TRUE(golden.matches) << golden.message;
}

// A picture drawn whole and magnified, with linear filtering, shows its own edge rows at its
// edges: its top row is not blended with its bottom row (nor the other way round) as a
// repeating texture would blend them.
TEST(Gfx2DGolden, AMagnifiedPictureKeepsItsOwnEdges) {
    test::TempDir dir;
    dir.CopyFiles(VELDMOOR_DATA_DIR);
    constexpr std::uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF;
    test::WritePng(dir, "edges.png", 2, 2, 0, {kRed, kRed, kBlue, kBlue});
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    test::HoldSdlVideoForTheProcess();

    frame::ResetFramework();
    Resources resources;
    frame::RegisterFrameObject(&resources);
    std::vector<std::uint32_t> pixels;
    std::uint32_t width = 0, height = 0;
    std::string failure;
    int result = frame::Go("VELDMOOR", 800, 600, [&] {
        gpu::IDevice* device = frame::GetDevice();
        if (!device || !pixels.empty()) return;
        try {
            res::GetManager().LoadFromString("texture Edges edges.png;");
            gfx2d::GetSpriteRepository().LoadFromString("Edges { effect Sprite2d texture Edges }");
            gfx2d::BeginScene2d(*device, 0xFF000000);
            gfx2d::Canvas& canvas = gfx2d::GetCanvas();
            canvas.SetSprite(gfx2d::GetSpriteRepository().MustGetSprite("Edges"));
            canvas.SetColor(0xFFFFFFFF);
            canvas.DrawRect(RECTF(100, 100, 300, 300), gfx2d::ELEMENT_WHOLE);
            canvas.Flush();
            device->EndScene();
            EXPECT_EQ(device->ReadBackBuffer(pixels, width, height), D3D_OK);
        } catch (const err::Error& e) {
            failure = e.GetMessage();
        }
        frame::Exit();
    });
    gfx2d::DestroyCanvas();
    gfx2d::DestroySpriteRepository();
    res::DestroyManager();
    frame::ResetFramework();
    std::filesystem::current_path(previous);

    ASSERT_EQ(result, 0) << "no OpenGL device on the offscreen driver?";
    ASSERT_EQ(failure, "");
    ASSERT_EQ(width, 800u);
    auto at = [&](std::uint32_t x, std::uint32_t y) { return pixels[y * width + x] & 0xFFFFFF; };
    for (std::uint32_t x : {100u, 200u, 299u}) {
        EXPECT_EQ(at(x, 100), kRed & 0xFFFFFF) << "top row at " << x;
        EXPECT_EQ(at(x, 299), kBlue & 0xFFFFFF) << "bottom row at " << x;
    }
}

}  // namespace
