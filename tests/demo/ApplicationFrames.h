// The demo application on the null platform: each step is one frame, followed by the
// application's own frame step.
#pragma once

#include <vector>

#include "tests/support/NullProgram.h"

class Application;

namespace test {

// Runs the steps as frames and returns Go's result. An error in a frame ends the program early
// and the checks of the later steps never run, so that fails the test, with the report.
int RunApplication(NullProgram& program, Application& application,
                   std::vector<NullProgram::Step> steps);

}  // namespace test
