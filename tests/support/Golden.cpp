/*
 * Compares a rendered 0xAARRGGBB picture with a reference PNG, counting the pixels whose largest
 * channel difference exceeds the tolerance and passing when at most allowedPixels differ. The
 * picture is first written to golden-actual for inspection; the reference is then loaded as RGB
 * through stb_image. A missing reference, one of another size, or one that differs too much is
 * written afresh only when VELDMOOR_UPDATE_GOLDEN is exactly "1", and the result then reports
 * whether that write succeeded.
 */
#include "tests/support/Golden.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <filesystem>

namespace test {

namespace {

// Drops alpha and stores R, G, B from shifts of 16, 8 and 0; the row stride is w * 3 because rows
// are packed, and missing parent folders are made first.
bool WritePng(const std::string& path, const std::vector<std::uint32_t>& pixels, std::uint32_t w,
              std::uint32_t h) {
    std::vector<unsigned char> rgb;
    rgb.reserve(pixels.size() * 3);
    for (std::uint32_t p : pixels) {
        rgb.push_back(static_cast<unsigned char>(p >> 16));
        rgb.push_back(static_cast<unsigned char>(p >> 8));
        rgb.push_back(static_cast<unsigned char>(p));
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return stbi_write_png(path.c_str(), static_cast<int>(w), static_cast<int>(h), 3, rgb.data(),
                          static_cast<int>(w) * 3) != 0;
}

}  // namespace

GoldenResult CompareWithGolden(const std::string& name, const std::vector<std::uint32_t>& pixels,
                               std::uint32_t width, std::uint32_t height, int tolerance,
                               int allowedPixels) {
    GoldenResult result;
    std::string reference = std::string(VELDMOOR_GOLDEN_DIR) + "/" + name + ".png";
    const std::string actualFile = std::string(VELDMOOR_TEST_OUTPUT_DIR) + "/golden-actual/" + name + ".png";
    WritePng(actualFile, pixels, width, height);
    const char* update = std::getenv("VELDMOOR_UPDATE_GOLDEN");
    bool updating = update && std::string(update) == "1";

    int w = 0, h = 0, channels = 0;
    // Asking for 3 channels makes data[3 * i + c] valid whatever the file stores; channels only
    // receives the file's own count.
    unsigned char* data = stbi_load(reference.c_str(), &w, &h, &channels, 3);
    // Checking the size before the loop keeps it from reading past the reference's data.
    if (!data || w != static_cast<int>(width) || h != static_cast<int>(height)) {
        if (data) stbi_image_free(data);
        if (updating) {
            result.matches = WritePng(reference, pixels, width, height);
            result.message = "reference written: " + reference;
            return result;
        }
        result.message = data ? "the reference has another size: " + reference
                              : "no reference picture: " + reference +
                                    " (run with VELDMOOR_UPDATE_GOLDEN=1 to make it)";
        return result;
    }
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            // c = 0 takes the red byte (shift 16), matching the reference's first byte; e.g.
            // 0xFF102030 against (0x14, 0x20, 0x2A) gives differences 4, 0 and 10, so worst is 10
            // and the pixel differs at tolerance 8.
            int actual = static_cast<int>((pixels[i] >> (16 - 8 * c)) & 0xFF);
            worst = std::max(worst, std::abs(actual - data[3 * i + static_cast<std::size_t>(c)]));
        }
        result.worstChannel = std::max(result.worstChannel, worst);
        if (worst > tolerance) ++result.differingPixels;
    }
    stbi_image_free(data);
    result.matches = result.differingPixels <= allowedPixels;
    if (!result.matches && updating) {
        result.matches = WritePng(reference, pixels, width, height);
        result.message = "reference rewritten: " + reference;
        return result;
    }
    result.message = std::to_string(result.differingPixels) + " pixels differ by more than " +
                     std::to_string(tolerance) + " (worst " + std::to_string(result.worstChannel) +
                     "); see " + actualFile + " against " + reference;
    return result;
}

}  // namespace test
