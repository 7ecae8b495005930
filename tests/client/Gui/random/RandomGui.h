// A model-based random run of the GUI: the demo application and a scene holding one control of
// every kind run on the null platform, driven by frames decoded from a byte string. A frame
// carries any number of mouse moves, presses, releases, double clicks and wheel steps, keys with
// modifiers held around them, and changes made to the controls (hiding, disabling, moving,
// destroying, deferred deletion, focus, pop-ups, demo windows opened and closed), some of them
// between two input messages. After every frame the run checks what must hold whatever the
// input was, and stops at the first broken rule.
//
// Shared by the deterministic test and the libFuzzer target: no test framework here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct RandomGuiResult {
    int frames = 0;       // frames run and checked
    std::string failure;  // the first broken rule, empty when every frame held
    std::string trace;    // what the last frames did, oldest first
};

// Runs the frames `data` decodes to (at most `maxFrames`), then releases every button and key
// and lets the program settle. Changes the working directory for the duration of the run.
RandomGuiResult RunRandomGui(const std::uint8_t* data, std::size_t size, int maxFrames);

// `size` bytes from a fixed generator seeded with `seed`.
std::vector<std::uint8_t> RandomGuiBytes(std::uint64_t seed, std::size_t size);

}  // namespace test
