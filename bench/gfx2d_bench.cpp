// Benchmarks of the 2D layer's CPU cost on the null device (recording off): glyphs per second
// for a 100-character line and a 2 000-character word-wrapped block, quads per second for plain
// rectangles unclipped and with half of them cut by a clip. Next to each, Dear ImGui's
// ImDrawList doing the same work (its own context and default font atlas), for a ratio.
//
// The canvas keeps the vertices of text it drew before: the text benchmarks draw the same text
// in the same place every round, as a GUI does frame after frame, and their "New" variants draw
// it every round where it was not drawn before, so that the glyphs are laid out and placed anew
// (what text that changes every frame costs). Each benchmark runs five times; the summary takes
// the medians.
//
// The framework's real Go runs on the null window system and device; the benchmarks run inside
// its first frame, where the canvas has a device to draw to.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchSummary.h"
#include "client/Framework/Framework.h"
#include "client/Gfx2D/Canvas.h"
#include "client/Res_d3d/Font.h"
#include "client/Res_d3d/Res_d3d.h"
#include "platform/null/NullDevice.h"
#include "platform/null/NullDirect3D.h"
#include "platform/null/NullWindowSystem.h"

namespace {

constexpr float kTextSize = 13;  // ImGui's default font is 13 pixels high; 600 units = 600 px
constexpr float kWrapWidth = 400;
constexpr int kQuadsPerRound = 1000;

// Words of ASCII letters only (ImGui's default atlas has no Polish letters), deterministic.
std::string MakeText(std::size_t length) {
    static const char* const words[] = {"Veldmoor", "okno",   "przycisk",  "lista",  "suwak",
                                        "menu",     "tekst",  "czcionka",  "sprite", "rama",
                                        "zakladka", "kursor", "podpowiedz"};
    std::string text;
    for (unsigned i = 0; text.size() < length; i = (i * 7 + 3) % 13) {
        if (!text.empty()) text += ' ';
        text += words[i];
    }
    text.resize(length);
    return text;
}

const std::string& Line100() {
    static const std::string text = MakeText(100);
    return text;
}
const std::string& Block2000() {
    static const std::string text = MakeText(2000);
    return text;
}

// ---------------------------------------------------------------------------------------------
// The canvas

res::Font* gFont = nullptr;

void CanvasText(benchmark::State& state, const std::string& text, unsigned flags, float width) {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    canvas.SetFont(gFont);
    canvas.SetColor(0xFFFFFFFF);
    for (auto _ : state) {
        canvas.DrawText_(10, 10, text, 0, static_cast<unsigned>(text.size()), kTextSize, flags,
                         width);
        canvas.Flush();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// Every round at another of more places than the canvas keeps runs for.
void CanvasTextNew(benchmark::State& state, const std::string& text, unsigned flags, float width) {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    canvas.SetFont(gFont);
    canvas.SetColor(0xFFFFFFFF);
    unsigned round = 0;
    for (auto _ : state) {
        const float x = 10 + static_cast<float>(round++ % 16384) / 64;
        canvas.DrawText_(x, 10, text, 0, static_cast<unsigned>(text.size()), kTextSize, flags,
                         width);
        canvas.Flush();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

constexpr unsigned kLineFlags = res::TEXT_LEFT | res::TEXT_TOP | res::TEXT_SINGLE_LINE;
constexpr unsigned kBlockFlags = res::TEXT_LEFT | res::TEXT_TOP | res::TEXT_WORD_WRAP;

void Canvas_TextLine100(benchmark::State& state) {
    CanvasText(state, Line100(), kLineFlags, 10000);
}
void Canvas_TextLine100New(benchmark::State& state) {
    CanvasTextNew(state, Line100(), kLineFlags, 10000);
}
void Canvas_TextBlock2000Wrapped(benchmark::State& state) {
    CanvasText(state, Block2000(), kBlockFlags, kWrapWidth);
}
void Canvas_TextBlock2000WrappedNew(benchmark::State& state) {
    CanvasTextNew(state, Block2000(), kBlockFlags, kWrapWidth);
}

// Rectangle i of a round: 8 x 8, even ones well inside kClip, odd ones across its right edge.
const math::RECTF kClip(0, 0, 500, 600);
math::RECTF RectOfRound(int i) {
    float x = (i & 1) ? 496.0f : static_cast<float>(i % 40) * 10;
    float y = static_cast<float>(i / 2 % 59) * 10;
    return math::RECTF(x, y, x + 8, y + 8);
}

// kQuadsPerRound plain rectangles in one batch; with `clipped`, inside one clip rectangle that
// cuts half of them (none is dropped whole).
void CanvasRects(benchmark::State& state, bool clipped) {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    canvas.SetSprite(nullptr);
    canvas.SetColor(0xFF80A0C0);
    for (auto _ : state) {
        if (clipped) canvas.PushClip(kClip);
        for (int i = 0; i < kQuadsPerRound; ++i)
            canvas.DrawRect(RectOfRound(i), 0);
        if (clipped) canvas.PopClip();
        canvas.Flush();
    }
    state.SetItemsProcessed(state.iterations() * kQuadsPerRound);
}

void Canvas_RectsUnclipped(benchmark::State& state) {
    CanvasRects(state, false);
}
void Canvas_RectsHalfClipped(benchmark::State& state) {
    CanvasRects(state, true);
}

// ---------------------------------------------------------------------------------------------
// Dear ImGui's draw list: the same text and rectangles, each round into an emptied list (its
// buffers keep their capacity, as the canvas's do). Its clip rectangle only travels with the
// draw command for the GPU's scissor test; the canvas cuts the quads themselves.

struct ImGuiPeer {
    ImGuiPeer() {
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(800, 600);
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(std::intptr_t{1}));
        ImGui::NewFrame();  // sets the shared data's font and its white texel
        list = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
    }
    ~ImGuiPeer() {
        list.reset();
        ImGui::EndFrame();
        ImGui::DestroyContext(context);
    }
    void StartRound() {
        list->_ResetForNewFrame();
        list->PushClipRectFullScreen();
        list->PushTextureID(ImGui::GetIO().Fonts->TexID);
    }
    ImGuiContext* context = nullptr;
    std::unique_ptr<ImDrawList> list;
};

ImGuiPeer* gPeer = nullptr;

void ImDrawListText(benchmark::State& state, const std::string& text, float wrapWidth) {
    ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    for (auto _ : state) {
        gPeer->StartRound();
        gPeer->list->AddText(font, kTextSize, ImVec2(10, 10), 0xFFFFFFFF, text.data(),
                             text.data() + text.size(), wrapWidth);
        benchmark::DoNotOptimize(gPeer->list->VtxBuffer.Data);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void ImDrawList_TextLine100(benchmark::State& state) {
    ImDrawListText(state, Line100(), 0);
}
void ImDrawList_TextBlock2000Wrapped(benchmark::State& state) {
    ImDrawListText(state, Block2000(), kWrapWidth);
}

void ImDrawListRects(benchmark::State& state, bool clipped) {
    for (auto _ : state) {
        gPeer->StartRound();
        ImDrawList& list = *gPeer->list;
        if (clipped)
            list.PushClipRect(ImVec2(kClip.left, kClip.top), ImVec2(kClip.right, kClip.bottom));
        for (int i = 0; i < kQuadsPerRound; ++i) {
            math::RECTF r = RectOfRound(i);
            list.AddRectFilled(ImVec2(r.left, r.top), ImVec2(r.right, r.bottom), 0xFFC0A080);
        }
        if (clipped) list.PopClipRect();
        benchmark::DoNotOptimize(list.VtxBuffer.Data);
    }
    state.SetItemsProcessed(state.iterations() * kQuadsPerRound);
}

void ImDrawList_RectsUnclipped(benchmark::State& state) {
    ImDrawListRects(state, false);
}
void ImDrawList_RectsHalfClipped(benchmark::State& state) {
    ImDrawListRects(state, true);
}

constexpr int kRepetitions = 5;
#define GFX2D_BENCHMARK(name) \
    BENCHMARK(name)->Repetitions(kRepetitions)->DisplayAggregatesOnly(true)
GFX2D_BENCHMARK(Canvas_TextLine100);
GFX2D_BENCHMARK(Canvas_TextLine100New);
GFX2D_BENCHMARK(ImDrawList_TextLine100);
GFX2D_BENCHMARK(Canvas_TextBlock2000Wrapped);
GFX2D_BENCHMARK(Canvas_TextBlock2000WrappedNew);
GFX2D_BENCHMARK(ImDrawList_TextBlock2000Wrapped);
GFX2D_BENCHMARK(Canvas_RectsUnclipped);
GFX2D_BENCHMARK(ImDrawList_RectsUnclipped);
GFX2D_BENCHMARK(Canvas_RectsHalfClipped);
GFX2D_BENCHMARK(ImDrawList_RectsHalfClipped);

const char* const kSettings =
    "BackBufferWidth = 800\nBackBufferHeight = 600\nRefreshRate = 0\n"
    "BackBufferFormat = X8R8G8B8\nBackBufferCount = 1\nMultiSampleType = NONE\n"
    "MultiSampleQuality = 0\nSwapEffect = DISCARD\nFullScreen = false\n"
    "EnableAutoDepthStencil = false\nAutoDepthStencilFormat = UNKNOWN\n"
    "DiscardDepthStencil = false\nLockableBackBuffer = false\nPresentationInverval = DEFAULT\n"
    "Adapter = DEFAULT\nDeviceType = HAL\nVertexProcessing = AUTO\n";

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // Go reads Settings.cfg from the working folder: a private one, removed at the end.
    std::string pattern = (std::filesystem::temp_directory_path() / "gfx2d_bench.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    std::filesystem::path dir = pattern, previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    { std::ofstream(dir / "Settings.cfg") << kSettings; }

    const std::string data = VELDMOOR_DATA_DIR;
    frame::SetWindowSystem(std::make_unique<platform::null::NullWindowSystem>());
    frame::SetDirect3DFactory([]() -> std::unique_ptr<platform::gpu::IDirect3D> {
        return std::make_unique<platform::null::NullDirect3D>();
    });
    // After the table, the canvas's rate as a multiple of ImDrawList's for each pair.
    bench::SummaryReporter reporter([](const bench::SummaryReporter::Runs& runs) {
        // The median of the repetitions, or the one run when there were none.
        auto rate = [&](const std::string& name) {
            auto run = runs.find(name + "/repeats:" + std::to_string(kRepetitions) + "_median");
            if (run == runs.end()) run = runs.find(name);
            return run == runs.end()
                       ? 0.0
                       : bench::SummaryReporter::Counter(run->second, "items_per_second");
        };
        const std::pair<const char*, const char*> pairs[] = {
            {"TextLine100", "TextLine100"},
            {"TextLine100New", "TextLine100"},
            {"TextBlock2000Wrapped", "TextBlock2000Wrapped"},
            {"TextBlock2000WrappedNew", "TextBlock2000Wrapped"},
            {"RectsUnclipped", "RectsUnclipped"},
            {"RectsHalfClipped", "RectsHalfClipped"},
        };
        for (const auto& [work, peerWork] : pairs) {
            const double ours = rate(std::string("Canvas_") + work);
            const double peer = rate(std::string("ImDrawList_") + peerWork);
            if (ours > 0 && peer > 0)
                bench::Summary("gfx2d %s: canvas rate / ImDrawList rate %.2f", work, ours / peer);
        }
    });
    bool ran = false;
    std::string failure;
    frame::Go("VELDMOOR", 800, 600, [&] {
        if (ran) return;
        ran = true;
        try {
            auto* device = dynamic_cast<platform::null::NullDevice*>(frame::GetDevice());
            device->Record().enabled = false;
            res::RegisterD3dResourceTypes();
            res::GetManager().LoadFromString(
                "d3dxeffect PlainColor2d LOCK \"" + data + "/PlainColor2d.fx\";\n" +
                "d3dxeffect FontEffect LOCK \"" + data + "/FontEffect.fx\";\n" +
                "d3dxeffect Sprite2d LOCK \"" + data + "/Sprite2d.fx\";\n" + "font Font02 LOCK \"" +
                data + "/Font02.fnt\";\n");
            gFont = res::GetManager().MustGetResourceEx<res::Font>("Font02");
            ImGuiPeer peer;
            gPeer = &peer;
            benchmark::RunSpecifiedBenchmarks(&reporter);
            gPeer = nullptr;
        } catch (const err::Error& e) {
            failure = e.GetMessage();
        }
        frame::Exit();
    });
    gfx2d::DestroyCanvas();
    res::DestroyManager();
    frame::ResetFramework();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
    benchmark::Shutdown();
    if (!failure.empty()) {
        std::fprintf(stderr, "gfx2d_bench: %s\n", failure.c_str());
        return 1;
    }
    return ran ? 0 : 1;
}
