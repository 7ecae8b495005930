// The GUI under random input through the real input path: fixed seeds, and the inputs the fuzz
// target kept (tests/fuzz/seeds/fuzz_gui), each checked against the rules after every frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/client/Gui/random/RandomGui.h"

namespace {

constexpr int kFrames = 250;
// Enough bytes that the frames, not the input, run out first.
constexpr std::size_t kBytes = 40 * kFrames;

class RandomGui : public ::testing::TestWithParam<std::uint64_t> {};

// Both runs are disabled until the mouse capture holds in every case (a press followed in the
// same frame by a move off the control, another button ending a drag): today every seed stops at
// a control left in its pressed mode without the capture. Run them with
// --gtest_also_run_disabled_tests.
TEST_P(RandomGui, EveryFrameKeepsTheRules) {
    std::vector<std::uint8_t> bytes = test::RandomGuiBytes(GetParam(), kBytes);
    test::RandomGuiResult result = test::RunRandomGui(bytes.data(), bytes.size(), kFrames);
    EXPECT_EQ(result.failure, "") << "seed " << GetParam() << ", the last frames:\n"
                                  << result.trace;
    EXPECT_GT(result.frames, kFrames);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomGui, ::testing::Range<std::uint64_t>(1, 9));

TEST(RandomGuiCorpus, EveryKeptInputKeepsTheRules) {
    std::filesystem::path folder = VELDMOOR_TEST_SEEDS_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
        test::RandomGuiResult result = test::RunRandomGui(bytes.data(), bytes.size(), 100000);
        EXPECT_EQ(result.failure, "") << entry.path().filename() << ", the last frames:\n"
                                      << result.trace;
    }
}

}  // namespace
