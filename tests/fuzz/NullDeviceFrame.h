// For fuzz targets whose input must reach code that needs the device: the framework's real Go
// on the null window system and the null device, in a private copy of data/ (Settings.cfg and
// every file a document may name), running the body in the program's first frame. The body
// catches its own errors and releases what it made before it returns, since the device goes
// with the frame's program.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "client/Framework/Framework.h"
#include "platform/null/NullDirect3D.h"
#include "platform/null/NullWindowSystem.h"

// The system libraries the device brings along (fontconfig for system fonts, Mesa's pieces)
// keep allocations for the life of the process: the suppressions the tests use.
#include "SanitizerDefaults.inc"

namespace fuzz {

inline void InNullDeviceFrame(const std::function<void()>& body) {
    namespace fs = std::filesystem;
    static const fs::path folder = [] {
        static fs::path made =
            fs::temp_directory_path() / ("veldmoor-fuzz-" + std::to_string(std::random_device()()));
        fs::create_directories(made);
        for (const fs::directory_entry& file : fs::directory_iterator(VELDMOOR_DATA_DIR))
            fs::copy_file(file.path(), made / file.path().filename(),
                          fs::copy_options::overwrite_existing);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(made, ignored);
        });
        return made;
    }();
    // Only while the program runs: libFuzzer reads its corpus folders relative to the folder
    // it was started in.
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    frame::ResetFramework();
    frame::SetWindowSystem(std::make_unique<platform::null::NullWindowSystem>());
    frame::SetDirect3DFactory([] { return std::make_unique<platform::null::NullDirect3D>(); });
    bool ran = false;
    frame::Go("VELDMOOR", 800, 600, [&] {
        if (ran) return;
        ran = true;
        body();
        frame::Exit();
    });
    frame::ResetFramework();
    fs::current_path(previous);
}

}  // namespace fuzz
