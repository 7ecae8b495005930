// libFuzzer target for the GUI: the bytes are frames of input and changes to the controls (see
// tests/client/Gui/random/RandomGui.h); a broken rule or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/client/Gui/random/RandomGui.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    test::RandomGuiResult result = test::RunRandomGui(data, size, 2000);
    if (!result.failure.empty()) {
        std::fprintf(stderr, "%s\nthe last frames:\n%s", result.failure.c_str(),
                     result.trace.c_str());
        std::abort();
    }
    return 0;
}
