// The demo application on the null platform, set up as its entry point sets it up: a copy of
// the demo's data, fresh engine singletons, the log file, and the application registered as a
// frame object and, after the GUI manager, as an input object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/NullProgram.h"

class Application;
namespace logger {
class TextFileLog;
}

namespace test {

class DemoApplication {
public:
    using Step = NullProgram::Step;

    // Copies the data into the program's folder; a test may write files over it afterwards.
    explicit DemoApplication(NullProgram& program);
    ~DemoApplication();
    DemoApplication(const DemoApplication&) = delete;
    DemoApplication& operator=(const DemoApplication&) = delete;

    Application& App() { return *application_; }
    // Deletes the application before the rest goes, as the entry point does after Go.
    void DeleteApplication();

    // Runs the steps as frames, each followed by the application's frame step, and returns Go's
    // result. An error in a frame ends the program early and the checks of the later steps never
    // run, so that fails the test.
    int Run(std::vector<Step> steps);
    // Queues a step and two empty frames after it: input injected in it has been handled when
    // the next queued step runs. Frame queues a step alone. Run() runs the queue.
    void Then(Step step);
    void Frame(Step step) { queued_.push_back(std::move(step)); }
    int Run();
    // Queues a click on the menu button's disc and one on the main menu's item `index`.
    void ChooseFromMenu(int index);
    // Queues a press and release of a controller button.
    void Pad(std::uint32_t button);

    std::string LogText() const;

private:
    NullProgram& program_;
    logger::TextFileLog* log_;
    Application* application_;
    std::vector<Step> queued_;
};

}  // namespace test
