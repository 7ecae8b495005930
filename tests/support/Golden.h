// Golden images: a rendered picture compared with a reference PNG kept in tests/golden/, within
// a small per-channel tolerance (llvmpipe and another driver may round differently). With
// VELDMOOR_UPDATE_GOLDEN=1 in the environment a missing or differing reference is (re)written
// instead. The picture is also saved in the build's tests/golden-actual/<name>.png for people.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct GoldenResult {
    bool matches = false;
    int differingPixels = 0;  // beyond the tolerance
    int worstChannel = 0;     // largest channel difference seen
    std::string message;      // why not, for the test's failure text
};

// `pixels` are 0xAARRGGBB, top row first; alpha is ignored.
GoldenResult CompareWithGolden(const std::string& name, const std::vector<std::uint32_t>& pixels,
                               std::uint32_t width, std::uint32_t height, int tolerance = 8,
                               int allowedPixels = 0);

}  // namespace test
