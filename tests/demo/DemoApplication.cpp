/*
 * Sets up the demo application on the null program the way its entry point does, tears it down in
 * reverse order, and queues input steps for frame-by-frame runs. The engine singletons are
 * destroyed before setup so that state left by an earlier test cannot carry over. They are
 * destroyed again at teardown, after the application is gone. Then and Frame fill a queue that
 * Run() hands to Run(steps).
 */
#include "tests/demo/DemoApplication.h"

#include <gtest/gtest.h>

#include "Common/Logger.h"
#include "client/Gfx2D/Canvas.h"
#include "client/Gfx2D/Sprite.h"
#include "client/Gui/Manager.h"
#include "client/ResMngr/ResMngr.h"
#include "demo/Application.h"

namespace test {

namespace {

void DestroyEngineSingletons() {
    gui::Manager::Destroy();
    gfx2d::DestroyCanvas();
    gfx2d::DestroySpriteRepository();
    res::DestroyManager();
}

}  // namespace

DemoApplication::DemoApplication(NullProgram& program) : program_(program) {
    program.Dir().CopyFiles(VELDMOOR_DATA_DIR);
    DestroyEngineSingletons();
    logger::CreateLogger();
    log_ = new logger::TextFileLog("Log.txt", "");
    logger::GetLogger()->Register(log_, 0xFFFFFFFF);
    application_ = new Application;
    frame::RegisterFrameObject(application_);
    frame::RegisterInputObject(&gui::Manager::Get());
    frame::RegisterInputObject(application_);
    gui::Manager::Get().OnUnhandledPadButton.Bind(application_, &Application::OnUnhandledPadButton);
}

// The application goes before the singletons and the logger, and the log object is deleted only
// after the logger that held it is gone.
DemoApplication::~DemoApplication() {
    DeleteApplication();
    DestroyEngineSingletons();
    logger::DeleteLogger();
    delete log_;
}

void DemoApplication::DeleteApplication() {
    delete application_;
    application_ = nullptr;
}

int DemoApplication::Run(std::vector<Step> steps) {
    std::vector<Step> frames;
    std::size_t given = steps.size(), done = 0;
    for (auto& step : steps) {
        // Same wrapping as RunApplication but without the error-report check; counting done shows
        // whether the program stopped early.
        frames.push_back([this, &done, step = std::move(step)] {
            step();
            application_->FrameStep();
            ++done;
        });
    }
    int result = program_.Run(std::move(frames));
    EXPECT_EQ(done, given) << "the program ended before its last step";
    return result;
}

void DemoApplication::Then(Step step) {
    Frame(std::move(step));
    Frame([] {});
    Frame([] {});
}

int DemoApplication::Run() {
    // The queue is moved out and then cleared, so it is empty for the next batch even though a
    // moved-from vector is left unspecified.
    std::vector<Step> steps = std::move(queued_);
    queued_.clear();
    return Run(std::move(steps));
}

void DemoApplication::ChooseFromMenu(int index) {
    // (40, 40) lies on the menu button's disc; for index 1 the second click lands at y = 72 + 4 +
    // 22 + 11 = 109, the middle of that item.
    Then([this] { program_.Click(40, 40); });
    // The menu opens below the disc; its items are 22 high from 4 inside it.
    Then([this, index] { program_.Click(30, 72 + 4 + 22.0f * static_cast<float>(index) + 11); });
}

void DemoApplication::Pad(std::uint32_t button) {
    Then([this, button] {
        // Press and release happen in one step, so the button is up again before Then's two empty
        // frames.
        program_.Window().InjectPadButton(button, true);
        program_.Window().InjectPadButton(button, false);
    });
}

// Reads the file the constructor registered as the text log, from the program's copy of the data.
std::string DemoApplication::LogText() const {
    return TempDir::Read(program_.Dir().File("Log.txt"));
}

}  // namespace test
