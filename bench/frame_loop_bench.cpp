// The empty frame loop (a frame that only clears) with vsync off: frames per second and CPU time
// per frame, on the real SDL window and OpenGL device (on the display in DISPLAY, e.g. an
// Xvfb; SDL's offscreen driver without one) and, for comparison, on the null backends.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "client/Framework/Framework.h"
#include "platform/null/NullDirect3D.h"
#include "platform/null/NullWindowSystem.h"

namespace {

namespace fs = std::filesystem;

void EmptyLoop(benchmark::State& state, bool real) {
    fs::path folder = fs::temp_directory_path() / "veldmoor-frame-bench";
    fs::create_directories(folder);
    std::ofstream(folder / "Settings.cfg")
        << "BackBufferWidth = 800\nBackBufferHeight = 600\nRefreshRate = 0\n"
           "BackBufferFormat = X8R8G8B8\nBackBufferCount = 1\nMultiSampleType = NONE\n"
           "MultiSampleQuality = 0\nSwapEffect = DISCARD\nFullScreen = false\n"
           "EnableAutoDepthStencil = false\nAutoDepthStencilFormat = UNKNOWN\n"
           "DiscardDepthStencil = false\nLockableBackBuffer = false\n"
           "PresentationInverval = IMMEDIATE\nAdapter = DEFAULT\nDeviceType = HAL\n"
           "VertexProcessing = AUTO\n";
    fs::path previous = fs::current_path();
    fs::current_path(folder);
    frame::ResetFramework();
    if (real) {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        frame::SetWindowSystem(platform::CreateWindowSystem(platform::Backend::kReal));
    } else {
        frame::SetWindowSystem(std::make_unique<platform::null::NullWindowSystem>());
        frame::SetDirect3DFactory([] {
            return std::unique_ptr<platform::gpu::IDirect3D>(new platform::null::NullDirect3D);
        });
    }
    int frames = 0;
    frame::Go("VELDMOOR", 800, 600, [&] {
        frame::GetDevice()->Clear(platform::gpu::D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0);
        if (++frames > 3 && !state.KeepRunning()) frame::Exit();
    });
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    frame::ResetFramework();
    fs::current_path(previous);
}

BENCHMARK_CAPTURE(EmptyLoop, gl_device, true)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(EmptyLoop, null_device, false)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
