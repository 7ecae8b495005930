/*
 * Runs GUI test steps as frames on the null program, each followed by the manager's Draw and
 * ProcessEvents, and checks that every frame ran; Only filters a journal by prefix.
 */
#include "tests/client/Gui/GuiProgram.h"

#include <gtest/gtest.h>

#include "client/Gfx2D/Canvas.h"

namespace test {

GuiProgram::GuiProgram() {
    // Dropped first so that no manager left by an earlier test is the one registered for input.
    gui::Manager::Destroy();
    frame::RegisterInputObject(&gui::Manager::Get());
}

GuiProgram::~GuiProgram() {
    gui::Manager::Destroy();
    gfx2d::DestroyCanvas();
}

int GuiProgram::RunGui(std::vector<Step> steps) {
    std::vector<Step> frames;
    std::size_t given = steps.size(), done = 0;
    for (Step& step : steps) {
        // done is captured by reference and outlives the frames, because Run returns before RunGui
        // does.
        frames.push_back([step = std::move(step), &done] {
            step();
            gui::Manager::Get().Draw();
            gui::Manager::Get().ProcessEvents();
            ++done;
        });
    }
    int result = Run(std::move(frames));
    // An error in a frame ends the program early (its report fails the test when the program
    // goes): the checks of the later steps never ran.
    EXPECT_EQ(done, given) << "the program ended before its last step";
    return result;
}

void GuiTest::Key(std::uint32_t key, std::vector<std::uint32_t> modifiers) {
    Input([=, this] {
        for (std::uint32_t m : modifiers)
            program.Window().InjectKeyDown(m);
        program.Key(key);
    });
    if (modifiers.empty()) return;
    Then([=, this] {
        for (std::uint32_t m : modifiers)
            program.Window().InjectKeyUp(m);
    });
}

Journal Only(const Journal& journal, const std::vector<std::string>& prefixes) {
    Journal kept;
    // The break keeps an entry once even when several prefixes match; an empty prefix matches
    // every entry.
    for (const std::string& entry : journal)
        for (const std::string& prefix : prefixes)
            if (entry.compare(0, prefix.size(), prefix) == 0) {
                kept.push_back(entry);
                break;
            }
    return kept;
}

}  // namespace test
