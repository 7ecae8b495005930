/*
 * Wraps each step so the application's frame step runs after it, then checks that the program
 * reported no errors and that every wrapped step finished.
 */
#include "tests/demo/ApplicationFrames.h"

#include <gtest/gtest.h>

#include "demo/Application.h"

namespace test {

int RunApplication(NullProgram& program, Application& application,
                   std::vector<NullProgram::Step> steps) {
    std::vector<NullProgram::Step> frames;
    std::size_t given = steps.size(), done = 0;
    for (auto& step : steps) {
        // done is captured by reference, which is sound because every frame has run by the time
        // program.Run returns.
        frames.push_back([&application, &done, step = std::move(step)] {
            step();
            application.FrameStep();
            ++done;
        });
    }
    int result = program.Run(std::move(frames));
    EXPECT_EQ(program.ReportCount(), 0) << program.ErrorLog();
    EXPECT_EQ(done, given) << "the program ended before its last step";
    return result;
}

}  // namespace test
