// The demo with a controller alone: Start opens the main menu, the menu is walked and chosen
// from with the D-pad and A, the new window has the focus, Back toggles the statistics, and
// every control of every window can be reached with directions.
#include <gtest/gtest.h>

#include <set>

#include "client/Gui/CompositeControl.h"
#include "client/Gui/Manager.h"
#include "client/Gui/Menu.h"
#include "demo/Application.h"
#include "demo/FontPlayWindow.h"
#include "platform/WindowSystem.h"
#include "tests/demo/DemoApplication.h"
#include "tests/support/NullProgram.h"

namespace {

using namespace platform;

class ControllerDemoTest : public ::testing::Test {
protected:
    void Then(test::NullProgram::Step step) { demo.Then(std::move(step)); }
    void Pad(std::uint32_t button) { demo.Pad(button); }
    static gui::Control* TopOf(gui::Control* c) {
        while (c && c->GetParent())
            c = c->GetParent();
        return c;
    }

    test::NullProgram program;
    test::DemoApplication demo{program};
    Application* application = &demo.App();
};

TEST_F(ControllerDemoTest, StartOpensTheMenuAndAChoosesAWindowThatGetsTheFocus) {
    gui::Manager& gui = gui::Manager::Get();
    Pad(PAD_BUTTON_START);
    Then([&] {
        auto* menu = dynamic_cast<gui::Menu*>(gui.GetFocus());
        ASSERT_NE(menu, nullptr) << "the main menu has the focus";
        EXPECT_TRUE(menu->IsVisible());
    });
    for (int i = 0; i < 4; ++i)  // the first press lands on "Statystyki", then three down
        Pad(PAD_BUTTON_DPAD_DOWN);
    Pad(PAD_BUTTON_A);  // "Zabawa czcionką"
    Then([&] {
        gui::Window* window = application->GetWindow(kFontPlay);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(TopOf(gui.GetFocus()), window) << "the new window has the focus";
    });
    Pad(PAD_BUTTON_START);
    Pad(PAD_BUTTON_B);
    Then([&] {
        EXPECT_EQ(dynamic_cast<gui::Menu*>(gui.GetFocus()), nullptr) << "B closed the menu";
        EXPECT_NE(application->GetWindow(kStats), nullptr);
    });
    Pad(PAD_BUTTON_BACK);
    Then([&] { EXPECT_EQ(application->GetWindow(kStats), nullptr) << "Back closes the stats"; });
    Pad(PAD_BUTTON_BACK);
    Then([&] { EXPECT_NE(application->GetWindow(kStats), nullptr) << "and opens them again"; });
    demo.Run();
}

// From a window's first tab stop, the four directions reach every tab stop of the window.
TEST_F(ControllerDemoTest, DirectionsReachEveryControlOfEveryWindow) {
    const std::pair<MenuCommand, int> kinds[] = {{kLogin, 1},    {kSettings, 2}, {kFontPlay, 3},
                                                 {kDragDrop, 4}, {kPuzzle, 5},   {kBrowser, 6},
                                                 {kAbout, 7}};
    for (auto [kind, item] : kinds) {
        demo.ChooseFromMenu(item);
        Then([this, kind] {
            gui::Window* window = application->GetWindow(kind);
            ASSERT_NE(window, nullptr) << kind;
            std::set<gui::Control*> all;
            gui::Control* first = window->GetFirstTabStop();
            ASSERT_NE(first, nullptr) << "window " << kind << " has nothing to focus";
            for (gui::Control* c = first; c && all.insert(c).second;)
                c = gui::NextTabStop(c);
            std::set<gui::Control*> reached{first};
            std::vector<gui::Control*> todo{first};
            while (!todo.empty()) {
                gui::Control* c = todo.back();
                todo.pop_back();
                for (std::uint32_t arrow : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN})
                    if (gui::Control* next = gui::NearestInDirection(c, arrow))
                        if (reached.insert(next).second) todo.push_back(next);
            }
            EXPECT_EQ(reached.size(), all.size()) << "window " << kind;
        });
        demo.ChooseFromMenu(item);  // closes it again
    }
    demo.Run();
}

}  // namespace
