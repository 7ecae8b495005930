// The frame loop: frames per second and CPU time per frame of the framework's Go with a frame
// procedure that only clears, on the OpenGL device in an 800 x 600 window of the benchmark's own
// Xvfb (vsync off: PresentationInverval = IMMEDIATE) and on the null device. Each frame is one
// iteration; start-up and shutdown are not timed. "CPU" is this thread's time (llvmpipe draws in
// threads of its own; the process_cpu variant counts them too). After the table the GL frame
// time is given as a multiple of the null one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "client/Framework/Framework.h"
#include "platform/null/NullDevice.h"
#include "platform/null/NullDirect3D.h"
#include "platform/null/NullWindowSystem.h"
#include "tests/support/Xvfb.h"

namespace {

const char* const kSettings =
    "BackBufferWidth = 800\n"
    "BackBufferHeight = 600\n"
    "RefreshRate = 0\n"
    "BackBufferFormat = X8R8G8B8\n"
    "BackBufferCount = 1\n"
    "MultiSampleType = NONE\n"
    "MultiSampleQuality = 0\n"
    "SwapEffect = DISCARD\n"
    "FullScreen = false\n"
    "EnableAutoDepthStencil = false\n"
    "AutoDepthStencilFormat = UNKNOWN\n"
    "DiscardDepthStencil = false\n"
    "LockableBackBuffer = false\n"
    "PresentationInverval = IMMEDIATE\n"
    "Adapter = DEFAULT\n"
    "DeviceType = HAL\n"
    "VertexProcessing = AUTO\n";

// Go in a fresh temporary folder holding the settings; every frame is one iteration.
void RunFrameLoop(benchmark::State& state, bool nullDevice) {
    char pattern[] = "/tmp/veldmoor-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path folder = pattern;
    if (std::FILE* file = std::fopen((folder / "Settings.cfg").c_str(), "wb")) {
        std::fputs(kSettings, file);
        std::fclose(file);
    }
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);

    frame::ResetFramework();
    if (nullDevice) {
        frame::SetWindowSystem(std::make_unique<platform::null::NullWindowSystem>());
        frame::SetDirect3DFactory([] { return std::make_unique<platform::null::NullDirect3D>(); });
    }
    bool started = false, finished = false;
    int result = frame::Go("VELDMOOR", 800, 600, [&] {
        if (finished) return;
        platform::gpu::IDevice* device = frame::GetDevice();
        if (!started) {
            started = true;
            // The null device would otherwise keep a record of every call.
            if (auto* null = dynamic_cast<platform::null::NullDevice*>(device))
                null->Record().enabled = false;
        }
        if (!state.KeepRunning()) {
            finished = true;
            frame::Exit();
            return;
        }
        device->BeginScene();
        device->Clear(platform::gpu::D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0);
        device->EndScene();
    });
    frame::ResetFramework();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);

    if (result != 0 || !finished) {
        state.SkipWithError("Go failed; see Errors.log of a run in a folder of your own");
        return;
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

std::unique_ptr<test::XServer>& Server() {
    static std::unique_ptr<test::XServer> server;
    return server;
}

void BM_FrameLoop_Gl(benchmark::State& state) {
    if (!Server()) {
        state.SkipWithError("no Xvfb (install xvfb)");
        return;
    }
    RunFrameLoop(state, false);
}

void BM_FrameLoop_Null(benchmark::State& state) {
    RunFrameLoop(state, true);
}

BENCHMARK(BM_FrameLoop_Gl)->Name("FrameLoop/gl")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameLoop_Gl)
    ->Name("FrameLoop/gl_process_cpu")
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameLoop_Null)->Name("FrameLoop/null")->Unit(benchmark::kMicrosecond);

// The console table, then the GL frame time as a multiple of the null one.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only for a terminal.
    RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            double iterations = static_cast<double>(run.iterations);
            realPerFrame_[run.run_name.function_name] = run.real_accumulated_time / iterations;
            cpuPerFrame_[run.run_name.function_name] = run.cpu_accumulated_time / iterations;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto gl = realPerFrame_.find("FrameLoop/gl");
        auto null = realPerFrame_.find("FrameLoop/null");
        if (gl == realPerFrame_.end() || null == realPerFrame_.end() || null->second <= 0) return;
        std::printf("GL frame / null frame, wall time: %.1f; CPU time of the loop's thread: %.1f\n",
                    gl->second / null->second,
                    cpuPerFrame_["FrameLoop/gl"] / cpuPerFrame_["FrameLoop/null"]);
    }

private:
    std::map<std::string, double> realPerFrame_, cpuPerFrame_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Our own X server, whatever DISPLAY says: the numbers do not depend on a desktop.
    std::string whyNot;
    Server() = test::XServer::Start({}, whyNot);
    if (!Server()) std::fprintf(stderr, "frame_loop_bench: %s\n", whyNot.c_str());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    Server().reset();
    return 0;
}
