// The demo's desktop, frame by frame: start-up to the first finished frame, and the CPU time and
// draw calls of one frame with the main menu open, on the null device (our own code alone) and
// on the OpenGL device (SDL's offscreen driver, llvmpipe). Then two controls whose cost could
// grow with their content: a frame with a long list, and a keystroke in a long text.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "Common/Timer.h"
#include "bench/BenchSummary.h"
#include "client/Framework/Framework.h"
#include "client/Gfx2D/Canvas.h"
#include "client/Gfx2D/Sprite.h"
#include "client/Gui/Edit.h"
#include "client/Gui/Manager.h"
#include "client/Gui/Menu.h"
#include "client/Gui/ScrollBar.h"
#include "client/Gui/StringList.h"
#include "client/ResMngr/ResMngr.h"
#include "demo/Application.h"
#include "platform/null/NullDevice.h"
#include "platform/null/NullDirect3D.h"
#include "platform/null/NullWindowSystem.h"

namespace {

namespace fs = std::filesystem;

// Switches the null device's call record off as soon as the device exists: the record is for
// tests, and users' programs neither start nor run with one.
class NoCallRecord final : public frame::IFrameObject {
public:
    void OnDeviceCreate() override {
        if (auto* null = dynamic_cast<platform::null::NullDevice*>(frame::GetDevice()))
            null->Record().enabled = false;
    }
};

// A working folder with the demo's data, and the engine's singletons fresh.
class Desktop {
public:
    explicit Desktop(bool real) : folder_(fs::temp_directory_path() / "veldmoor-bench") {
        fs::create_directories(folder_);
        for (const auto& entry : fs::directory_iterator(VELDMOOR_DATA_DIR))
            fs::copy(entry.path(), folder_ / entry.path().filename(),
                     fs::copy_options::overwrite_existing);
        previous_ = fs::current_path();
        fs::current_path(folder_);
        frame::ResetFramework();
        if (real) {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            frame::SetWindowSystem(platform::CreateWindowSystem(platform::Backend::kReal));
        } else {
            frame::SetWindowSystem(std::make_unique<platform::null::NullWindowSystem>());
            frame::SetDirect3DFactory([] {
                auto d3d = std::make_unique<platform::null::NullDirect3D>();
                return std::unique_ptr<platform::gpu::IDirect3D>(std::move(d3d));
            });
        }
        application_ = new Application;
        frame::RegisterFrameObject(&noCallRecord_);
        frame::RegisterFrameObject(application_);
        frame::RegisterInputObject(&gui::Manager::Get());
        frame::RegisterInputObject(application_);
    }
    ~Desktop() {
        delete application_;
        gui::Manager::Destroy();
        gfx2d::DestroyCanvas();
        gfx2d::DestroySpriteRepository();
        res::DestroyManager();
        frame::ResetFramework();
        fs::current_path(previous_);
    }
    // Runs frames until `frame` returns false.
    template <typename Frame>
    int Run(Frame frame) {
        return frame::Go("VELDMOOR", 800, 600, [&] {
            application_->FrameStep();
            if (!frame()) frame::Exit();
        });
    }
    Application& App() { return *application_; }

private:
    fs::path folder_, previous_;
    NoCallRecord noCallRecord_;
    Application* application_;
};

void StartupToFirstFrame(benchmark::State& state, bool real) {
    for (auto _ : state) {
        Desktop desktop(real);
        desktop.Run([] { return false; });
    }
}

// Times the frames of `desktop` after `setUp` has run in the first one and everything has had
// three frames to load, with the draw calls, primitives and vertex and index bytes uploaded per
// frame as counters.
void MeasureFrames(benchmark::State& state, Desktop& desktop, const std::function<void()>& setUp) {
    int frames = 0;
    double draws = 0, primitives = 0;
    std::uint64_t uploadedFrom = 0, uploadedTo = 0;
    desktop.Run([&] {
        if (frames++ == 0) setUp();
        std::uint64_t uploaded = frame::GetDevice()->GetCounters().uploadedBytes;
        if (frames < 4) {
            uploadedFrom = uploadedTo = uploaded;
            return true;
        }
        uploadedTo = uploaded;
        draws += frame::GetDrawCount();
        primitives += frame::GetPrimitiveCount();
        return state.KeepRunning();
    });
    state.counters["draws/frame"] = draws / std::max(1, frames - 4);
    state.counters["primitives/frame"] = primitives / std::max(1, frames - 4);
    state.counters["uploaded_bytes/frame"] =
        static_cast<double>(uploadedTo - uploadedFrom) / std::max(1, frames - 4);
}

gui::Menu* MainMenu() {
    for (gui::Control* c : gui::Manager::Get().GetLayer(gui::Manager::kPopupLayer))
        if (auto* menu = dynamic_cast<gui::Menu*>(c)) return menu;
    return nullptr;
}

void FrameWithMenuOpen(benchmark::State& state, bool real) {
    Desktop desktop(real);
    MeasureFrames(state, desktop, [] { MainMenu()->Popup({8, 72}); });  // as its button does
}

// Seven times, for the median the summary quotes: one start-up is short and the machine noisy.
BENCHMARK_CAPTURE(StartupToFirstFrame, null_device, false)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->DisplayAggregatesOnly(true);
BENCHMARK_CAPTURE(StartupToFirstFrame, gl_device, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(FrameWithMenuOpen, null_device, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FrameWithMenuOpen, gl_device, true)->Unit(benchmark::kMicrosecond);

// A frame of the desktop with a string list of range(0) items scrolled to its middle: only the
// visible rows should cost anything.
void FrameWithLongList(benchmark::State& state) {
    Desktop desktop(false);
    gui::StringList* list = nullptr;
    MeasureFrames(state, desktop, [&] {
        list = new gui::StringList(nullptr);
        list->SetRect(math::RECTF(200, 100, 500, 500));
        for (int64_t i = 0; i < state.range(0); ++i)
            list->GetStrings().Items.push_back("Pozycja " + std::to_string(i));
        list->UpdateLayout();
        list->GetScrollBar()->SetValue(list->GetScrollBar()->Max / 2);
    });
    delete list;
}

// One typed character and one backspace in an edit box holding range(0) characters, through
// the manager's queue as typing arrives.
void KeystrokesInLongText(benchmark::State& state) {
    Desktop desktop(false);
    gui::Edit* edit = nullptr;
    int frames = 0;
    desktop.Run([&] {
        if (frames++ == 0) {
            edit = new gui::Edit(nullptr, false);
            edit->SetRect(math::RECTF(200, 100, 500, 124));
            edit->SetText(std::string(static_cast<std::size_t>(state.range(0)), 'w'));
            edit->SelectAllOnFocus = false;  // a selection would swallow the text at once
            edit->Focus();
            return true;
        }
        if (frames < 4) return true;
        gui::Manager& gui = gui::Manager::Get();
        for (auto _ : state) {
            gui.OnChar('a');
            gui.OnChar('\b');
            gui.ProcessEvents();
        }
        if (edit->GetText().size() != static_cast<std::size_t>(state.range(0)))
            state.SkipWithError("the keystrokes did not reach the edit box");
        return false;
    });
    delete edit;
}

// A frame of the desktop with every window of the menu open at once: the CPU time and the draw
// calls the whole GUI costs.
void FrameWithEveryWindowOpen(benchmark::State& state, bool real) {
    Desktop desktop(real);
    MeasureFrames(state, desktop, [] {
        gui::Menu* menu = MainMenu();
        for (unsigned id : {2u, 3u, 4u, 5u, 6u, 7u, 20u})
            menu->OnCommand(menu, id);
    });
}

BENCHMARK_CAPTURE(FrameWithEveryWindowOpen, null_device, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FrameWithEveryWindowOpen, gl_device, true)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWithLongList)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(KeystrokesInLongText)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

// After the table, the figures the summary of `make bench` quotes: start-up and the frame with
// every window open on the null device.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::SummaryReporter reporter([](const bench::SummaryReporter::Runs& runs) {
        using R = bench::SummaryReporter;
        auto startup = runs.find("StartupToFirstFrame/null_device/repeats:7_median");
        if (startup != runs.end())
            bench::Summary("demo: start-up to the first frame, null device: %.1f ms (median of 7)",
                           R::RealSeconds(startup->second) * 1e3);
        auto every = runs.find("FrameWithEveryWindowOpen/null_device");
        if (every != runs.end())
            bench::Summary(
                "demo: every window open, null device: %.0f draw calls, %.0f bytes uploaded, "
                "%.1f us CPU per frame",
                R::Counter(every->second, "draws/frame"),
                R::Counter(every->second, "uploaded_bytes/frame"),
                R::CpuSeconds(every->second) * 1e6);
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
