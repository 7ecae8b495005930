// The recording null device: the results the framework relies on (creation, loss, resets,
// parameter checks) and the record that tests of the drawing layers read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/null/NullDevice.h"
#include "platform/null/NullDirect3D.h"
#include "tests/platform/GpuTestSupport.h"

namespace gpu = platform::gpu;
using platform::null::NullDevice;
using platform::null::NullDirect3D;

namespace {

// Every case in the parameter table starts from these values and names only what it changes.
// 640x480 matches the stub window's size, and X8R8G8B8 is the back-buffer format the read-back
// check later expects to come back opaque.
gpu::PresentParameters Params(std::uint32_t width = 640, std::uint32_t height = 480) {
    gpu::PresentParameters params;
    params.backBufferWidth = width;
    params.backBufferHeight = height;
    params.backBufferFormat = gpu::D3DFMT_X8R8G8B8;
    return params;
}

// The three uniforms have three different types (mat4, vec4, sampler2D), so the tests can check
// that a setter of the wrong type is refused. The commented-out uniforms check that comments are
// skipped when parameters are collected. Both the VERTEX and FRAGMENT sections are present because
// the last test shows that a source lacking the FRAGMENT section is refused.
constexpr const char* kColourEffect = R"(#version 330 core
uniform mat4 Projection;
uniform vec4 Color1;
uniform sampler2D Texture1;
// uniform vec4 Ghost;
/* uniform float Gone; */
#ifdef VERTEX
void main() {}
#endif
#ifdef FRAGMENT
void main() {}
#endif
)";

// Each test gets a fresh factory, stub window and device, made on adapter 0 as HAL with hardware
// vertex processing. The fixture's creation is the first entry in the factory's list of creation
// attempts, so tests that read that list start counting from entry 1.
class NullDeviceTest : public ::testing::Test {
protected:
    // ASSERT_EQ inside SetUp aborts the test before its body runs, so no test body sees a null
    // device_.
    void SetUp() override {
        ASSERT_EQ(
            direct3d_.CreateDevice(0, gpu::D3DDEVTYPE_HAL, window_,
                                   gpu::D3DCREATE_HARDWARE_VERTEXPROCESSING, Params(), device_),
            D3D_OK);
        // null_ views the same object that device_ owns and does not own it. It gives access to
        // Settings, Record and LiveObjects, and it stays valid only while device_ holds the
        // device.
        null_ = dynamic_cast<NullDevice*>(device_.get());
        ASSERT_NE(null_, nullptr);
    }

    // EXPECT_EQ rather than ASSERT_EQ lets this helper return a value. On failure, the compiler's
    // error text is streamed into the test's failure message.
    std::unique_ptr<gpu::IEffect> Effect(const std::string& source = kColourEffect) {
        std::unique_ptr<gpu::IEffect> effect;
        std::string errors;
        EXPECT_EQ(device_->CreateEffect(source, effect, errors), D3D_OK) << errors;
        return effect;
    }

    // Draws one quad from memory as two triangles: four vertices, six 16-bit indices from
    // QuadIndices(1), 24 bytes per vertex. The vertex format is set on every call so each draw
    // matches the vertex layout passed in, whatever an earlier step left set.
    gpu::HRESULT DrawQuadUP(const std::vector<test::ColouredVertex>& quad) {
        auto indices = test::QuadIndices(1);
        device_->SetFVF(gpu::kFvfColoredTextured);
        return device_->DrawIndexedPrimitiveUP(gpu::D3DPT_TRIANGLELIST, 0, 4, 2, indices.data(),
                                               gpu::D3DFMT_INDEX16, quad.data(), 24);
    }

    // Members are destroyed in reverse order, so the device goes before the window and the factory
    // that made it.
    NullDirect3D direct3d_;
    test::GpuStubWindow window_{640, 480};
    std::unique_ptr<gpu::IDevice> device_;
    NullDevice* null_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Creation and enumeration

TEST_F(NullDeviceTest, CreationFollowsTheDeviceTypeRules) {
    // adapter and type are plain integers, so the table can also hold a value that names no device
    // type (0x7FFFFFFF).
    struct Case {
        std::uint32_t adapter, type;
        gpu::HRESULT expected;
    };
    // Only HAL on adapter 0 succeeds. REF gets its own result, NOTAVAILABLE, while the other
    // device types, the unknown type and a nonexistent adapter 1 all get INVALIDCALL. The default
    // factory lists a single adapter, which the adapter test confirms by reaching a count of 2
    // after adding one.
    for (Case c :
         {Case{0, gpu::D3DDEVTYPE_HAL, D3D_OK}, Case{0, gpu::D3DDEVTYPE_REF, D3DERR_NOTAVAILABLE},
          Case{0, gpu::D3DDEVTYPE_SW, D3DERR_INVALIDCALL},
          Case{0, gpu::D3DDEVTYPE_NULLREF, D3DERR_INVALIDCALL},
          Case{0, 0x7FFFFFFF, D3DERR_INVALIDCALL},
          Case{1, gpu::D3DDEVTYPE_HAL, D3DERR_INVALIDCALL}}) {
        std::unique_ptr<gpu::IDevice> device;
        EXPECT_EQ(direct3d_.CreateDevice(c.adapter, c.type, window_, 0, Params(), device),
                  c.expected)
            << "type " << c.type;
        // The output pointer is filled exactly when creation returns D3D_OK.
        EXPECT_EQ(device != nullptr, c.expected == D3D_OK);
    }
    // Once the main window is gone, even the one combination that succeeded above is refused.
    window_.DestroyMainWindow();
    std::unique_ptr<gpu::IDevice> device;
    EXPECT_EQ(direct3d_.CreateDevice(0, gpu::D3DDEVTYPE_HAL, window_, 0, Params(), device),
              D3DERR_INVALIDCALL);
}

// The framework's automatic vertex processing tries hardware, mixed, then software.
TEST_F(NullDeviceTest, CreationKnobsFailChosenFlagsAndTypes) {
    // failingBehaviorFlags maps one behaviour flag to the result a creation with that flag
    // returns. Hardware and mixed are given different failures so the record below can tell the
    // two attempts apart.
    direct3d_.Settings().failingBehaviorFlags[gpu::D3DCREATE_HARDWARE_VERTEXPROCESSING] =
        D3DERR_NOTAVAILABLE;
    direct3d_.Settings().failingBehaviorFlags[gpu::D3DCREATE_MIXED_VERTEXPROCESSING] =
        D3DERR_INVALIDCALL;
    std::unique_ptr<gpu::IDevice> device;
    gpu::HRESULT result = E_FAIL;
    // This loop follows the framework's fallback order and stops at the first success, which here
    // is the third flag.
    for (std::uint32_t flags :
         {gpu::D3DCREATE_HARDWARE_VERTEXPROCESSING, gpu::D3DCREATE_MIXED_VERTEXPROCESSING,
          gpu::D3DCREATE_SOFTWARE_VERTEXPROCESSING}) {
        result = direct3d_.CreateDevice(0, gpu::D3DDEVTYPE_HAL, window_, flags, Params(), device);
        if (result == D3D_OK) break;
    }
    EXPECT_EQ(result, D3D_OK);
    const auto& attempts = direct3d_.CreateAttempts();
    ASSERT_EQ(attempts.size(), 4u);  // the fixture's device first
    EXPECT_EQ(attempts[1].result, D3DERR_NOTAVAILABLE);
    EXPECT_EQ(attempts[2].result, D3DERR_INVALIDCALL);
    // Each attempt records the flags it was made with as well as its result, so a test can see
    // which fallback finally worked.
    EXPECT_EQ(attempts[3].behaviorFlags, gpu::D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    EXPECT_EQ(attempts[3].result, D3D_OK);

    // failingDeviceTypes fails a whole device type whatever the behaviour flags are. Software
    // processing succeeded a moment ago and now fails.
    direct3d_.Settings().failingDeviceTypes[gpu::D3DDEVTYPE_HAL] = E_OUTOFMEMORY;
    EXPECT_EQ(direct3d_.CreateDevice(0, gpu::D3DDEVTYPE_HAL, window_,
                                     gpu::D3DCREATE_SOFTWARE_VERTEXPROCESSING, Params(), device),
              E_OUTOFMEMORY);
    // device held the device from the loop, and the failed creation leaves it null, so a failed
    // call does not keep an earlier device in the output.
    EXPECT_EQ(device, nullptr);
}

TEST_F(NullDeviceTest, AdaptersAndModesAreEnumeratedAsSet) {
    // The mode list is deliberately messy: out of order, with one duplicate 800x600 at 60 and one
    // all-zero mode.
    platform::null::NullAdapter second;
    second.identifier.description = "Drugi ekran";
    second.modes = {{1024, 768, 75, gpu::D3DFMT_X8R8G8B8},
                    {800, 600, 60, gpu::D3DFMT_X8R8G8B8},
                    {1024, 768, 60, gpu::D3DFMT_X8R8G8B8},
                    {800, 600, 60, gpu::D3DFMT_X8R8G8B8},
                    {0, 0, 0, gpu::D3DFMT_X8R8G8B8}};
    second.current = {800, 600, 60, gpu::D3DFMT_X8R8G8B8};
    direct3d_.Adapters().push_back(second);

    ASSERT_EQ(direct3d_.GetAdapterCount(), 2u);
    gpu::AdapterIdentifier identifier;
    ASSERT_EQ(direct3d_.GetAdapterIdentifier(1, 0, identifier), D3D_OK);
    EXPECT_EQ(identifier.description, "Drugi ekran");
    EXPECT_EQ(direct3d_.GetAdapterIdentifier(2, 0, identifier), D3DERR_INVALIDCALL);

    // Five listed modes count as three: the duplicate and the zero-size mode are dropped. A format
    // with no listed modes counts zero.
    ASSERT_EQ(direct3d_.GetAdapterModeCount(1, gpu::D3DFMT_X8R8G8B8), 3u);
    EXPECT_EQ(direct3d_.GetAdapterModeCount(1, gpu::D3DFMT_A8R8G8B8), 0u);
    std::vector<gpu::DisplayMode> modes(3);
    for (std::uint32_t i = 0; i < 3; ++i)
        ASSERT_EQ(direct3d_.EnumAdapterModes(1, gpu::D3DFMT_X8R8G8B8, i, modes[i]), D3D_OK);
    // Modes come back in ascending order of size and then refresh rate: 800x600 at 60, 1024x768 at
    // 60, then 1024x768 at 75, whatever order they were pushed in.
    EXPECT_EQ(modes[0], (gpu::DisplayMode{800, 600, 60, gpu::D3DFMT_X8R8G8B8}));
    EXPECT_EQ(modes[1], (gpu::DisplayMode{1024, 768, 60, gpu::D3DFMT_X8R8G8B8}));
    EXPECT_EQ(modes[2], (gpu::DisplayMode{1024, 768, 75, gpu::D3DFMT_X8R8G8B8}));
    gpu::DisplayMode mode;
    // Index 3 equals the count, so it lies one past the last mode and is refused.
    EXPECT_EQ(direct3d_.EnumAdapterModes(1, gpu::D3DFMT_X8R8G8B8, 3, mode), D3DERR_INVALIDCALL);
    ASSERT_EQ(direct3d_.GetAdapterDisplayMode(1, mode), D3D_OK);
    // The current display mode is reported as set, without being checked against the mode list.
    EXPECT_EQ(mode, second.current);
}

// ---------------------------------------------------------------------------------------------
// Presentation parameters, loss and reset

TEST_F(NullDeviceTest, PresentationParametersAreCheckedAlikeAtCreationAndReset) {
    // change holds a plain function pointer. Each captureless generic lambda in the table converts
    // to void(*)(PresentParameters&), so all cases share one type.
    struct Case {
        const char* what;
        void (*change)(gpu::PresentParameters&);
        gpu::HRESULT expected;
    };
    // The full-screen cases succeed only for a size and refresh rate listed by adapter 0: 1024x768
    // at 60 passes, while 75 Hz or a width of 1000 is refused. Multisampling is refused together
    // with FLIP, a lockable back buffer, or a non-maskable quality of 4.
    const Case cases[] = {
        {"16-bit format", [](auto& p) { p.backBufferFormat = gpu::D3DFMT_R5G6B5; }, D3D_OK},
        {"texture-only format", [](auto& p) { p.backBufferFormat = gpu::D3DFMT_A4R4G4B4; },
         D3DERR_INVALIDCALL},
        {"unknown format in full screen",
         [](auto& p) {
             p.backBufferFormat = gpu::D3DFMT_UNKNOWN;
             p.windowed = false;
         },
         D3DERR_INVALIDCALL},
        {"17 samples", [](auto& p) { p.multiSampleType = 17; }, D3DERR_INVALIDCALL},
        {"4 samples", [](auto& p) { p.multiSampleType = 4; }, D3D_OK},
        {"samples with FLIP",
         [](auto& p) {
             p.multiSampleType = 4;
             p.swapEffect = gpu::D3DSWAPEFFECT_FLIP;
         },
         D3DERR_INVALIDCALL},
        {"samples with a lockable back buffer",
         [](auto& p) {
             p.multiSampleType = 2;
             p.flags = gpu::D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
         },
         D3DERR_INVALIDCALL},
        {"NONMASKABLE quality 4",
         [](auto& p) {
             p.multiSampleType = gpu::D3DMULTISAMPLE_NONMASKABLE;
             p.multiSampleQuality = 4;
         },
         D3DERR_INVALIDCALL},
        {"colour depth format",
         [](auto& p) {
             p.enableAutoDepthStencil = true;
             p.autoDepthStencilFormat = gpu::D3DFMT_L8;
         },
         D3DERR_INVALIDCALL},
        {"interval 3", [](auto& p) { p.presentationInterval = 3; }, D3DERR_INVALIDCALL},
        {"COPY with two buffers",
         [](auto& p) {
             p.swapEffect = gpu::D3DSWAPEFFECT_COPY;
             p.backBufferCount = 2;
         },
         D3DERR_INVALIDCALL},
        {"listed full-screen mode",
         [](auto& p) {
             p.windowed = false;
             p.backBufferWidth = 1024;
             p.backBufferHeight = 768;
             p.fullScreenRefreshRate = 60;
         },
         D3D_OK},
        {"unlisted refresh rate",
         [](auto& p) {
             p.windowed = false;
             p.backBufferWidth = 1024;
             p.backBufferHeight = 768;
             p.fullScreenRefreshRate = 75;
         },
         D3DERR_INVALIDCALL},
        {"unlisted full-screen size",
         [](auto& p) {
             p.windowed = false;
             p.backBufferWidth = 1000;
         },
         D3DERR_INVALIDCALL},
    };
    // Each case is checked twice, once for a new device and once for a reset of the fixture's
    // device, so that creation and reset apply the same rules.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gpu::PresentParameters params = Params();
        c.change(params);
        std::unique_ptr<gpu::IDevice> other;
        EXPECT_EQ(direct3d_.CreateDevice(0, gpu::D3DDEVTYPE_HAL, window_, 0, params, other),
                  c.expected);
        EXPECT_EQ(device_->Reset(params), c.expected);
        if (c.expected == D3D_OK) {
            // Only a successful reset replaces the stored parameters, so the stored values are
            // compared only in that case.
            EXPECT_EQ(device_->GetPresentParameters().multiSampleType, params.multiSampleType);
            EXPECT_EQ(device_->GetPresentParameters().windowed, params.windowed);
        }
        // A failed reset leaves the device needing a reset (see the next tests). Resetting to the
        // defaults gives every case a working device to start from.
        ASSERT_EQ(device_->Reset(Params()), D3D_OK);
    }
}

// In windowed mode, a width and height of 0 take the window's client size (300x200 here), and an
// unknown format resolves to X8R8G8B8.
TEST_F(NullDeviceTest, WindowedZeroSizeAndUnknownFormatComeFromTheWindow) {
    gpu::PresentParameters params = Params(0, 0);
    params.backBufferFormat = gpu::D3DFMT_UNKNOWN;
    window_.SetClientSize(300, 200);
    ASSERT_EQ(device_->Reset(params), D3D_OK);
    EXPECT_EQ(device_->GetPresentParameters().backBufferWidth, 300u);
    EXPECT_EQ(device_->GetPresentParameters().backBufferHeight, 200u);
    EXPECT_EQ(device_->GetPresentParameters().backBufferFormat, gpu::D3DFMT_X8R8G8B8);
}

TEST_F(NullDeviceTest, UnmakeableFormatsAndSampleCountsFailAndTheOldSettingsComeBack) {
    // These knobs make otherwise valid formats and sample counts fail, so a test can reach the
    // failed-reset path without writing invalid parameters.
    null_->Settings().unmakeableFormats = {gpu::D3DFMT_A2R10G10B10, gpu::D3DFMT_D32};
    null_->Settings().unmakeableMultiSamples = {8};
    gpu::PresentParameters tenBit = Params(), deep = Params(), eight = Params();
    tenBit.backBufferFormat = gpu::D3DFMT_A2R10G10B10;
    deep.enableAutoDepthStencil = true;
    deep.autoDepthStencilFormat = gpu::D3DFMT_D32;
    eight.multiSampleType = 8;
    // After each failed reset the device reports NOTRESET but presents as LOST, and it stays that
    // way until a reset succeeds. One good reset restores both results to D3D_OK.
    for (const gpu::PresentParameters& params : {tenBit, deep, eight}) {
        EXPECT_EQ(device_->Reset(params), D3DERR_INVALIDCALL);
        EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
        EXPECT_EQ(device_->Present(), D3DERR_DEVICELOST);
        EXPECT_EQ(device_->Reset(Params()), D3D_OK);
        EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    }
}

TEST_F(NullDeviceTest, LossReportsLostOnceThenNotResetAndDrawsNothingUntilAReset) {
    // SimulateDeviceLoss is called through IDevice, so framework code can trigger a loss without
    // knowing the device is the null one.
    device_->SimulateDeviceLoss();
    EXPECT_EQ(device_->Present(), D3DERR_DEVICELOST);
    // The first query after a loss reports DEVICELOST and the next one DEVICENOTRESET, so code
    // waiting for the right moment to reset sees the same two phases as on Direct3D.
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Draws while the device is lost still return D3D_OK but leave nothing in the record.
    EXPECT_EQ(DrawQuadUP(test::ColouredQuad(0, 0, 4, 4, 0xFFFFFFFF)), D3D_OK);
    EXPECT_TRUE(null_->Record().draws.empty());
    ASSERT_EQ(device_->Reset(Params()), D3D_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device_->Present(), D3D_OK);
    const auto& presents = null_->Record().presents;
    // The presents record keeps the result of every Present, the failed one included.
    EXPECT_EQ(presents, (std::vector<gpu::HRESULT>{D3DERR_DEVICELOST, D3D_OK}));
}

TEST_F(NullDeviceTest, FailingResetsKnobFailsTheNextResetsOnly) {
    // failingResets counts down: the next two resets fail whatever their parameters are, and the
    // third is judged normally.
    null_->Settings().failingResets = 2;
    EXPECT_EQ(device_->Reset(Params(800, 600)), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->Reset(Params()), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device_->Reset(Params()), D3D_OK);
    const auto& resets = null_->Record().resets;
    ASSERT_EQ(resets.size(), 3u);
    // Failed resets are recorded with the parameters they were given, so the 800-wide request is
    // visible even though it never took effect.
    EXPECT_EQ(resets[0].params.backBufferWidth, 800u);
    EXPECT_EQ(resets[0].result, D3DERR_INVALIDCALL);
    EXPECT_EQ(resets[2].result, D3D_OK);
    // The resets counter counts only successful resets, while the record holds all three attempts.
    // The width of 640 comes from the final successful Params().
    EXPECT_EQ(device_->GetCounters().resets, 1u);
    EXPECT_EQ(device_->GetPresentParameters().backBufferWidth, 640u);
}

TEST_F(NullDeviceTest, DefaultPoolObjectsBlockAResetManagedTexturesDoNot) {
    std::unique_ptr<gpu::ITexture> managed, defaultTexture;
    std::unique_ptr<gpu::IVertexBuffer> vertices;
    std::unique_ptr<gpu::IIndexBuffer> indices;
    // A managed texture does not block a reset, which the first Reset shows.
    ASSERT_EQ(
        device_->CreateTexture(8, 8, 0, 0, gpu::D3DFMT_A8R8G8B8, gpu::D3DPOOL_MANAGED, managed),
        D3D_OK);
    EXPECT_EQ(device_->Reset(Params()), D3D_OK);
    ASSERT_EQ(device_->CreateTexture(8, 8, 1, 0, gpu::D3DFMT_A8R8G8B8, gpu::D3DPOOL_DEFAULT,
                                     defaultTexture),
              D3D_OK);
    ASSERT_EQ(device_->CreateVertexBuffer(96, gpu::D3DUSAGE_DYNAMIC, gpu::kFvfColoredTextured,
                                          gpu::D3DPOOL_DEFAULT, vertices),
              D3D_OK);
    ASSERT_EQ(device_->CreateIndexBuffer(12, gpu::D3DUSAGE_DYNAMIC, gpu::D3DFMT_INDEX16,
                                         gpu::D3DPOOL_DEFAULT, indices),
              D3D_OK);
    // Each default-pool object blocks a reset for as long as it lives. Releasing the texture and
    // the vertex buffer is not enough while the index buffer remains.
    EXPECT_EQ(device_->Reset(Params()), D3DERR_INVALIDCALL);
    defaultTexture.reset();
    vertices.reset();
    EXPECT_EQ(device_->Reset(Params()), D3DERR_INVALIDCALL);
    indices.reset();
    EXPECT_EQ(device_->Reset(Params()), D3D_OK);
}

// ---------------------------------------------------------------------------------------------
// The record

// A frame as the engine draws one: scene, clear, 2D states, an effect pass with two draws from
// memory, a parameter change that counts only after CommitChanges, present.
TEST_F(NullDeviceTest, RecordsAFrameWithWhatEachDrawSaw) {
    auto effect = Effect();
    std::unique_ptr<gpu::ITexture> texture;
    // The result is not checked here. Creating a small managed texture with these arguments
    // succeeds in the other tests.
    device_->CreateTexture(4, 4, 1, 0, gpu::D3DFMT_A8R8G8B8, gpu::D3DPOOL_MANAGED, texture);
    gpu::Matrix projection = test::PixelProjection(640, 480);

    device_->BeginScene();
    device_->Clear(gpu::D3DCLEAR_TARGET, 0x00123456, 1.0f, 0);
    device_->SetRenderState(gpu::D3DRS_ALPHABLENDENABLE, 1);
    device_->SetSamplerState(0, gpu::D3DSAMP_MINFILTER, gpu::D3DTEXF_LINEAR);
    device_->SetTransform(gpu::D3DTS_PROJECTION, projection);
    std::uint32_t passes = 0;
    // Begin commits the effect's current parameter values, so the first draw sees Color1 as blue:
    // 0xFF0000FF has red 0, green 0 and blue 0xFF, which becomes 1.0.
    effect->Begin(passes, gpu::D3DXFX_DONOTSAVESTATE);
    effect->SetTexture("Texture1", texture.get());
    effect->SetColor("Color1", 0xFF0000FF);
    effect->BeginPass(0);
    ASSERT_EQ(DrawQuadUP(test::ColouredQuad(1, 2, 3, 4, 0x80FF0000)), D3D_OK);
    // Setting Color1 to red inside the pass changes nothing the device uses until CommitChanges.
    // The second draw therefore still sees blue, and only the third sees red, with blue at 0.0.
    effect->SetColor("Color1", 0xFFFF0000);
    DrawQuadUP(test::ColouredQuad(1, 2, 3, 4, 0x80FF0000));
    effect->CommitChanges();
    DrawQuadUP(test::ColouredQuad(1, 2, 3, 4, 0x80FF0000));
    effect->EndPass();
    effect->End();
    device_->EndScene();
    ASSERT_EQ(device_->Present(), D3D_OK);

    const auto& record = null_->Record();
    ASSERT_EQ(record.clears.size(), 1u);
    EXPECT_EQ(record.clears[0].color, 0x00123456u);
    ASSERT_EQ(record.renderStates.size(), 1u);
    EXPECT_EQ(record.renderStates[0].state, gpu::D3DRS_ALPHABLENDENABLE);
    ASSERT_EQ(record.samplerStates.size(), 1u);
    EXPECT_EQ(record.samplerStates[0].value, gpu::D3DTEXF_LINEAR);

    // Exactly three draws are recorded, one per DrawQuadUP call. The Clear, render-state and
    // sampler-state calls above each show up once.
    ASSERT_EQ(record.draws.size(), 3u);
    const auto& first = record.draws[0];
    EXPECT_TRUE(first.fromMemory);
    EXPECT_EQ(first.fvf, gpu::kFvfColoredTextured);
    EXPECT_EQ(first.primitiveCount, 2u);
    EXPECT_EQ(first.indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(first.effect, effect.get());
    // The expected values put vertex 3 half a pixel inside the far corner (3, 4) given to
    // ColouredQuad: 3 - 0.5 = 2.5 and 4 - 0.5 = 3.5.
    EXPECT_FLOAT_EQ(first.Vertex(3).x, 2.5f);
    EXPECT_FLOAT_EQ(first.Vertex(3).y, 3.5f);
    EXPECT_EQ(first.Vertex(3).color, 0x80FF0000u);
    EXPECT_FLOAT_EQ(first.Vertex(3).u, 1.0f);
    EXPECT_EQ(first.Parameter("Texture1")->committedTexture, texture.get());
    // Each draw keeps a copy of the committed parameter values. The projection matrix is compared
    // bytewise as 16 floats, which is 64 bytes.
    EXPECT_EQ(0, std::memcmp(first.Parameter("Projection")->committed, &projection.m[0][0], 64));
    auto blue = [](const platform::null::NullDraw& d) {
        // committed holds the colour as floats in red, green, blue, alpha order, so index 2 is
        // blue.
        return d.Parameter("Color1")->committed[2];
    };
    EXPECT_FLOAT_EQ(blue(record.draws[0]), 1.0f);
    EXPECT_FLOAT_EQ(blue(record.draws[1]), 1.0f) << "set inside the pass, not yet committed";
    EXPECT_FLOAT_EQ(blue(record.draws[2]), 0.0f);

    std::vector<std::string> effectCalls;
    for (const auto& call : record.effectCalls)
        effectCalls.push_back(call.call);
    // The effect-call log holds only calls made on effects, in call order. Draws and device calls
    // go to other lists.
    EXPECT_EQ(effectCalls,
              (std::vector<std::string>{"Begin", "SetTexture", "SetColor", "BeginPass", "SetColor",
                                        "CommitChanges", "EndPass", "End"}));
    EXPECT_EQ(record.calls.front(), "BeginScene");
    EXPECT_EQ(record.calls.back(), "Present");

    // record is a reference to the live record, so it sees both the Clear and the disabled
    // recording that follow.
    null_->Record().Clear();
    null_->Record().enabled = false;
    DrawQuadUP(test::ColouredQuad(1, 2, 3, 4, 0x80FF0000));
    EXPECT_TRUE(record.draws.empty() && record.calls.empty()) << "recording switched off";

    const gpu::DeviceCounters& counters = device_->GetCounters();
    // Counters keep counting while recording is off: four draws in all (three recorded and one
    // unrecorded), and 4 × 2 = 8 primitives.
    EXPECT_EQ(counters.drawCalls, 4u);
    EXPECT_EQ(counters.primitives, 8u);
    EXPECT_EQ(counters.clears, 1u);
    EXPECT_EQ(counters.presents, 1u);

    std::vector<std::uint32_t> pixels;
    std::uint32_t w = 0, h = 0;
    ASSERT_EQ(device_->ReadBackBuffer(pixels, w, h), D3D_OK);
    EXPECT_EQ(w * h, pixels.size());
    // The clear colour 0x00123456 reads back with alpha forced to 0xFF, because an X8R8G8B8 buffer
    // has no alpha.
    EXPECT_EQ(pixels.front(), 0xFF123456u) << "an X8R8G8B8 back buffer reads opaque";
}

TEST_F(NullDeviceTest, BufferDrawsRecordTheVerticesTheIndicesName) {
    std::unique_ptr<gpu::IVertexBuffer> vb;
    std::unique_ptr<gpu::IIndexBuffer> ib;
    // Room for 8 vertices at the 20-byte stride used below, and 12 16-bit indices (24 bytes),
    // which holds two quads.
    ASSERT_EQ(device_->CreateVertexBuffer(8 * 20, gpu::D3DUSAGE_DYNAMIC, gpu::kFvfTextured,
                                          gpu::D3DPOOL_DEFAULT, vb),
              D3D_OK);
    ASSERT_EQ(device_->CreateIndexBuffer(12 * 2, gpu::D3DUSAGE_DYNAMIC, gpu::D3DFMT_INDEX16,
                                         gpu::D3DPOOL_DEFAULT, ib),
              D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, gpu::D3DLOCK_DISCARD), D3D_OK);
    auto quads = test::TexturedQuad(0, 0, 8, 8);
    auto second = test::TexturedQuad(10, 10, 20, 20);
    quads.insert(quads.end(), second.begin(), second.end());
    std::memcpy(data, quads.data(), quads.size() * sizeof quads[0]);
    vb->Unlock();
    ASSERT_EQ(ib->Lock(0, 0, &data, gpu::D3DLOCK_DISCARD), D3D_OK);
    auto indices = test::QuadIndices(2);
    std::memcpy(data, indices.data(), indices.size() * 2);
    ib->Unlock();
    device_->SetFVF(gpu::kFvfTextured);
    device_->SetStreamSource(0, vb.get(), 0, 20);
    device_->SetIndices(ib.get());
    // The second quad's indices (4..7) read through base vertex -4 name vertices 0..3.
    ASSERT_EQ(device_->DrawIndexedPrimitive(gpu::D3DPT_TRIANGLELIST, -4, 4, 4, 6, 2), D3D_OK);
    const auto& draw = null_->Record().draws.at(0);
    EXPECT_FALSE(draw.fromMemory);
    EXPECT_EQ(draw.indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_FLOAT_EQ(draw.Vertex(3).x, 7.5f);
    // fromMemory being false shows the vertices were read out of the bound buffers.
    EXPECT_EQ(draw.Vertex(3).color, 0xFFFFFFFFu) << "0x102 has no colour: white";
}

// Every draw whose indices or buffers would reach outside its data is refused and leaves no
// trace in the record or the counters.
// What reaches the GPU: the range each unlock may have changed (nothing after a read-only
// lock) and the vertices and indices of each draw from memory, from its first vertex used.
TEST_F(NullDeviceTest, UploadedBytesCountTheRangesUnlockedAndTheDataDrawnFromMemory) {
    std::unique_ptr<gpu::IVertexBuffer> vb;
    ASSERT_EQ(device_->CreateVertexBuffer(1000, gpu::D3DUSAGE_DYNAMIC, gpu::kFvfTextured,
                                          gpu::D3DPOOL_DEFAULT, vb),
              D3D_OK);
    auto uploaded = [&] { return device_->GetCounters().uploadedBytes; };
    void* data = nullptr;
    // A NOOVERWRITE lock of 60 bytes counts those 60 bytes as uploaded when it is unlocked.
    ASSERT_EQ(vb->Lock(100, 60, &data, gpu::D3DLOCK_NOOVERWRITE), D3D_OK);
    vb->Unlock();
    EXPECT_EQ(uploaded(), 60u);
    // A read-only lock of the whole buffer uploads nothing.
    ASSERT_EQ(vb->Lock(0, 0, &data, gpu::D3DLOCK_READONLY), D3D_OK);
    vb->Unlock();
    EXPECT_EQ(uploaded(), 60u);
    // A size of 0 locks to the end of the buffer: 1000 - 900 = 100 bytes, bringing the total to
    // 160.
    ASSERT_EQ(vb->Lock(900, 0, &data, gpu::D3DLOCK_DISCARD), D3D_OK);
    vb->Unlock();
    EXPECT_EQ(uploaded(), 160u);

    auto quads = test::ColouredQuad(0, 0, 4, 4, 0xFFFFFFFF);
    auto second = test::ColouredQuad(4, 4, 8, 8, 0xFFFFFFFF);
    quads.insert(quads.end(), second.begin(), second.end());
    std::vector<std::uint16_t> indices = {4, 5, 6, 6, 5, 7};
    device_->SetFVF(gpu::kFvfColoredTextured);
    // A draw from memory uploads from its first used vertex (4) onward: 4 vertices × 24 bytes + 6
    // indices × 2 bytes = 108 bytes. Vertices 0..3 are not counted.
    ASSERT_EQ(device_->DrawIndexedPrimitiveUP(gpu::D3DPT_TRIANGLELIST, 4, 4, 2, indices.data(),
                                              gpu::D3DFMT_INDEX16, quads.data(), 24),
              D3D_OK);
    EXPECT_EQ(uploaded(), 160u + 4 * 24 + 6 * 2);
}

TEST_F(NullDeviceTest, DrawsOutsideTheirDataAreRefused) {
    std::unique_ptr<gpu::IVertexBuffer> vb;
    std::unique_ptr<gpu::IIndexBuffer> ib;
    // One quad's worth of data: 4 vertices of 24 bytes and 6 16-bit indices. Each case below
    // strays just outside these limits.
    device_->CreateVertexBuffer(4 * 24, 0, gpu::kFvfColoredTextured, gpu::D3DPOOL_MANAGED, vb);
    device_->CreateIndexBuffer(6 * 2, 0, gpu::D3DFMT_INDEX16, gpu::D3DPOOL_MANAGED, ib);
    void* data = nullptr;
    ib->Lock(0, 0, &data, 0);
    auto indices = test::QuadIndices(1);
    std::memcpy(data, indices.data(), 12);
    ib->Unlock();
    auto bind = [&] {
        device_->SetFVF(gpu::kFvfColoredTextured);
        device_->SetStreamSource(0, vb.get(), 0, 24);
        device_->SetIndices(ib.get());
    };
    struct Case {
        const char* what;
        std::int32_t baseVertex;
        std::uint32_t minIndex, numVertices, startIndex, primitives;
    };
    // Worked limits: a base vertex of 1 moves index 3 to vertex 4, past the four vertices. A base
    // of -1 moves index 0 below the buffer. numVertices 3 leaves index 3 outside the range.
    // minIndex 1 excludes index 0. Start 3 plus 6 indices reaches 9, past the buffer's 6. Zero
    // primitives is refused outright.
    for (Case c : {Case{"base vertex past the end", 1, 0, 4, 0, 2},
                   Case{"negative base vertex", -1, 0, 4, 0, 2},
                   Case{"indices beyond numVertices", 0, 0, 3, 0, 2},
                   Case{"indices below minIndex", 0, 1, 3, 0, 2},
                   Case{"indices past the index buffer", 0, 0, 4, 3, 2},
                   Case{"no primitives", 0, 0, 4, 0, 0}}) {
        // Binding again before each case rules out a case failing only because an earlier call
        // left something unbound.
        bind();
        EXPECT_EQ(device_->DrawIndexedPrimitive(gpu::D3DPT_TRIANGLELIST, c.baseVertex, c.minIndex,
                                                c.numVertices, c.startIndex, c.primitives),
                  D3DERR_INVALIDCALL)
            << c.what;
    }
    bind();
    // Even with every range in bounds, this strip type is refused.
    EXPECT_EQ(device_->DrawIndexedPrimitive(5 /* strip */, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    // A 20-byte stride is shorter than the 24-byte vertex this format describes, so the draw is
    // refused.
    device_->SetStreamSource(0, vb.get(), 0, 20);
    EXPECT_EQ(device_->DrawIndexedPrimitive(gpu::D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2),
              D3DERR_INVALIDCALL)
        << "stride shorter than the vertex";
    bind();
    // A draw is refused while its vertex buffer is locked, since the vertex data could still be
    // changing.
    vb->Lock(0, 0, &data, 0);
    EXPECT_EQ(device_->DrawIndexedPrimitive(gpu::D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2),
              D3DERR_INVALIDCALL)
        << "locked vertex buffer";
    vb->Unlock();
    EXPECT_EQ(device_->SetFVF(0x146), D3DERR_INVALIDCALL) << "normals are not drawn";

    // A draw from memory leaves nothing bound, as on Direct3D.
    ASSERT_EQ(DrawQuadUP(test::ColouredQuad(0, 0, 1, 1, 0)), D3D_OK);
    EXPECT_EQ(device_->DrawIndexedPrimitive(gpu::D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2),
              D3DERR_INVALIDCALL);
    auto quad = test::ColouredQuad(0, 0, 1, 1, 0);
    // Index 4 names a fifth vertex, but only four are supplied in memory.
    const std::uint16_t wild[] = {0, 1, 4};
    EXPECT_EQ(device_->DrawIndexedPrimitiveUP(gpu::D3DPT_TRIANGLELIST, 0, 4, 1, wild,
                                              gpu::D3DFMT_INDEX16, quad.data(), 24),
              D3DERR_INVALIDCALL);
    // Of all the draws attempted in this test, only the one good draw from memory shows up in the
    // record and the counters.
    EXPECT_EQ(null_->Record().draws.size(), 1u);
    EXPECT_EQ(device_->GetCounters().drawCalls, 1u);
}

TEST_F(NullDeviceTest, ReleasedObjectsAreForgottenByTheDeviceAndItsEffects) {
    auto effect = Effect();
    std::unique_ptr<gpu::ITexture> texture;
    device_->CreateTexture(4, 4, 1, 0, gpu::D3DFMT_A8R8G8B8, gpu::D3DPOOL_MANAGED, texture);
    device_->SetTexture(0, texture.get());
    effect->SetTexture("Texture1", texture.get());
    std::uint32_t passes = 0;
    effect->Begin(passes, 0);
    effect->BeginPass(0);
    // The texture is released while it is still bound on the device and set on the effect. The
    // next draw records null in both places rather than the released object.
    texture.reset();
    DrawQuadUP(test::ColouredQuad(0, 0, 1, 1, 0));
    // Releasing an effect while its pass is open leaves the following draw with no effect
    // recorded.
    effect.reset();
    DrawQuadUP(test::ColouredQuad(0, 0, 1, 1, 0));
    const auto& draws = null_->Record().draws;
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].texture, nullptr);
    EXPECT_EQ(draws[0].Parameter("Texture1")->committedTexture, nullptr);
    EXPECT_EQ(draws[1].effect, nullptr);
}

TEST_F(NullDeviceTest, LiveObjectsCountWhatIsMadeUntilItIsReleased) {
    std::unique_ptr<gpu::ITexture> texture;
    std::unique_ptr<gpu::IVertexBuffer> vertices;
    std::unique_ptr<gpu::IIndexBuffer> indices;
    std::unique_ptr<gpu::IEffect> broken;
    std::string errors;
    device_->CreateTexture(4, 4, 0, 0, gpu::D3DFMT_A8R8G8B8, gpu::D3DPOOL_MANAGED, texture);
    device_->CreateVertexBuffer(96, gpu::D3DUSAGE_DYNAMIC, gpu::kFvfColoredTextured,
                                gpu::D3DPOOL_DEFAULT, vertices);
    device_->CreateIndexBuffer(12, gpu::D3DUSAGE_DYNAMIC, gpu::D3DFMT_INDEX16, gpu::D3DPOOL_DEFAULT,
                               indices);
    auto effect = Effect();
    // This source has no version line and no sections, so compiling it fails.
    EXPECT_NE(device_->CreateEffect("void main() {}", broken, errors), D3D_OK);
    // Four objects are alive (texture, vertex buffer, index buffer, effect), and the failed effect
    // does not add a fifth.
    EXPECT_EQ(null_->LiveObjects(), 4) << "a failed creation leaves nothing behind";
    texture.reset();
    vertices.reset();
    indices.reset();
    effect.reset();
    EXPECT_EQ(null_->LiveObjects(), 0);
}

// ---------------------------------------------------------------------------------------------
// Resources

TEST_F(NullDeviceTest, UnlockingLevelZeroRebuildsTheMipChainByAveraging) {
    std::unique_ptr<gpu::ITexture> texture;
    // A level count of 0 asks for the full chain: 4x4, 2x2 and 1x1, which is three levels.
    ASSERT_EQ(
        device_->CreateTexture(4, 4, 0, 0, gpu::D3DFMT_A8R8G8B8, gpu::D3DPOOL_MANAGED, texture),
        D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    gpu::LockedRect rect;
    ASSERT_EQ(texture->LockRect(0, rect, 0), D3D_OK);
    // A level that is already locked cannot be locked again until it is unlocked.
    EXPECT_EQ(texture->LockRect(0, rect, 0), D3DERR_INVALIDCALL);
    // Pitch 16 is four pixels of 4 bytes each, with no padding at this size.
    EXPECT_EQ(rect.pitch, 16);
    auto* bits = static_cast<std::uint32_t*>(rect.bits);
    for (int i = 0; i < 16; ++i)
        bits[i] = (i % 2) ? 0xFFFFFFFF : 0x00000000;
    bits[0] = 0x04080C10;  // top-left block: 0x04080C10, white, black, white
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);

    ASSERT_EQ(texture->LockRect(1, rect, gpu::D3DLOCK_READONLY), D3D_OK);
    // Each channel is averaged with rounding as (a + b + c + d + 2) / 4. For the block with no
    // changed pixel this gives (0 + 255 + 0 + 255 + 2) / 4 = 128, which is 0x80.
    bits = static_cast<std::uint32_t*>(rect.bits);
    // (0x04 + 0xFF + 0x00 + 0xFF + 2) / 4 = 0x81, and so on per channel.
    EXPECT_EQ(bits[0], 0x81828384u);
    EXPECT_EQ(bits[1], 0x80808080u);
    texture->UnlockRect(1);
    ASSERT_EQ(texture->LockRect(2, rect, 0), D3D_OK);
    // Level 2 averages 0x81828384 with three pixels of 0x80808080. Alpha: (0x81 + 3 × 0x80 + 2) /
    // 4 = 515 / 4 = 128, which is 0x80. Red: (0x82 + 384 + 2) / 4 = 129, which is 0x81. Green and
    // blue also come to 0x81.
    EXPECT_EQ(*static_cast<std::uint32_t*>(rect.bits), 0x80818181u);
    texture->UnlockRect(2);

    gpu::SurfaceDesc desc;
    ASSERT_EQ(texture->GetLevelDesc(2, desc), D3D_OK);
    EXPECT_EQ(desc.width, 1u);
    // Level 3 lies past the last level of a three-level chain, so it is refused.
    EXPECT_EQ(texture->GetLevelDesc(3, desc), D3DERR_INVALIDCALL);
    std::unique_ptr<gpu::ITexture> odd;
    ASSERT_EQ(device_->CreateTexture(5, 3, 0, 0, gpu::D3DFMT_A8R8G8B8, gpu::D3DPOOL_MANAGED, odd),
              D3D_OK);
    EXPECT_EQ(odd->GetLevelCount(), 3u);  // 5x3, 2x1, 1x1
    // An L8 texture is refused, and the output pointer that held the 5x3 texture is left null.
    EXPECT_EQ(device_->CreateTexture(4, 4, 1, 0, gpu::D3DFMT_L8, gpu::D3DPOOL_MANAGED, odd),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(odd, nullptr);
}

TEST_F(NullDeviceTest, BufferLocksStayInsideTheBuffer) {
    std::unique_ptr<gpu::IIndexBuffer> ib;
    ASSERT_EQ(device_->CreateIndexBuffer(24, 0, gpu::D3DFMT_INDEX16, gpu::D3DPOOL_MANAGED, ib),
              D3D_OK);
    EXPECT_EQ(ib->GetLength(), 24u);
    void* data = nullptr;
    // Offset 20 plus size 8 reaches byte 28, past the 24-byte buffer.
    EXPECT_EQ(ib->Lock(20, 8, &data, 0), D3DERR_INVALIDCALL);
    // An offset of 25 already lies past the end, even with a size of 0 meaning "to the end".
    EXPECT_EQ(ib->Lock(25, 0, &data, 0), D3DERR_INVALIDCALL);
    // Unlock with no lock held is refused, and so is a second Lock while one is held.
    EXPECT_EQ(ib->Unlock(), D3DERR_INVALIDCALL);
    // Offset 20 with a size of 0 locks the last 4 bytes.
    ASSERT_EQ(ib->Lock(20, 0, &data, 0), D3D_OK);
    EXPECT_EQ(ib->Lock(0, 0, &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(ib->Unlock(), D3D_OK);
    std::unique_ptr<gpu::IIndexBuffer> wide;
    // Only 16-bit index buffers are made here, so a 32-bit one is refused.
    EXPECT_EQ(device_->CreateIndexBuffer(24, 0, gpu::D3DFMT_INDEX32, gpu::D3DPOOL_MANAGED, wide),
              D3DERR_INVALIDCALL);
}

// A handle sets the parameter it was looked up for, and only on the effect that gave it: one
// kept across the effect being made again is refused, not applied to whatever parameter the
// new effect has in that place.
TEST_F(NullDeviceTest, ParameterHandlesBelongToTheirEffect) {
    auto effect = Effect();
    auto other = Effect();
    std::unique_ptr<gpu::ITexture> texture;
    device_->CreateTexture(1, 1, 1, 0, gpu::D3DFMT_A8R8G8B8, gpu::D3DPOOL_MANAGED, texture);
    gpu::ParameterHandle sampler = effect->GetParameterByName("Texture1");
    ASSERT_NE(sampler, gpu::ParameterHandle::kNone);
    // Ghost is commented out in the source, so looking it up gives kNone.
    EXPECT_EQ(effect->GetParameterByName("Ghost"), gpu::ParameterHandle::kNone);
    EXPECT_EQ(effect->SetTexture(sampler, texture.get()), D3D_OK);
    // A set made through a handle is recorded under the parameter's name, the same as a set made
    // by name.
    EXPECT_EQ(null_->Record().effectCalls.back().parameter, "Texture1");
    EXPECT_EQ(null_->Record().effectCalls.back().texture, texture.get());
    // The handle came from effect, so other refuses it even though both effects were compiled from
    // the same source.
    EXPECT_EQ(other->SetTexture(sampler, texture.get()), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->SetTexture(effect->GetParameterByName("Color1"), texture.get()),
              D3DERR_INVALIDCALL)
        << "not a sampler";
    EXPECT_EQ(effect->SetTexture(gpu::ParameterHandle::kNone, texture.get()), D3DERR_INVALIDCALL);
}

TEST_F(NullDeviceTest, EffectParametersAreTheDeclaredUniformsAndTheirTypesCount) {
    auto effect = Effect();
    EXPECT_TRUE(effect->HasParameter("Color1"));
    EXPECT_TRUE(effect->HasParameter("Texture1"));
    EXPECT_TRUE(effect->HasParameter("Projection"));
    EXPECT_FALSE(effect->HasParameter("Ghost")) << "commented out";
    EXPECT_FALSE(effect->HasParameter("Gone")) << "commented out";
    std::unique_ptr<gpu::ITexture> texture;
    device_->CreateTexture(1, 1, 1, 0, gpu::D3DFMT_A8R8G8B8, gpu::D3DPOOL_MANAGED, texture);
    // Each setter checks the parameter's declared type: a colour can't take a texture, float or
    // matrix, and a sampler can't take a colour. An undeclared name is refused too.
    EXPECT_EQ(effect->SetTexture("Color1", texture.get()), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->SetFloat("Color1", 1.0f), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->SetMatrix("Color1", gpu::Matrix{}), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->SetColor("Texture1", 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->SetColor("Missing", 0), D3DERR_INVALIDCALL);

    std::uint32_t passes = 0;
    // The required order is Begin, then BeginPass, then draws. Begin can't be nested, this source
    // has only pass 0, and CommitChanges needs an open pass.
    EXPECT_EQ(effect->BeginPass(0), D3DERR_INVALIDCALL) << "not begun";
    ASSERT_EQ(effect->Begin(passes, 0), D3D_OK);
    EXPECT_EQ(effect->Begin(passes, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->BeginPass(1), D3DERR_INVALIDCALL) << "one pass only";
    EXPECT_EQ(effect->CommitChanges(), D3DERR_INVALIDCALL) << "no pass open";
    ASSERT_EQ(effect->BeginPass(0), D3D_OK);
    EXPECT_EQ(effect->End(), D3D_OK) << "ends the open pass too";
    DrawQuadUP(test::ColouredQuad(0, 0, 1, 1, 0));
    // After End, a draw records no effect, so End also closed the pass that BeginPass opened.
    EXPECT_EQ(null_->Record().draws.back().effect, nullptr);

    std::unique_ptr<gpu::IEffect> broken;
    std::string errors;
    // A source with a VERTEX section but no FRAGMENT section fails with INVALIDDATA, and the error
    // text names the missing #ifdef FRAGMENT.
    EXPECT_EQ(device_->CreateEffect("#version 330 core\n#ifdef VERTEX\n#endif\n", broken, errors),
              D3DXERR_INVALIDDATA);
    EXPECT_EQ(broken, nullptr);
    EXPECT_NE(errors.find("#ifdef FRAGMENT"), std::string::npos) << errors;
}

}  // namespace
