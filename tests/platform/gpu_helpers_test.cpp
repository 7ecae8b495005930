// The helpers every backend shares: the 2D projection, textures from image files (sizes, mip
// chains, key colours, bad files) and effects from files. Run on the null device, whose
// textures keep the pixels they were given.
#include <gtest/gtest.h>

#include "platform/null/NullDirect3D.h"
#include "tests/platform/GpuTestSupport.h"
#include "tests/support/TempDir.h"

namespace gpu = platform::gpu;

namespace {

class GpuHelpersTest : public ::testing::Test {
protected:
    // Each test gets a fresh 64 x 64 null device; textures made on it keep the pixels they were
    // given, so loaders can be checked texel by texel.
    void SetUp() override {
        gpu::PresentParameters params;
        params.backBufferWidth = 64;
        params.backBufferHeight = 64;
        params.backBufferFormat = gpu::D3DFMT_X8R8G8B8;
        ASSERT_EQ(direct3d_.CreateDevice(0, gpu::D3DDEVTYPE_HAL, window_, 0, params, device_),
                  D3D_OK);
    }

    // The level-0 pixels of a texture.
    static std::vector<std::uint32_t> Pixels(gpu::ITexture& texture) {
        // The level's width and height tell how many 32-bit texels to copy out; the lock is
        // read-only and is released before returning.
        gpu::SurfaceDesc desc;
        gpu::LockedRect rect;
        EXPECT_EQ(texture.GetLevelDesc(0, desc), D3D_OK);
        EXPECT_EQ(texture.LockRect(0, rect, gpu::D3DLOCK_READONLY), D3D_OK);
        auto* bits = static_cast<const std::uint32_t*>(rect.bits);
        std::vector<std::uint32_t> out(bits, bits + desc.width * desc.height);
        texture.UnlockRect(0);
        return out;
    }

    // The key is passed through to CreateTextureFromFile; a failed load prints the path and
    // returns a null texture.
    std::unique_ptr<gpu::ITexture> Load(const std::string& path, std::uint32_t key = 0) {
        std::unique_ptr<gpu::ITexture> texture;
        EXPECT_EQ(gpu::CreateTextureFromFile(*device_, path, key, texture), D3D_OK) << path;
        return texture;
    }

    platform::null::NullDirect3D direct3d_;
    test::GpuStubWindow window_;
    std::unique_ptr<gpu::IDevice> device_;
    test::TempDir temp_;
};

TEST(MatrixOrthoOffCenterLH, MapsTheVirtualScreenOntoClipSpace) {
    // Left 0, right 800, bottom 600, top 0, near 0.5, far 100: y = 0 is the top of the screen and
    // depth runs from the near plane to the far one.
    gpu::Matrix m = gpu::MatrixOrthoOffCenterLH(0, 800, 600, 0, 0.5f, 100);
    // Points are row vectors multiplied on the left of the matrix; column selects the output
    // component, and column 3 is w.
    auto apply = [&m](float x, float y, float z, int column) {
        return x * m.m[0][column] + y * m.m[1][column] + z * m.m[2][column] + m.m[3][column];
    };
    EXPECT_FLOAT_EQ(apply(0, 0, 0.5f, 0), -1.0f);
    EXPECT_FLOAT_EQ(apply(0, 0, 0.5f, 1), 1.0f);  // the top of the screen is y = 0
    EXPECT_FLOAT_EQ(apply(0, 0, 0.5f, 2), 0.0f);
    EXPECT_FLOAT_EQ(apply(800, 600, 100, 0), 1.0f);
    EXPECT_FLOAT_EQ(apply(800, 600, 100, 1), -1.0f);
    EXPECT_FLOAT_EQ(apply(800, 600, 100, 2), 1.0f);
    // w stays 1 for any point, as an orthographic projection needs.
    EXPECT_FLOAT_EQ(apply(400, 300, 1, 3), 1.0f);
}

TEST_F(GpuHelpersTest, LosslessImagesLoadAtTheirSizeWithEveryPixelAndAFullMipChain) {
    const std::vector<std::uint32_t> pixels = {0xFF102030, 0xFFFFFFFF, 0xFF000000,
                                               0xFFA0B0C0, 0xFF0000FF, 0xFF00FF00};
    for (auto [kind, name] : {std::pair{test::ImageKind::kPng, "a.png"},
                              {test::ImageKind::kBmp, "a.bmp"},
                              {test::ImageKind::kTga, "a.tga"}}) {
        SCOPED_TRACE(name);
        // The three formats store the same 3 x 2 pixels and must all load back exactly as A8R8G8B8
        // in the managed pool.
        ASSERT_TRUE(test::WriteImage(temp_.File(name), kind, 3, 2, pixels));
        auto texture = Load(temp_.File(name));
        ASSERT_NE(texture, nullptr);
        gpu::SurfaceDesc desc;
        ASSERT_EQ(texture->GetLevelDesc(0, desc), D3D_OK);
        EXPECT_EQ(desc.width, 3u);
        EXPECT_EQ(desc.height, 2u);
        EXPECT_EQ(desc.format, gpu::D3DFMT_A8R8G8B8);
        EXPECT_EQ(desc.pool, gpu::D3DPOOL_MANAGED);
        // Each mip level halves both sides, rounding down and stopping at 1: 3 x 2 becomes 1 x 1,
        // so there are two levels.
        EXPECT_EQ(texture->GetLevelCount(), 2u);  // 3x2, 1x1
        EXPECT_EQ(Pixels(*texture), pixels);
    }
}

TEST_F(GpuHelpersTest, PngAlphaSurvivesAndJpegLoadsAtItsOddSize) {
    ASSERT_TRUE(test::WriteImage(temp_.File("alpha.png"), test::ImageKind::kPng, 2, 1,
                                 {0x80FF0000, 0x00000000}));
    // PNG alpha comes through untouched, including a fully transparent black texel.
    EXPECT_EQ(Pixels(*Load(temp_.File("alpha.png"))),
              (std::vector<std::uint32_t>{0x80FF0000, 0x00000000}));

    std::vector<std::uint32_t> flat(13 * 7, 0xFF3366CC);
    ASSERT_TRUE(test::WriteImage(temp_.File("photo.jpg"), test::ImageKind::kJpeg, 13, 7, flat));
    auto texture = Load(temp_.File("photo.jpg"));
    ASSERT_NE(texture, nullptr);
    gpu::SurfaceDesc desc;
    texture->GetLevelDesc(0, desc);
    EXPECT_EQ(desc.width, 13u);
    EXPECT_EQ(desc.height, 7u);
    // 13 x 7 halves to 6 x 3, then 3 x 1, then 1 x 1: four levels.
    EXPECT_EQ(texture->GetLevelCount(), 4u);  // 13x7, 6x3, 3x1, 1x1
    for (std::uint32_t pixel : Pixels(*texture))
        ASSERT_TRUE(test::NearColour(pixel, 0xFF3366CC, 6)) << test::Hex(pixel);
}

TEST_F(GpuHelpersTest, KeyColourMakesExactlyThatColourTransparentBlack) {
    // Near misses of each key: 0xFF000001 differs from black by one blue step, and 0x80000000 has
    // black's RGB with another alpha.
    const std::vector<std::uint32_t> pixels = {0xFF000000, 0xFF000001, 0x80000000, 0xFFFF0000};
    ASSERT_TRUE(test::WriteImage(temp_.File("keyed.png"), test::ImageKind::kPng, 4, 1, pixels));
    struct Case {
        std::uint32_t key;
        std::vector<std::uint32_t> expected;
    };
    // The key must match the whole ARGB value; only an exact match becomes 0x00000000 and every
    // other texel is kept as it is.
    for (const Case& c :
         {Case{0, pixels}, Case{0xFF000000, {0x00000000, 0xFF000001, 0x80000000, 0xFFFF0000}},
          Case{0xFFFF0000, {0xFF000000, 0xFF000001, 0x80000000, 0x00000000}}}) {
        auto texture = Load(temp_.File("keyed.png"), c.key);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(Pixels(*texture), c.expected) << "key " << test::Hex(c.key);
    }
}

TEST_F(GpuHelpersTest, MissingOrUndecodableFilesFailWithInvalidData) {
    ASSERT_TRUE(test::WriteImage(temp_.File("good.png"), test::ImageKind::kPng, 4, 4,
                                 std::vector<std::uint32_t>(16, 0xFFFFFFFF)));
    std::string png = test::TempDir::Read(temp_.File("good.png"));
    // A missing path, an empty file, text, the first half of a valid PNG and a folder each must
    // fail with INVALIDDATA and leave no texture.
    const std::string files[] = {
        temp_.File("missing.png"),
        temp_.Write("empty.png", ""),
        temp_.Write("text.png", "not a picture at all"),
        temp_.Write("cut.png", png.substr(0, png.size() / 2)),
        temp_.Path().string(),  // a folder
    };
    for (const std::string& file : files) {
        std::unique_ptr<gpu::ITexture> texture;
        EXPECT_EQ(gpu::CreateTextureFromFile(*device_, file, 0, texture), D3DXERR_INVALIDDATA)
            << file;
        EXPECT_EQ(texture, nullptr);
    }
}

TEST_F(GpuHelpersTest, EffectFilesLoadWithTheirParametersAndAMissingOneIsNamed) {
    struct Case {
        const char* file;
        std::vector<const char*> parameters;
    };
    // Each effect shipped in the data folder must load and expose the parameters the game sets on
    // it.
    for (const Case& c :
         {Case{"PlainColor2d.fx", {"Projection"}}, Case{"Sprite2d.fx", {"Projection", "Texture"}},
          Case{"FontEffect.fx", {"Projection", "Color1", "Texture1"}}}) {
        std::unique_ptr<gpu::IEffect> effect;
        std::string errors;
        ASSERT_EQ(gpu::CreateEffectFromFile(*device_, std::string(VELDMOOR_DATA_DIR) + "/" + c.file,
                                            effect, errors),
                  D3D_OK)
            << c.file << ": " << errors;
        for (const char* parameter : c.parameters)
            EXPECT_TRUE(effect->HasParameter(parameter)) << c.file << " " << parameter;
    }
    std::unique_ptr<gpu::IEffect> effect;
    std::string errors;
    std::string missing = temp_.File("Nowy.fx");
    EXPECT_EQ(gpu::CreateEffectFromFile(*device_, missing, effect, errors), D3DXERR_INVALIDDATA);
    EXPECT_EQ(effect, nullptr);
    // For a missing file the error text must contain the path that was tried.
    EXPECT_NE(errors.find(missing), std::string::npos) << errors;
}

}  // namespace
