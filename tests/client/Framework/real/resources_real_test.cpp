// Device resources on the OpenGL device, driven by the framework's device events as the
// application forwards them: real PNG and JPEG files drawn 1:1 with the canvas, key colours, a
// texture across a device reset, every resource unloaded by a device destruction and made again
// by its next use, a system font sized by the screen scale, and a broken effect.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "client/Framework/DisplaySettings.h"
#include "client/Framework/Framework.h"
#include "client/Gfx2D/Canvas.h"
#include "client/Gfx2D/Sprite.h"
#include "client/Res_d3d/D3dEffect.h"
#include "client/Res_d3d/D3dFont.h"
#include "client/Res_d3d/D3dTexture.h"
#include "client/Res_d3d/Font.h"
#include "client/Res_d3d/Res_d3d.h"
#include "tests/client/Framework/real/RealSuite.h"
#include "tests/support/ErrorText.h"
#include "tests/support/Resources.h"

namespace {

using test::RealProgram;
using test::SettingsWith;
// Every test builds the steps it hands to RealProgram::Run with Do, and each test expects Run to
// return 0.
const auto Do = RealProgram::Do;
namespace gpu = platform::gpu;

// The colour every frame is cleared to. Tests compare pixels against it to find where nothing was
// drawn, and a key-coloured texel must show this colour, so it must differ from every colour in
// the test pictures.
constexpr std::uint32_t kClearColour = 0xFF202020;

// Forwards the device events to the resource manager, as the application does.
class DeviceEvents : public frame::IFrameObject {
public:
    void OnDeviceCreate() override { res::GetManager().Event(res::EVENT_DEVICE_CREATE); }
    void OnDeviceDestroy() override { res::GetManager().Event(res::EVENT_DEVICE_DESTROY); }
    void OnDeviceRestore() override { res::GetManager().Event(res::EVENT_DEVICE_RESTORE); }
    // Only the invalidation does more than forward its event. The canvas's unflushed batch is
    // dropped first, so nothing queued before the invalidation is drawn afterwards.
    void OnDeviceInvalidate() override {
        gfx2d::GetCanvas().DiscardBatch();
        res::GetManager().Event(res::EVENT_DEVICE_INVALIDATE);
    }
};

// The rectangle that puts a picture's texels on the pixels from (left, top) one to one, at one
// pixel per unit: Direct3D's pixel centres lie on whole coordinates, so the corners go half a
// pixel out (at whole coordinates each pixel would sample between four texels).
math::RECTF OneToOne(float left, float top, float width, float height) {
    // For example, OneToOne(10, 20, 12, 10) gives {9.5, 19.5, 21.5, 29.5}. That is 12 x 10 units
    // whose pixel centres land on the whole coordinates 10..21 and 20..29.
    return {left - 0.5f, top - 0.5f, left + width - 0.5f, top + height - 0.5f};
}

// Each sprite's whole texture into its rectangle, over a cleared back buffer, with the 2D
// states the application sets.
void DrawFrame(const std::vector<std::pair<std::string, math::RECTF>>& sprites) {
    gpu::IDevice& device = *frame::GetDevice();
    // Starts the 2D scene and clears the back buffer to kClearColour, so pixels outside every
    // sprite read back as that colour.
    gfx2d::BeginScene2d(device, kClearColour);
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    // The colour is set to opaque white once for all sprites, so the tests can expect the texels'
    // own colours on screen.
    canvas.SetColor(0xFFFFFFFF);
    for (const auto& [name, rect] : sprites) {
        canvas.SetSprite(gfx2d::GetSpriteRepository().MustGetSprite(name));
        canvas.DrawRect(rect, gfx2d::ELEMENT_WHOLE);
    }
    // The batched quads are flushed before EndScene so that they are drawn inside the scene that
    // was begun.
    canvas.Flush();
    device.EndScene();
}

// A 12 x 10 picture in which every pixel differs from its neighbours.
std::vector<std::uint32_t> Picture12x10() {
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t y = 0; y < 10; ++y)
        for (std::uint32_t x = 0; x < 12; ++x)
            pixels.push_back(0xFF000000 | (x * 20) << 16 | (y * 25) << 8 | ((x + y) * 9));
    return pixels;
}

// Where the picture was drawn with its top-left pixel at (left, top), pixel for pixel.
void ExpectPicture(const test::Picture& shot, std::uint32_t left, std::uint32_t top,
                   const std::vector<std::uint32_t>& picture, std::uint32_t width,
                   int tolerance = 0) {
    // Only the width is checked against the shot. The height comes from the vector's size, for
    // example 120 / 12 = 10 rows.
    ASSERT_GE(shot.width, left + width);
    std::uint32_t height = static_cast<std::uint32_t>(picture.size()) / width;
    // ASSERT_TRUE returns at the first mismatch, so only the first wrong pixel is reported. A
    // tolerance of 0 demands an exact match.
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            ASSERT_TRUE(
                test::NearColour(shot.At(left + x, top + y), picture[y * width + x], tolerance))
                << "pixel " << x << "," << y << ": " << test::Hex(shot.At(left + x, top + y))
                << " instead of " << test::Hex(picture[y * width + x]);
}

class RealResources : public test::NoWindowManager {
protected:
    void SetUp() override {
        test::NoWindowManager::SetUp();
        // Without a real device the base skips the test, and nothing is set up.
        if (IsSkipped()) return;
        // Clears any canvas, sprite repository and resource manager left over from an earlier test
        // before the resource types are registered again.
        Forget();
        res::RegisterD3dResourceTypes();
    }
    void TearDown() override { Forget(); }
    // Destroys the canvas and the sprite repository before the manager, whose resources the
    // sprites refer to by name.
    static void Forget() {
        gfx2d::DestroyCanvas();
        gfx2d::DestroySpriteRepository();
        res::DestroyManager();
    }

    // The program, with the engine's effects in its folder and the device events forwarded.
    std::unique_ptr<RealProgram> Start(const std::string& settings = SettingsWith({})) {
        auto program = std::make_unique<RealProgram>(settings);
        // Effects() names these files without a folder, so they must sit in the program's own
        // folder before any effect loads.
        for (const char* file : {"Sprite2d.fx", "PlainColor2d.fx", "FontEffect.fx"}) {
            std::filesystem::copy_file(std::filesystem::path(VELDMOOR_DATA_DIR) / file,
                                       program->Dir().Path() / file);
        }
        // events_ is a fixture member, so it outlives the program that Start returns.
        frame::RegisterFrameObject(&events_);
        return program;
    }
    static const char* Effects() {
        // LOCK and LOAD show up in GetState. The locked effects read 2 at start and the unmarked
        // FontEffect reads 0, while LOAD resources such as Keyed and Sans read 1.
        return "d3dxeffect Sprite2d LOCK Sprite2d.fx;\n"
               "d3dxeffect PlainColor2d LOCK PlainColor2d.fx;\n"
               "d3dxeffect FontEffect FontEffect.fx;\n";
    }
    static res::D3dTexture* Texture(const std::string& name) {
        return res::GetManager().MustGetResourceEx<res::D3dTexture>(name);
    }

    DeviceEvents events_;
};

TEST_F(RealResources, PngAndJpegFilesArriveWithTheirSizeAndPixels) {
    auto program = Start();
    const std::vector<std::uint32_t> png = Picture12x10();
    // Four solid quarters: JPEG keeps solid areas, give or take its rounding.
    std::vector<std::uint32_t> jpeg;
    // Four 8 x 8 solid quarters, split at x = 8 and y = 8.
    for (std::uint32_t y = 0; y < 16; ++y)
        for (std::uint32_t x = 0; x < 16; ++x)
            jpeg.push_back(y < 8 ? (x < 8 ? 0xFFD02020 : 0xFF20C040)
                                 : (x < 8 ? 0xFF3040D0 : 0xFFF0F0F0));
    ASSERT_TRUE(
        test::WriteImage(program->Dir().File("picture.png"), test::ImageKind::kPng, 12, 10, png));
    ASSERT_TRUE(test::WriteImage(program->Dir().File("quarters.jpg"), test::ImageKind::kJpeg, 16,
                                 16, jpeg));
    // The PNG has no LOAD or LOCK and the JPEG has LOAD; both are drawn, so both must be made on
    // first use.
    res::GetManager().LoadFromString(std::string(Effects()) +
                                     "texture Png picture.png;\n"
                                     "texture Jpeg LOAD quarters.jpg;\n");
    gfx2d::GetSpriteRepository().LoadFromString(
        "Png { effect Sprite2d texture Png }\nJpeg { effect Sprite2d texture Jpeg }\n");
    test::Picture shot;
    EXPECT_EQ(
        program->Run({
            Do([] {
                DrawFrame({{"Png", OneToOne(10, 20, 12, 10)}, {"Jpeg", OneToOne(40, 20, 16, 16)}});
            }),
            Do([&] { shot = test::ReadPicture(); }),
        }),
        0);
    // The texture reports the file's size.
    EXPECT_EQ(Texture("Png")->GetWidth(), 12u);
    EXPECT_EQ(Texture("Png")->GetHeight(), 10u);
    EXPECT_EQ(Texture("Jpeg")->GetWidth(), 16u);
    EXPECT_EQ(Texture("Jpeg")->GetHeight(), 16u);
    // 800 is the back buffer width the default settings give.
    ASSERT_EQ(shot.width, 800u);
    ExpectPicture(shot, 10, 20, png, 12);
    // The four probes are the pixels just outside each edge of the 12 x 10 picture at (10, 20): x
    // 9 and 22 (the last column is 21), and y 19 and 30 (the last row is 29).
    for (auto [x, y] : {std::pair{9u, 20u}, {22u, 20u}, {10u, 19u}, {10u, 30u}})
        EXPECT_EQ(shot.At(x, y), kClearColour) << "outside the picture at " << x << "," << y;
    // The middle of each quarter; the edges between them blur in JPEG's colour planes.
    for (std::uint32_t y : {2u, 3u, 4u, 5u, 10u, 11u, 12u, 13u})
        for (std::uint32_t x : {2u, 3u, 4u, 5u, 10u, 11u, 12u, 13u})
            EXPECT_TRUE(test::NearColour(shot.At(40 + x, 20 + y), jpeg[y * 16 + x], 12))
                << x << "," << y << ": " << test::Hex(shot.At(40 + x, 20 + y));
}

TEST_F(RealResources, KeyColoursMakeExactlyThosePixelsTransparent) {
    auto program = Start();
    // Exact black, black with blue 1, exact magenta, and magenta with red 0xFE. Each key has a
    // neighbour that differs by one step.
    const std::vector<std::uint32_t> row = {0xFF000000, 0xFF000001, 0xFFFF00FF, 0xFFFE00FF};
    ASSERT_TRUE(
        test::WriteImage(program->Dir().File("keys.png"), test::ImageKind::kPng, 4, 1, row));
    res::GetManager().LoadFromString(std::string(Effects()) +
                                     "texture Plain keys.png;\n"
                                     "texture Black keys.png KeyColor=000000;\n"
                                     "texture Magenta keys.png KeyColor=fuchsia;\n");
    gfx2d::GetSpriteRepository().LoadFromString(
        "Plain { effect Sprite2d texture Plain }\n"
        "Black { effect Sprite2d texture Black }\n"
        "Magenta { effect Sprite2d texture Magenta }\n");
    test::Picture shot;
    EXPECT_EQ(program->Run({
                  Do([] {
                      DrawFrame({{"Plain", OneToOne(10, 10, 4, 1)},
                                 {"Black", OneToOne(10, 20, 4, 1)},
                                 {"Magenta", OneToOne(10, 30, 4, 1)}});
                  }),
                  Do([&] { shot = test::ReadPicture(); }),
              }),
              0);
    // The hex key without alpha is reported with full alpha.
    EXPECT_EQ(Texture("Black")->GetKeyColor(), 0xFF000000u);
    // Only the exact key pixel shows the clear colour; its one-step neighbour keeps its colour.
    // The fuchsia row thus proves that the name means 0xFFFF00FF.
    const std::map<std::uint32_t, std::vector<std::uint32_t>> expected = {
        {10, row},
        {20, {kClearColour, 0xFF000001, 0xFFFF00FF, 0xFFFE00FF}},
        {30, {0xFF000000, 0xFF000001, kClearColour, 0xFFFE00FF}},
    };
    for (const auto& [y, pixels] : expected) {
        SCOPED_TRACE("row " + std::to_string(y));
        ExpectPicture(shot, 10, y, pixels, 4);
    }
}

// A user resize or a settings change resets the device: managed textures stay as they are.
TEST_F(RealResources, TextureSurvivesADeviceReset) {
    auto program = Start();
    const std::vector<std::uint32_t> png = Picture12x10();
    ASSERT_TRUE(
        test::WriteImage(program->Dir().File("picture.png"), test::ImageKind::kPng, 12, 10, png));
    res::GetManager().LoadFromString(std::string(Effects()) + "texture Png LOAD picture.png;\n");
    gfx2d::GetSpriteRepository().LoadFromString("Png { effect Sprite2d texture Png }\n");
    gpu::ITexture* before = nullptr;
    gpu::ITexture* after = nullptr;
    std::uint64_t resets = 0, resetsAfter = 0;
    frame::SettingsChangeState state = frame::SETTINGS_NONE;
    test::Picture shot;
    EXPECT_EQ(program->Run({
                  Do([&] {
                      // The texture object is taken before the reset so that it can be compared
                      // afterwards.
                      before = Texture("Png")->GetTexture();
                      // Made again from the file, the texture would now fail.
                      std::filesystem::remove(program->Dir().File("picture.png"));
                      resets = frame::GetDevice()->GetCounters().resets;
                  }),
                  // Still 600 high: 1 pixel per unit.
                  test::ChangeSettings([](frame::DisplaySettings& s) { s.BackBufferWidth = 1000; },
                                       &state),
                  Do([&] {
                      resetsAfter = frame::GetDevice()->GetCounters().resets;
                      after = Texture("Png")->GetTexture();
                      // The picture lies at x 700..711, beyond the old 800 width, so it only shows
                      // up if the back buffer really grew to 1000.
                      DrawFrame({{"Png", OneToOne(700, 500, 12, 10)}});
                  }),
                  Do([&] { shot = test::ReadPicture(); }),
              }),
              0);
    EXPECT_EQ(state, frame::SETTINGS_SUCCEEDED);
    EXPECT_EQ(shot.width, 1000u);
    EXPECT_EQ(after, before) << "the same texture object, kept through the reset";
    ExpectPicture(shot, 700, 500, png, 12);
    EXPECT_EQ(resetsAfter, resets + 1);
    // No error reports, so the deleted file was never read again.
    EXPECT_EQ(program->ReportCount(), 0) << program->ErrorLog();
}

// A change of vertex processing re-creates the device: every resource is unloaded, locked or
// not, and the next use makes it again, a system font at the new screen scale.
TEST_F(RealResources, DeviceDestructionUnloadsEverythingAndTheNextUseMakesItAgain) {
    // 1200 x 900 is 1.5 times 800 x 600, so a 12-unit font starts at 18 pixels.
    auto program = Start(SettingsWith({{"BackBufferWidth", "1200"}, {"BackBufferHeight", "900"}}));
    const std::vector<std::uint32_t> png = Picture12x10();
    ASSERT_TRUE(
        test::WriteImage(program->Dir().File("picture.png"), test::ImageKind::kPng, 12, 10, png));
    // Font02 is locked, so its descriptor and its page must be in the folder before the manager
    // loads it.
    for (const char* file : {"Font02.fnt", "Font02.png"}) {
        std::filesystem::copy_file(std::filesystem::path(VELDMOOR_DATA_DIR) / file,
                                   program->Dir().Path() / file);
    }
    res::GetManager().LoadFromString(std::string(Effects()) +
                                     "texture Png LOCK picture.png;\n"
                                     "texture Keyed LOAD picture.png KeyColor=000000;\n"
                                     "font Font02 LOCK Font02.fnt;\n"
                                     "d3dxfont Sans LOAD \"Liberation Sans\" 12 bold;\n");
    gfx2d::GetSpriteRepository().LoadFromString("Png { effect Sprite2d texture Png }\n");
    const std::vector<std::string> names = {"Sprite2d", "PlainColor2d", "FontEffect", "Png",
                                            "Keyed",    "Font02",       "Sans"};
    // Describes each resource as name:state, then C if it is created and - if not. For example,
    // Sprite2d:2C means a locked, created effect.
    auto parts = [&] {
        std::string text;
        for (const std::string& name : names) {
            auto* resource =
                dynamic_cast<res::D3dResource*>(res::GetManager().MustGetResource(name));
            text += name + ":" + std::to_string(resource->GetState()) +
                    (resource->IsCreated() ? "C" : "-") + " ";
        }
        return text;
    };
    // The resource object outlives the device re-creation; only what it holds is unloaded, so the
    // pointer is still used afterwards.
    auto* sans = res::GetManager().MustGetResourceEx<res::D3dFont>("Sans");
    std::string atStart, afterChange, afterUse;
    std::string family;
    bool bold = false;
    int heightAtStart = 0, heightAfter = 0;
    frame::SettingsChangeState state = frame::SETTINGS_NONE;
    res::Stats stats{};
    test::Picture shot;
    EXPECT_EQ(program->Run({
                  Do([&] {
                      atStart = parts();
                      family = sans->GetFont()->GetFamilyName();
                      bold = sans->GetFont()->IsBold();
                      heightAtStart = sans->GetFont()->GetPixelHeight();
                  }),
                  test::ChangeSettings(
                      [](frame::DisplaySettings& s) {
                          // Switching vertex processing re-creates the device. The size goes back
                          // to 800 x 600, which makes the scale 1.
                          s.VertexProcessing = gpu::D3DCREATE_SOFTWARE_VERTEXPROCESSING;
                          s.BackBufferWidth = 800;
                          s.BackBufferHeight = 600;
                      },
                      &state),
                  Do([&] {
                      afterChange = parts();
                      // The stats are read before anything is used again, so they show the state
                      // right after the destruction.
                      stats = res::GetManager().GetStats();
                      // Nothing draws text, so Sans is loaded by hand. DrawFrame then makes only
                      // Sprite2d and Png again, which read 1C: their locks are not restored.
                      sans->Load();
                      heightAfter = sans->GetFont()->GetPixelHeight();
                      DrawFrame({{"Png", OneToOne(10, 20, 12, 10)}});
                      afterUse = parts();
                  }),
                  Do([&] { shot = test::ReadPicture(); }),
              }),
              0);
    EXPECT_EQ(atStart,
              "Sprite2d:2C PlainColor2d:2C FontEffect:0- Png:2C Keyed:1C Font02:2C Sans:1C ");
    EXPECT_EQ(family, "Liberation Sans");
    EXPECT_TRUE(bold);
    EXPECT_EQ(heightAtStart, 18) << "12 units at 1.5 pixels per unit";
    EXPECT_EQ(state, frame::SETTINGS_SUCCEEDED);
    EXPECT_EQ(afterChange,
              "Sprite2d:0- PlainColor2d:0- FontEffect:0- Png:0- Keyed:0- Font02:0- Sans:0- ");
    // Zero locked shows that LOCK did not keep any resource through the destruction.
    EXPECT_EQ(stats.loadedCount, 0u);
    EXPECT_EQ(stats.lockedCount, 0u);
    EXPECT_EQ(heightAfter, 12) << "12 units at 1 pixel per unit";
    EXPECT_EQ(afterUse,
              "Sprite2d:1C PlainColor2d:0- FontEffect:0- Png:1C Keyed:0- Font02:0- Sans:1C ");
    ExpectPicture(shot, 10, 20, png, 12);
    EXPECT_EQ(program->ReportCount(), 0) << program->ErrorLog();
}

TEST_F(RealResources, BrokenEffectFailsWithTheCompilersText) {
    auto program = Start();
    // The vertex shader uses a name it never declares, so compiling fails and the compiler's
    // message should name undeclared_position.
    program->Dir().Write("Broken.fx",
                         "#version 330 core\n"
                         "uniform mat4 Projection;\n"
                         "#ifdef VERTEX\n"
                         "in vec3 Position;\n"
                         "void main() { gl_Position = Projection * undeclared_position; }\n"
                         "#endif\n"
                         "#ifdef FRAGMENT\n"
                         "out vec4 C;\n"
                         "void main() { C = vec4(1.0); }\n"
                         "#endif\n");
    res::GetManager().LoadFromString(
        "d3dxeffect Broken Broken.fx;\nd3dxeffect Missing Nie-ma.fx;\n");
    struct Case {
        const char* name;
        std::string expectedText;  // in the effect's error line, after the message
    };
    const std::vector<Case> cases = {{"Broken", "undeclared_position"}, {"Missing", "Nie-ma.fx"}};
    std::vector<std::string> errors(cases.size());
    // -1 marks a case whose state was never read.
    std::vector<int> states(cases.size(), -1);
    test::Picture shot;
    // Each frame is cleared, so after the failed loads the shot must hold only the clear colour.
    program->everyFrame = [] { test::ClearFrame(kClearColour); };
    EXPECT_EQ(program->Run({
                  Do([&] {
                      for (std::size_t i = 0; i < cases.size(); ++i) {
                          res::IResource* effect = res::GetManager().MustGetResource(cases[i].name);
                          try {
                              // A failed Load throws err::Error. It is caught here so that the
                              // loop still tries the next case and records its state.
                              effect->Load();
                          } catch (const err::Error& e) {
                              errors[i] = test::RenderWithoutLines(e);
                          }
                          states[i] = effect->GetState();
                      }
                  }),
                  Do([&] { shot = test::ReadPicture(); }),
              }),
              0);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Both failures share these two lines. The case's own text is looked for only after them,
        // so a match inside the head does not count.
        const std::string head =
            "[ResMngr,#] void __thiscall res::IResource::Load(void)\n"
            "[D3dEffect,#] Nie można wczytać efektu: ";
        EXPECT_EQ(errors[i].substr(0, head.size()), head) << errors[i];
        EXPECT_NE(errors[i].find(cases[i].expectedText, head.size()), std::string::npos)
            << errors[i];
        // A failed load leaves the effect Unloaded rather than half-made.
        EXPECT_EQ(states[i], res::IResource::Unloaded) << cases[i].name;
    }
    // Only the compile failure carries the compiler's text marked "(DirectX,"; the missing file
    // has none.
    EXPECT_NE(errors[0].find("(DirectX,"), std::string::npos) << errors[0];
    EXPECT_EQ(shot.CountOther(kClearColour), 0u) << "the program goes on";
    // The caught failures are not counted as reports.
    EXPECT_EQ(program->ReportCount(), 0);
}

}  // namespace
