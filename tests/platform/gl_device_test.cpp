// The OpenGL device on a real context (Mesa llvmpipe through SDL's offscreen driver): what it
// draws is read back from the back buffer and compared pixel by pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <regex>

#include "platform/gl/GlDirect3D.h"
#include "tests/platform/GpuTestSupport.h"
#include "tests/support/TempDir.h"

namespace gpu = platform::gpu;

namespace {

// Size of the window made once for the suite and of the default back buffer; every pixel
// coordinate the tests check lies inside 64 x 48 unless a test resets to another size first.
constexpr std::uint32_t kWidth = 64;
constexpr std::uint32_t kHeight = 48;
// Passed straight to SetRenderState as a render-state number; the culling test sets it to 1 and
// then expects the reversed quad that was culled before to appear.
constexpr std::uint32_t kCullMode = 22;

// Fields left unset keep their PresentParameters defaults, so the result asks for no multisampling
// and no depth buffer; SetUp and the recovery paths rely on this to get back to one known back
// buffer.
gpu::PresentParameters Params(std::uint32_t format = gpu::D3DFMT_X8R8G8B8,
                              std::uint32_t width = kWidth, std::uint32_t height = kHeight) {
    gpu::PresentParameters params;
    params.backBufferWidth = width;
    params.backBufferHeight = height;
    params.backBufferFormat = format;
    params.presentationInterval = gpu::D3DPRESENT_INTERVAL_IMMEDIATE;
    return params;
}

class GlDeviceTest : public ::testing::Test {
protected:
    // One window and one context for the whole suite; each test starts from a reset device.
    static void SetUpTestSuite() {
        // The window comes first because CreateDevice needs it; when either the window or the
        // IDirect3D object cannot be made, no device is created, device_ stays null and every test
        // then fails in SetUp with the message below.
        window_ = new test::GlOffscreenWindow(kWidth, kHeight);
        // release() turns the owner into a raw pointer, so TearDownTestSuite must delete it by
        // hand.
        direct3d_ = platform::gl::CreateGlDirect3D().release();
        if (direct3d_ != nullptr && window_->GetSdlWindow() != nullptr)
            direct3d_->CreateDevice(0, gpu::D3DDEVTYPE_HAL, *window_,
                                    gpu::D3DCREATE_HARDWARE_VERTEXPROCESSING, Params(), device_);
    }
    static void TearDownTestSuite() {
        // Teardown runs in the reverse order of creation: the device goes before the IDirect3D
        // object and the window it was created from.
        device_.reset();
        delete direct3d_;
        delete window_;
    }

    void SetUp() override {
        // ASSERT in SetUp stops the test before its body runs, so no test touches a null device.
        ASSERT_NE(device_, nullptr) << "no OpenGL 3.3 device on the offscreen driver";
        // A Reset with the default parameters undoes what earlier tests left behind (other sizes,
        // other formats, a simulated loss); Prepare2d then reapplies the 2D states, because tests
        // also change those.
        ASSERT_EQ(device_->Reset(Params()), D3D_OK);
        Prepare2d();
    }

    // What the engine sets before drawing 2D, with one unit one pixel.
    void Prepare2d() {
        // The projection is built from the current back buffer size, so calling this after a Reset
        // to another size (as with 40 x 30 below) keeps one unit per pixel.
        const gpu::PresentParameters& params = device_->GetPresentParameters();
        device_->SetTransform(
            gpu::D3DTS_PROJECTION,
            test::PixelProjection(params.backBufferWidth, params.backBufferHeight));
        // Standard alpha blending, result = source x source alpha + destination x (1 - source
        // alpha); the blending test traces one case with numbers.
        device_->SetRenderState(gpu::D3DRS_ALPHABLENDENABLE, 1);
        device_->SetRenderState(gpu::D3DRS_SRCBLEND, gpu::D3DBLEND_SRCALPHA);
        device_->SetRenderState(gpu::D3DRS_DESTBLEND, gpu::D3DBLEND_INVSRCALPHA);
        // Linear filtering is the default; the one-to-one texture tests still see exact texels
        // because each pixel centre lands on a texel centre.
        device_->SetSamplerState(0, gpu::D3DSAMP_MINFILTER, gpu::D3DTEXF_LINEAR);
        device_->SetSamplerState(0, gpu::D3DSAMP_MAGFILTER, gpu::D3DTEXF_LINEAR);
    }

    // The width is kept in width_ so At indexes rows by the back buffer's real width after a Reset
    // to another size; the height is not kept.
    std::vector<std::uint32_t> Read() {
        std::vector<std::uint32_t> pixels;
        std::uint32_t w = 0, h = 0;
        EXPECT_EQ(device_->ReadBackBuffer(pixels, w, h), D3D_OK);
        width_ = w;
        return pixels;
    }
    std::uint32_t At(const std::vector<std::uint32_t>& pixels, std::uint32_t x, std::uint32_t y) {
        // Pixels are row-major with row 0 at the top of the screen; the size_t cast keeps the
        // product out of 32-bit arithmetic, and at() turns an out-of-range coordinate into an
        // exception that fails the test instead of reading past the vector.
        return pixels.at(std::size_t{y} * width_ + x);
    }

    // Expects whole quads, four vertices each; QuadIndices gives six 16-bit indices per quad, so
    // the primitive count is indices / 3, two triangles per quad. An ASSERT here leaves only this
    // helper, not the calling test.
    void DrawColoured(const std::vector<test::ColouredVertex>& vertices) {
        auto indices = test::QuadIndices(static_cast<int>(vertices.size() / 4));
        ASSERT_EQ(device_->SetFVF(gpu::kFvfColoredTextured), D3D_OK);
        ASSERT_EQ(device_->DrawIndexedPrimitiveUP(
                      gpu::D3DPT_TRIANGLELIST, 0, static_cast<std::uint32_t>(vertices.size()),
                      static_cast<std::uint32_t>(indices.size() / 3), indices.data(),
                      gpu::D3DFMT_INDEX16, vertices.data(), sizeof(test::ColouredVertex)),
                  D3D_OK);
    }

    // Effects are read from the data folder; on failure the compiler's text is printed with the
    // failed check and a null effect is returned, which callers test with ASSERT_NE.
    std::unique_ptr<gpu::IEffect> LoadEffect(const std::string& name) {
        std::unique_ptr<gpu::IEffect> effect;
        std::string errors;
        EXPECT_EQ(gpu::CreateEffectFromFile(*device_, std::string(VELDMOOR_DATA_DIR) + "/" + name,
                                            effect, errors),
                  D3D_OK)
            << errors;
        return effect;
    }

    std::unique_ptr<gpu::ITexture> TextureFromPixels(int w, int h,
                                                     const std::vector<std::uint32_t>& argb) {
        // Every call writes the same image.png in the test's temporary folder; overwriting it is
        // harmless because the earlier texture was already loaded from it.
        std::string path = temp_.File("image.png");
        EXPECT_TRUE(test::WriteImage(path, test::ImageKind::kPng, w, h, argb));
        std::unique_ptr<gpu::ITexture> texture;
        EXPECT_EQ(gpu::CreateTextureFromFile(*device_, path, 0, texture), D3D_OK);
        return texture;
    }

    // The window, factory and device are shared by every test in the suite; width_ and temp_ are
    // remade for each test.
    static test::GlOffscreenWindow* window_;
    static gpu::IDirect3D* direct3d_;
    static std::unique_ptr<gpu::IDevice> device_;
    std::uint32_t width_ = kWidth;
    test::TempDir temp_;
};

// Out-of-class definitions of the shared statics; SetUpTestSuite fills them.
test::GlOffscreenWindow* GlDeviceTest::window_ = nullptr;
gpu::IDirect3D* GlDeviceTest::direct3d_ = nullptr;
std::unique_ptr<gpu::IDevice> GlDeviceTest::device_;

// An 8 x 8 picture in which every texel differs from its neighbours.
std::vector<std::uint32_t> Checker8() {
    // Red is x*32, green y*32 and blue (x^y)*31, so each texel differs from each neighbour in red
    // or green and any bleed from filtering shows; texel (3,5) is 0xFF60A0BA. Shifts bind tighter
    // than |, so each channel lands in its own byte.
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t y = 0; y < 8; ++y)
        for (std::uint32_t x = 0; x < 8; ++x)
            pixels.push_back(0xFF000000 | (x * 32) << 16 | (y * 32) << 8 | ((x ^ y) * 31));
    return pixels;
}

// ---------------------------------------------------------------------------------------------
// Creation, back buffer, present

TEST_F(GlDeviceTest, CreateDeviceRefusesWhatItCannotMake) {
    struct Case {
        std::uint32_t adapter, type;
        gpu::HRESULT expected;
    };
    // Only the HAL type on adapter 0 is accepted; the reference type reports not available, while
    // software, null-reference, an unknown type and a nonexistent adapter are invalid calls.
    for (Case c : {Case{0, gpu::D3DDEVTYPE_REF, D3DERR_NOTAVAILABLE},
                   Case{0, gpu::D3DDEVTYPE_SW, D3DERR_INVALIDCALL},
                   Case{0, gpu::D3DDEVTYPE_NULLREF, D3DERR_INVALIDCALL},
                   Case{0, 0x7FFFFFFF, D3DERR_INVALIDCALL},
                   Case{99, gpu::D3DDEVTYPE_HAL, D3DERR_INVALIDCALL}}) {
        std::unique_ptr<gpu::IDevice> other;
        EXPECT_EQ(direct3d_->CreateDevice(c.adapter, c.type, *window_, 0, Params(), other),
                  c.expected)
            << "adapter " << c.adapter << " type " << c.type;
        // A refused creation must leave the output pointer empty.
        EXPECT_EQ(other, nullptr);
    }
    // A window that is not backed by SDL cannot carry a GL context, so HAL on adapter 0 is refused
    // with it too.
    test::GpuStubWindow notSdl;
    std::unique_ptr<gpu::IDevice> other;
    EXPECT_EQ(direct3d_->CreateDevice(0, gpu::D3DDEVTYPE_HAL, notSdl, 0, Params(), other),
              D3DERR_INVALIDCALL);

    gpu::AdapterIdentifier identifier;
    ASSERT_EQ(direct3d_->GetAdapterIdentifier(0, 0, identifier), D3D_OK);
    EXPECT_NE(identifier.description.find(" - "), std::string::npos) << identifier.description;
    // find + 3 is the index just past " - ", so at least one character must follow the separator.
    EXPECT_GT(identifier.description.size(), identifier.description.find(" - ") + 3);
}

TEST_F(GlDeviceTest, ClearReadsBackAndReadBackShowsTheLastPresentedFrame) {
    ASSERT_EQ(device_->Clear(gpu::D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0), D3D_OK);
    // Every pixel of the 64 x 48 buffer must hold the clear colour, not just a sample of them.
    for (std::uint32_t pixel : Read())
        ASSERT_EQ(pixel, 0xFF336699u);

    ASSERT_EQ(device_->Present(), D3D_OK);
    // After a Present, the read keeps showing the presented frame while the next one is drawn, and
    // shows the green frame only after the next Present.
    device_->Clear(gpu::D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    EXPECT_EQ(Read().front(), 0xFF336699u) << "the frame being drawn is not the one shown";
    ASSERT_EQ(device_->Present(), D3D_OK);
    EXPECT_EQ(Read().front(), 0xFF00FF00u);
    // The default parameters ask for no depth buffer, so a depth clear is refused rather than
    // ignored.
    EXPECT_EQ(device_->Clear(gpu::D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL)
        << "no depth buffer was asked for";
}

TEST_F(GlDeviceTest, SimulatedLossReportsLostOnceThenNotResetUntilAReset) {
    // After a loss, Present keeps returning DEVICELOST, the first TestCooperativeLevel reports
    // LOST, later calls report NOTRESET, and only a successful Reset brings both back to D3D_OK.
    device_->SimulateDeviceLoss();
    EXPECT_EQ(device_->Present(), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device_->Present(), D3DERR_DEVICELOST);
    ASSERT_EQ(device_->Reset(Params()), D3D_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device_->Present(), D3D_OK);
}

TEST_F(GlDeviceTest, ResetFailsWhileADefaultPoolBufferLivesAndSucceedsOnceItIsReleased) {
    std::unique_ptr<gpu::IVertexBuffer> buffer;
    // 240 bytes are ten 24-byte coloured vertices; a default-pool buffer still alive is what makes
    // the Reset below fail.
    ASSERT_EQ(device_->CreateVertexBuffer(240, gpu::D3DUSAGE_DYNAMIC | gpu::D3DUSAGE_WRITEONLY,
                                          gpu::kFvfColoredTextured, gpu::D3DPOOL_DEFAULT, buffer),
              D3D_OK);
    device_->SimulateDeviceLoss();
    // The failed Reset leaves the device not reset rather than working, and it stays that way
    // until a Reset succeeds after the buffer is released.
    EXPECT_EQ(device_->Reset(Params()), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device_->Present(), D3DERR_DEVICELOST);
    buffer.reset();
    EXPECT_EQ(device_->Reset(Params()), D3D_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
}

// Every combination either makes a working back buffer or fails with D3DERR_INVALIDCALL and
// leaves a device that the old parameters bring back.
TEST_F(GlDeviceTest, FormatAndMultisampleChangesWorkOrFailCleanly) {
    struct Case {
        std::uint32_t format, multiSample;
        bool depth;
        bool mustWork;
    };
    // Cases marked mustWork have to succeed; the others may succeed or fail, but a failure must be
    // D3DERR_INVALIDCALL and leave a device that the default parameters restore.
    const Case cases[] = {
        {gpu::D3DFMT_A8R8G8B8, gpu::D3DMULTISAMPLE_NONE, false, true},
        {gpu::D3DFMT_R5G6B5, gpu::D3DMULTISAMPLE_NONE, true, true},
        {gpu::D3DFMT_X1R5G5B5, gpu::D3DMULTISAMPLE_NONE, false, true},
        {gpu::D3DFMT_A1R5G5B5, gpu::D3DMULTISAMPLE_NONE, false, true},
        {gpu::D3DFMT_A2R10G10B10, gpu::D3DMULTISAMPLE_NONE, true, true},
        {gpu::D3DFMT_X8R8G8B8, 2, true, false},
        {gpu::D3DFMT_X8R8G8B8, 4, false, false},
        {gpu::D3DFMT_X8R8G8B8, 16, false, false},
        {gpu::D3DFMT_A4R4G4B4, gpu::D3DMULTISAMPLE_NONE, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " samples " << c.multiSample);
        gpu::PresentParameters params = Params(c.format);
        params.multiSampleType = c.multiSample;
        params.enableAutoDepthStencil = c.depth;
        // The depth format is set in every case but takes effect only where depth is true.
        params.autoDepthStencilFormat = gpu::D3DFMT_D24S8;
        gpu::HRESULT result = device_->Reset(params);
        if (c.mustWork) {
            ASSERT_EQ(result, D3D_OK);
        }
        // A failed Reset must leave the device in the NOTRESET state, with Present reporting loss,
        // until the default parameters bring it back.
        if (result != D3D_OK) {
            EXPECT_EQ(result, D3DERR_INVALIDCALL);
            EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
            EXPECT_EQ(device_->Present(), D3DERR_DEVICELOST);
            ASSERT_EQ(device_->Reset(Params()), D3D_OK);
            continue;
        }
        // Prepare2d again, since the states and projection are reapplied after each successful
        // Reset.
        Prepare2d();
        // The depth bit is added only when a depth buffer was asked for; without one the clear
        // would fail, as the first back-buffer test shows.
        std::uint32_t clearFlags = gpu::D3DCLEAR_TARGET | (c.depth ? gpu::D3DCLEAR_ZBUFFER : 0);
        ASSERT_EQ(device_->Clear(clearFlags, 0xFF0000FF, 1.0f, 0), D3D_OK);
        DrawColoured(test::ColouredQuad(8, 8, 24, 24, 0xFFFF0000));
        ASSERT_EQ(device_->Present(), D3D_OK);
        auto pixels = Read();
        // Formats without an alpha channel are compared on all 32 bits, with alpha expected as
        // 0xFF; for formats with alpha the alpha byte is left out. Every channel used is 0x00 or
        // 0xFF, values that the 5- and 6-bit formats also keep exactly.
        std::uint32_t alphaMask = c.format == gpu::D3DFMT_X8R8G8B8 ||
                                          c.format == gpu::D3DFMT_R5G6B5 ||
                                          c.format == gpu::D3DFMT_X1R5G5B5
                                      ? 0xFFFFFFFF
                                      : 0x00FFFFFF;
        EXPECT_EQ(At(pixels, 16, 16) & alphaMask, 0xFFFF0000u & alphaMask);
        EXPECT_EQ(At(pixels, 40, 30) & alphaMask, 0xFF0000FFu & alphaMask);
        // The quad spans x 8 to 24, so column 7 is the last clear column and column 8 the first
        // red one; these two pixels pin the edge to the exact pixel boundary.
        EXPECT_EQ(At(pixels, 7, 16) & alphaMask, 0xFF0000FFu & alphaMask) << "quad edge";
        EXPECT_EQ(At(pixels, 8, 16) & alphaMask, 0xFFFF0000u & alphaMask) << "quad edge";
    }
    // The size reported by ReadBackBuffer must follow a Reset to a smaller buffer; the device
    // stays at 32 x 24 until the next SetUp resets it.
    ASSERT_EQ(device_->Reset(Params(gpu::D3DFMT_X8R8G8B8, 32, 24)), D3D_OK);
    std::vector<std::uint32_t> pixels;
    std::uint32_t w = 0, h = 0;
    ASSERT_EQ(device_->ReadBackBuffer(pixels, w, h), D3D_OK);
    EXPECT_EQ(w, 32u);
    EXPECT_EQ(h, 24u);
}

// ---------------------------------------------------------------------------------------------
// Textures

TEST_F(GlDeviceTest, TexturedQuadSamplesTheTextureOneToOneEvenWithLinearFiltering) {
    auto texture = TextureFromPixels(8, 8, Checker8());
    ASSERT_NE(texture, nullptr);
    device_->Clear(gpu::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device_->SetTexture(0, texture.get()), D3D_OK);
    // The 8 x 8 quad matches the 8 x 8 texture, so each pixel centre falls on a texel centre and
    // linear filtering returns the texel unchanged; the white vertex colour leaves it unmodulated.
    DrawColoured(test::ColouredQuad(10, 20, 18, 28, 0xFFFFFFFF));
    auto pixels = Read();
    auto expected = Checker8();
    for (std::uint32_t y = 0; y < 8; ++y)
        for (std::uint32_t x = 0; x < 8; ++x)
            ASSERT_EQ(At(pixels, 10 + x, 20 + y), expected[y * 8 + x]) << "texel " << x << "," << y;
    // Pixels just past the left, right and bottom edges must stay black, which shows the texture
    // neither spills nor shifts by a pixel.
    EXPECT_EQ(At(pixels, 9, 20), 0xFF000000u);
    EXPECT_EQ(At(pixels, 18, 27), 0xFF000000u);
    EXPECT_EQ(At(pixels, 10, 28), 0xFF000000u);
}

TEST_F(GlDeviceTest, ManagedTextureSurvivesAResetWithAnotherBackBuffer) {
    // TextureFromPixels loads into the managed pool, which is why this texture may stay alive
    // across the Reset; a default-pool buffer would make the Reset fail.
    auto texture = TextureFromPixels(8, 8, Checker8());
    ASSERT_EQ(device_->Reset(Params(gpu::D3DFMT_A8R8G8B8, 40, 30)), D3D_OK);
    // The projection must be rebuilt for the 40 x 30 buffer, otherwise units would no longer be
    // pixels.
    Prepare2d();
    device_->Clear(gpu::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device_->SetTexture(0, texture.get());
    DrawColoured(test::ColouredQuad(30, 2, 38, 10, 0xFFFFFFFF));
    auto pixels = Read();
    auto expected = Checker8();
    width_ = 40;
    for (std::uint32_t y = 0; y < 8; ++y)
        for (std::uint32_t x = 0; x < 8; ++x)
            ASSERT_EQ(At(pixels, 30 + x, 2 + y), expected[y * 8 + x]);
}

TEST_F(GlDeviceTest, RelockedTextureLevelReachesTheScreen) {
    std::unique_ptr<gpu::ITexture> texture;
    ASSERT_EQ(
        device_->CreateTexture(2, 2, 1, 0, gpu::D3DFMT_X8R8G8B8, gpu::D3DPOOL_MANAGED, texture),
        D3D_OK);
    gpu::LockedRect rect;
    // bits[0] and bits[1] are read back as the top row and bits[2] and bits[3] as the bottom row,
    // as the corner checks below expect.
    ASSERT_EQ(texture->LockRect(0, rect, 0), D3D_OK);
    auto* bits = static_cast<std::uint32_t*>(rect.bits);
    // X8R8G8B8 ignores the stored alpha: these draw opaque.
    bits[0] = 0x00112233, bits[1] = 0x00445566, bits[2] = 0x00778899, bits[3] = 0x00AABBCC;
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    // Point magnification makes the 2 x 2 texture four flat 2 x 2 blocks on the 4 x 4 quad, so
    // each corner pixel shows one texel exactly.
    device_->SetSamplerState(0, gpu::D3DSAMP_MAGFILTER, gpu::D3DTEXF_POINT);
    device_->Clear(gpu::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device_->SetTexture(0, texture.get());
    DrawColoured(test::ColouredQuad(0, 0, 4, 4, 0xFFFFFFFF));
    auto pixels = Read();
    EXPECT_EQ(At(pixels, 0, 0), 0xFF112233u);
    EXPECT_EQ(At(pixels, 3, 0), 0xFF445566u);
    EXPECT_EQ(At(pixels, 0, 3), 0xFF778899u);
    EXPECT_EQ(At(pixels, 3, 3), 0xFFAABBCCu);
}

TEST_F(GlDeviceTest, AvailableTextureMemoryFollowsTheTexturesHeld) {
    std::uint32_t before = device_->GetAvailableTextureMem();
    // Only a device reporting exactly 256 MiB has its accounting checked; any other figure skips
    // the test.
    if (before != 256u * 1024 * 1024) GTEST_SKIP() << "the driver reports its own memory";
    std::unique_ptr<gpu::ITexture> texture;
    ASSERT_EQ(
        device_->CreateTexture(64, 32, 1, 0, gpu::D3DFMT_A8R8G8B8, gpu::D3DPOOL_MANAGED, texture),
        D3D_OK);
    // One A8R8G8B8 level of 64 x 32 texels at 4 bytes each is 8192 bytes.
    EXPECT_EQ(before - device_->GetAvailableTextureMem(), 64u * 32 * 4);
    texture.reset();
    EXPECT_EQ(device_->GetAvailableTextureMem(), before);
}

// ---------------------------------------------------------------------------------------------
// Draws and states

// Both vertex formats, from buffers (with a base vertex and start index skipping a first quad)
// and from memory. 0x102 has no colour: it draws white times the stage-0 texture.
TEST_F(GlDeviceTest, DrawsFromBuffersAndFromMemoryInBothFormats) {
    auto solid = TextureFromPixels(1, 1, {0xFF30A050});
    for (bool fromBuffers : {false, true}) {
        for (std::uint32_t fvf : {gpu::kFvfColoredTextured, gpu::kFvfTextured}) {
            SCOPED_TRACE(testing::Message() << "fvf " << fvf << " buffers " << fromBuffers);
            bool coloured = fvf == gpu::kFvfColoredTextured;
            // 24-byte coloured vertices and 20-byte textured ones; the stride is used both to step
            // through memory and to bind the vertex buffer.
            std::uint32_t stride = coloured ? 24 : 20;
            std::vector<std::uint8_t> bytes;
            auto append = [&](float x0, float y0, float x1, float y1, std::uint32_t colour) {
                if (coloured) {
                    auto quad = test::ColouredQuad(x0, y0, x1, y1, colour);
                    auto* p = reinterpret_cast<const std::uint8_t*>(quad.data());
                    bytes.insert(bytes.end(), p, p + quad.size() * sizeof quad[0]);
                } else {
                    auto quad = test::TexturedQuad(x0, y0, x1, y1);
                    auto* p = reinterpret_cast<const std::uint8_t*>(quad.data());
                    bytes.insert(bytes.end(), p, p + quad.size() * sizeof quad[0]);
                }
            };
            append(0, 0, 64, 48, 0xFFFFFFFF);  // never drawn: skipped by the base vertex
            append(4, 4, 12, 12, 0xFFFF0000);
            append(20, 4, 28, 12, 0xFF0000FF);
            device_->Clear(gpu::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            // Coloured vertices draw their own colour with no texture; textured ones draw white
            // times the 1 x 1 texture, so both quads come out 0xFF30A050.
            device_->SetTexture(0, coloured ? nullptr : solid.get());
            ASSERT_EQ(device_->SetFVF(fvf), D3D_OK);
            std::unique_ptr<gpu::IVertexBuffer> vb;
            std::unique_ptr<gpu::IIndexBuffer> ib;
            if (fromBuffers) {
                // 18 indices for three quads; the second quad's indices are 4..7 and the third's
                // 8..11.
                auto indices = test::QuadIndices(3);  // the first quad's six indices are junk
                ASSERT_EQ(device_->CreateVertexBuffer(static_cast<std::uint32_t>(bytes.size()),
                                                      gpu::D3DUSAGE_DYNAMIC, fvf,
                                                      gpu::D3DPOOL_DEFAULT, vb),
                          D3D_OK);
                // Two bytes per index for the 16-bit index format.
                ASSERT_EQ(device_->CreateIndexBuffer(static_cast<std::uint32_t>(indices.size() * 2),
                                                     gpu::D3DUSAGE_DYNAMIC, gpu::D3DFMT_INDEX16,
                                                     gpu::D3DPOOL_DEFAULT, ib),
                          D3D_OK);
                void* data = nullptr;
                // Offset 0 with size 0 locks the whole buffer, the usual convention for these
                // buffers; DISCARD is the lock the dynamic usage is made for.
                ASSERT_EQ(vb->Lock(0, 0, &data, gpu::D3DLOCK_DISCARD), D3D_OK);
                std::memcpy(data, bytes.data(), bytes.size());
                ASSERT_EQ(vb->Unlock(), D3D_OK);
                ASSERT_EQ(ib->Lock(0, 0, &data, gpu::D3DLOCK_DISCARD), D3D_OK);
                std::memcpy(data, indices.data(), indices.size() * 2);
                ASSERT_EQ(ib->Unlock(), D3D_OK);
                device_->SetStreamSource(0, vb.get(), 0, stride);
                device_->SetIndices(ib.get());
                // Indices 4..11 with start index 6; base vertex 0 keeps them as they are.
                ASSERT_EQ(device_->DrawIndexedPrimitive(gpu::D3DPT_TRIANGLELIST, 0, 4, 8, 6, 4),
                          D3D_OK);
            } else {
                auto indices = test::QuadIndices(2);
                // The vertex pointer starts past the first quad's four vertices, so the two-quad
                // indices 0..7 point at the red and blue quads and the full-screen quad is never
                // read.
                ASSERT_EQ(device_->DrawIndexedPrimitiveUP(gpu::D3DPT_TRIANGLELIST, 0, 8, 4,
                                                          indices.data(), gpu::D3DFMT_INDEX16,
                                                          bytes.data() + 4 * stride, stride),
                          D3D_OK);
            }
            auto pixels = Read();
            // (8,8) lies in the first drawn quad (4..12), (24,8) in the second (20..28), (16,8) in
            // the gap between them, and (40,30) where only the skipped full-screen quad would have
            // drawn.
            EXPECT_EQ(At(pixels, 8, 8), coloured ? 0xFFFF0000u : 0xFF30A050u);
            EXPECT_EQ(At(pixels, 24, 8), coloured ? 0xFF0000FFu : 0xFF30A050u);
            EXPECT_EQ(At(pixels, 40, 30), 0xFF000000u);
            EXPECT_EQ(At(pixels, 16, 8), 0xFF000000u);
        }
    }
}

// Draws from memory share one stream buffer that wraps (and grows for a draw larger than it):
// every draw still shows its own data, none is overwritten by a later one before it is drawn.
TEST_F(GlDeviceTest, DrawsFromMemoryKeepTheirDataWhileTheStreamWrapsAndGrows) {
    device_->Clear(gpu::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device_->SetTexture(0, nullptr);
    // Each draw: `padding` empty quads, then its square; 3000 quads are 288 000 bytes.
    auto draw = [&](int n, int padding) {
        std::vector<test::ColouredVertex> vertices;
        for (int q = 0; q < padding; ++q) {
            // Zero-size quads draw nothing but fill the stream: 3000 of them at 96 bytes each are
            // 288 000 bytes, and 12 000 of them plus the square are 1 152 096 bytes.
            auto quad = test::ColouredQuad(0, 0, 0, 0, 0xFFFFFFFF);
            vertices.insert(vertices.end(), quad.begin(), quad.end());
        }
        // Squares sit on a grid of four columns with 16-pixel steps; draw 10 lands at (32, 32).
        float x = static_cast<float>(n % 4 * 16), y = static_cast<float>(n / 4 * 16);
        // Each draw gets its own colour: for n = 10, 11 x 0x1F0D07 is 0x1558F4D, the carry into
        // the top byte is absorbed by the OR, and the result is 0xFF558F4D.
        auto colour = 0xFF000000u | static_cast<std::uint32_t>(n + 1) * 0x1F0D07u;
        auto quad = test::ColouredQuad(x, y, x + 8, y + 8, colour);
        vertices.insert(vertices.end(), quad.begin(), quad.end());
        DrawColoured(vertices);
        return colour;
    };
    std::vector<std::uint32_t> colours;
    for (int n = 0; n < 11; ++n)
        colours.push_back(draw(n, n == 6 ? 12000 : 3000));  // draw 6 alone is over 1 MB
    // The frame is read only once, after all eleven draws, so if any draw's data had been
    // overwritten before it was drawn, its square would show another colour.
    auto pixels = Read();
    for (int n = 0; n < 11; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(At(pixels, n % 4 * 16 + 4, n / 4 * 16 + 4), colours[n]);
    }
}

TEST_F(GlDeviceTest, BlendingCullingAndFilteringFollowTheStates) {
    device_->Clear(gpu::D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    // Blending is still on from Prepare2d, so this half-transparent red is blended over the blue
    // clear.
    DrawColoured(test::ColouredQuad(0, 0, 8, 8, 0x80FF0000));
    device_->SetRenderState(gpu::D3DRS_ALPHABLENDENABLE, 0);
    DrawColoured(test::ColouredQuad(8, 0, 16, 8, 0x80FF0000));
    auto pixels = Read();
    // 0x80FF0000 over 0xFF0000FF: red 255 x 128/255 = 0x80, blue 255 x 127/255 = 0x7F, hence
    // 0xFF80007F within one step.
    EXPECT_TRUE(test::NearColour(At(pixels, 4, 4), 0xFF80007F, 1)) << test::Hex(At(pixels, 4, 4));
    // With blending off, the colour is written as it is; the 0x80 alpha does not show in the
    // X8R8G8B8 back buffer.
    EXPECT_EQ(At(pixels, 12, 4), 0xFFFF0000u);

    // Counter-clockwise on screen: culled by default, drawn with culling off.
    auto quad = test::ColouredQuad(20, 0, 28, 8, 0xFF00FF00);
    // Swapping the second and third index of each triangle reverses its winding.
    const std::uint16_t reversed[] = {0, 2, 1, 2, 3, 1};
    device_->SetFVF(gpu::kFvfColoredTextured);
    device_->DrawIndexedPrimitiveUP(gpu::D3DPT_TRIANGLELIST, 0, 4, 2, reversed, gpu::D3DFMT_INDEX16,
                                    quad.data(), 24);
    EXPECT_EQ(At(Read(), 24, 4), 0xFF0000FFu);
    // With the culling state set to 1 the same reversed quad is drawn.
    device_->SetRenderState(kCullMode, 1);
    device_->DrawIndexedPrimitiveUP(gpu::D3DPT_TRIANGLELIST, 0, 4, 2, reversed, gpu::D3DFMT_INDEX16,
                                    quad.data(), 24);
    EXPECT_EQ(At(Read(), 24, 4), 0xFF00FF00u);

    // Two texels stretched over 16 pixels: point filtering gives two flat halves.
    auto texture = TextureFromPixels(2, 1, {0xFF000000, 0xFFFFFFFF});
    device_->SetTexture(0, texture.get());
    device_->SetSamplerState(0, gpu::D3DSAMP_MAGFILTER, gpu::D3DTEXF_POINT);
    DrawColoured(test::ColouredQuad(0, 20, 16, 24, 0xFFFFFFFF));
    device_->SetSamplerState(0, gpu::D3DSAMP_MAGFILTER, gpu::D3DTEXF_LINEAR);
    DrawColoured(test::ColouredQuad(0, 30, 16, 34, 0xFFFFFFFF));
    pixels = Read();
    EXPECT_EQ(At(pixels, 7, 22), 0xFF000000u);
    EXPECT_EQ(At(pixels, 8, 22), 0xFFFFFFFFu);
    std::uint32_t middle = At(pixels, 7, 32) & 0xFF;
    // The linear result must be clearly between black and white, not snapped to either texel.
    EXPECT_GT(middle, 0x20u);
    EXPECT_LT(middle, 0xE0u);
}

// ---------------------------------------------------------------------------------------------
// Effects

TEST_F(GlDeviceTest, BrokenEffectFailsWithTheCompilersMessage) {
    const std::string source =
        "#version 330 core\n"
        "#ifdef VERTEX\n"
        "void main() { gl_Position = vec4(0.0); }\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "out vec4 FragColor;\n"
        "void main() { FragColor = vec4(undeclaredThing); }\n"
        "#endif\n";
    std::unique_ptr<gpu::IEffect> effect;
    std::string errors;
    EXPECT_EQ(device_->CreateEffect(source, effect, errors), D3DXERR_INVALIDDATA);
    EXPECT_EQ(effect, nullptr);
    // The message must name the stage that failed and the offending identifier.
    EXPECT_NE(errors.find("FRAGMENT"), std::string::npos) << errors;
    EXPECT_NE(errors.find("undeclaredThing"), std::string::npos) << errors;
    // The stage define inserted after #version must not shift the line the compiler names.
    EXPECT_TRUE(std::regex_search(errors, std::regex("[^0-9]7[^0-9]"))) << errors;
    EXPECT_FALSE(std::regex_search(errors, std::regex("[^0-9]8[^0-9]"))) << errors;
}

TEST_F(GlDeviceTest, PlainColor2dDrawsTheVertexColour) {
    // PlainColor2d has a single pass and draws the vertex colour as it is; the quad from 2 to 10
    // covers pixels 2..9.
    auto effect = LoadEffect("PlainColor2d.fx");
    ASSERT_NE(effect, nullptr);
    device_->Clear(gpu::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    std::uint32_t passes = 0;
    // Begin, BeginPass, the draw, EndPass, End is the order every effect test here follows.
    ASSERT_EQ(effect->Begin(passes, gpu::D3DXFX_DONOTSAVESTATE), D3D_OK);
    ASSERT_EQ(passes, 1u);
    ASSERT_EQ(effect->BeginPass(0), D3D_OK);
    DrawColoured(test::ColouredQuad(2, 2, 10, 10, 0xFF20C040));
    effect->EndPass();
    effect->End();
    auto pixels = Read();
    EXPECT_EQ(At(pixels, 2, 2), 0xFF20C040u);
    EXPECT_EQ(At(pixels, 9, 9), 0xFF20C040u);
    EXPECT_EQ(At(pixels, 10, 9), 0xFF000000u);
}

TEST_F(GlDeviceTest, Sprite2dMultipliesItsTextureByTheVertexColour) {
    auto effect = LoadEffect("Sprite2d.fx");
    auto texture = TextureFromPixels(8, 8, Checker8());
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(effect->HasParameter("Texture"));
    device_->Clear(gpu::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    std::uint32_t passes = 0;
    // The texture is bound before Begin; the font test binds one between Begin and BeginPass.
    ASSERT_EQ(effect->SetTexture("Texture", texture.get()), D3D_OK);
    effect->Begin(passes, gpu::D3DXFX_DONOTSAVESTATE);
    effect->BeginPass(0);
    DrawColoured(test::ColouredQuad(10, 10, 18, 18, 0xFF808080));
    effect->EndPass();
    effect->End();
    auto pixels = Read();
    auto texels = Checker8();
    for (std::uint32_t y = 0; y < 8; ++y)
        for (std::uint32_t x = 0; x < 8; ++x) {
            std::uint32_t t = texels[y * 8 + x], expected = 0xFF000000;
            for (int shift = 0; shift < 24; shift += 8)
                expected |= (((t >> shift) & 0xFF) * 0x80 / 0xFF) << shift;
            ASSERT_TRUE(test::NearColour(At(pixels, 10 + x, 10 + y), expected, 1))
                << test::Hex(At(pixels, 10 + x, 10 + y)) << " vs " << test::Hex(expected);
        }
}

// Glyph coverage is the texture's alpha; what lands is Color1 blended by that coverage.
TEST_F(GlDeviceTest, FontEffectLaysColor1OverTheGlyphCoverage) {
    auto effect = LoadEffect("FontEffect.fx");
    // White texels whose alpha is the coverage: 0, a quarter, a half and all.
    auto texture = TextureFromPixels(4, 1, {0x00FFFFFF, 0x40FFFFFF, 0x80FFFFFF, 0xFFFFFFFF});
    ASSERT_NE(effect, nullptr);
    // Point filtering in both directions gives each of the four pixels exactly one texel.
    device_->SetSamplerState(0, gpu::D3DSAMP_MINFILTER, gpu::D3DTEXF_POINT);
    device_->SetSamplerState(0, gpu::D3DSAMP_MAGFILTER, gpu::D3DTEXF_POINT);
    device_->Clear(gpu::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    std::uint32_t passes = 0;
    effect->Begin(passes, gpu::D3DXFX_DONOTSAVESTATE);
    ASSERT_EQ(effect->SetTexture("Texture1", texture.get()), D3D_OK);
    effect->BeginPass(0);
    // Set inside the pass: only CommitChanges makes it count.
    ASSERT_EQ(effect->SetColor("Color1", 0xFF4080C0), D3D_OK);
    ASSERT_EQ(effect->CommitChanges(), D3D_OK);
    auto quad = test::TexturedQuad(0, 0, 4, 1);
    auto indices = test::QuadIndices(1);
    device_->SetFVF(gpu::kFvfTextured);
    ASSERT_EQ(device_->DrawIndexedPrimitiveUP(gpu::D3DPT_TRIANGLELIST, 0, 4, 2, indices.data(),
                                              gpu::D3DFMT_INDEX16, quad.data(), 20),
              D3D_OK);
    effect->EndPass();
    effect->End();
    auto pixels = Read();
    // Color1 0xFF4080C0 scaled by coverage over black: at 0x40 coverage, 0x40 x 0x40/0xFF gives
    // 0x10, then 0x20 and 0x30, so 0xFF102030; full coverage gives Color1 itself.
    const std::uint32_t expected[] = {0xFF000000, 0xFF102030, 0xFF204060, 0xFF4080C0};
    for (std::uint32_t x = 0; x < 4; ++x)
        EXPECT_TRUE(test::NearColour(At(pixels, x, 0), expected[x], 1))
            << x << ": " << test::Hex(At(pixels, x, 0));
}

}  // namespace
