#include "tests/client/Gui/GuiProgram.h"

#include <gtest/gtest.h>

#include "client/Gfx2D/Canvas.h"

namespace test {

using platform::null::ButtonAction;

GuiProgram::GuiProgram() {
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
        frames.push_back([step = std::move(step), &done] {
            step();
            gui::Manager::Get().Draw();
            gui::Manager::Get().ProcessEvents();
            ++done;
        });
    }
    int result = Run(std::move(frames));
    // An error in a frame ends the program early: the checks of the later steps never ran.
    EXPECT_EQ(ReportCount(), 0) << ErrorLog();
    EXPECT_EQ(done, given) << "the program ended before its last step";
    return result;
}

void GuiProgram::Move(float x, float y) {
    Window().InjectMouseMove(static_cast<int>(x), static_cast<int>(y));
}

void GuiProgram::Press(float x, float y, platform::null::MouseButton button) {
    Move(x, y);
    Window().InjectMouseButton(button, ButtonAction::kDown, static_cast<int>(x),
                               static_cast<int>(y));
}

void GuiProgram::Release(float x, float y, platform::null::MouseButton button) {
    Move(x, y);
    Window().InjectMouseButton(button, ButtonAction::kUp, static_cast<int>(x), static_cast<int>(y));
}

void GuiProgram::Click(float x, float y, platform::null::MouseButton button) {
    Press(x, y, button);
    Release(x, y, button);
}

void GuiProgram::Key(std::uint32_t virtualKey) {
    Window().InjectKeyDown(virtualKey);
    Window().InjectKeyUp(virtualKey);
}

Journal Only(const Journal& journal, const std::vector<std::string>& prefixes) {
    Journal kept;
    for (const std::string& entry : journal)
        for (const std::string& prefix : prefixes)
            if (entry.compare(0, prefix.size(), prefix) == 0) {
                kept.push_back(entry);
                break;
            }
    return kept;
}

}  // namespace test
