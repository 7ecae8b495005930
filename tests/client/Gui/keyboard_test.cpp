// Someone with only a keyboard: Tab and Shift+Tab reach every control of a window, Enter and
// Space press buttons and tick boxes, arrows switch tabs and walk a menu, Escape closes it.
#include <gtest/gtest.h>

#include "client/Gui/Button.h"
#include "client/Gui/CheckBox.h"
#include "client/Gui/Edit.h"
#include "client/Gui/ListComboBox.h"
#include "client/Gui/Menu.h"
#include "client/Gui/RadioButton.h"
#include "client/Gui/StringList.h"
#include "client/Gui/TabControl.h"
#include "client/Gui/TextComboBox.h"
#include "client/Gui/TrackBar.h"
#include "client/Gui/Window.h"
#include "platform/WindowSystem.h"
#include "tests/client/Gui/GuiProgram.h"

namespace {

using math::RECTF;
using namespace platform;

TEST(Keyboard, EveryControlOfAWindowWithKeysAlone) {
    test::GuiProgram program;
    gui::Window window(RECTF(50, 50, 450, 350), "Klawiatura");
    auto* ok = new gui::Button(&window, "OK", true);
    auto* box = new gui::CheckBox(&window, "Pole");
    auto* first = new gui::RadioButton(&window, "Jeden", 5, false);
    auto* second = new gui::RadioButton(&window, "Dwa", 5, false);
    auto* tabs = new gui::TabControl(&window);
    tabs->AddTab("A");
    tabs->AddTab("B");
    auto* opener = new gui::Button(&window, "Menu", true);
    float y = 0;
    // Each control gets a row 200 wide and 20 high, 30 apart: OK at y 0, the check box at 30, the
    // radios at 60 and 90, the tabs at 120 and the menu button at 150. The Tab steps below expect
    // focus to move in this same order.
    for (gui::Control* c : std::vector<gui::Control*>{ok, box, first, second, tabs, opener})
        c->SetRect(RECTF(0, y, 200, y + 20)), y += 30;
    gui::Menu menu;
    menu.AddItem("Jedno", "", 1);
    // The checks below expect Down, Down, Enter to give command 2. The first Down lands on "Jedno"
    // and the second must pass over the separator to reach "Drugie".
    menu.AddSeparator();
    menu.AddItem("Drugie", "", 2);
    int okClicks = 0;
    std::vector<unsigned> commands;
    ok->OnClick.Bind([&](gui::AbstractButton*) { ++okClicks; });
    // The menu pops up away from the window. The later checks expect it to take the focus and to
    // hand it back to this button when it closes.
    opener->OnClick.Bind([&](gui::AbstractButton*) { menu.Popup({300, 300}); });
    menu.OnCommand.Bind([&](gui::Menu*, unsigned id) { commands.push_back(id); });

    auto& w = program.Window();
    std::vector<test::NullProgram::Step> steps;
    // Each key's effect is seen two frames later (the events are delivered after a frame).
    auto key = [&](std::uint32_t k) {
        // `k` is copied because the step runs long after `key` returns. `program` and the test's
        // locals are captured by reference, and they live until RunGui returns.
        steps.push_back([&, k] { program.Key(k); });
        // An empty step spends the second frame, so a check pushed next runs after the key's
        // events have arrived.
        steps.push_back([] {});
    };
    auto check = [&](std::function<void()> f) { steps.push_back(std::move(f)); };
    check([&] { ok->Focus(); });  // the program focuses the first control when the window opens
    // Enter on the focused default button clicks it without moving the focus.
    key(VK_RETURN);
    check([&] { EXPECT_EQ(okClicks, 1); });
    key(VK_TAB);
    key(VK_SPACE);
    check([&] { EXPECT_EQ(box->Checked, gui::AbstractCheckBox::kChecked); });
    // Tab to the first radio and tick it, then Tab to the second and tick that. Both share group
    // 5, so ticking the second must clear the first.
    key(VK_TAB);
    key(VK_SPACE);
    key(VK_TAB);
    key(VK_SPACE);
    check([&] { EXPECT_TRUE(second->IsChecked() && !first->IsChecked()); });
    key(VK_TAB);
    // The test expects the first Right to leave tab 0 selected and only the second Right to reach
    // tab 1.
    key(VK_RIGHT);
    check([&] { EXPECT_EQ(tabs->GetSelectedIndex(), 0u); });
    key(VK_RIGHT);
    check([&] { EXPECT_EQ(tabs->GetSelectedIndex(), 1u); });
    key(VK_TAB);
    // Enter on the menu button runs its OnClick, which pops the menu up.
    key(VK_RETURN);
    check([&] {
        EXPECT_TRUE(menu.IsVisible());
        EXPECT_EQ(program.Gui().GetFocus(), &menu);
    });
    key(VK_DOWN);
    key(VK_DOWN);
    key(VK_RETURN);
    check([&] {
        EXPECT_EQ(commands, (std::vector<unsigned>{2}));
        EXPECT_FALSE(menu.IsVisible());
        EXPECT_EQ(program.Gui().GetFocus(), opener) << "the focus comes back";
    });
    // Space presses the button as Enter did and pops the menu up again.
    key(VK_SPACE);
    check([&] { EXPECT_TRUE(menu.IsVisible()); });
    key(VK_ESCAPE);
    check([&] {
        EXPECT_FALSE(menu.IsVisible());
        EXPECT_EQ(program.Gui().GetFocus(), opener);
        // Shift is injected straight into the window so it stays down across the next two Tab
        // steps, turning them into Shift+Tab. Focus walks back from the menu button to the tabs
        // and then to the second radio, until the key-up at the end of the later check.
        w.InjectKeyDown(VK_SHIFT);
    });
    key(VK_TAB);
    check([&] { EXPECT_EQ(program.Gui().GetFocus(), tabs); });
    key(VK_TAB);
    check([&] {
        EXPECT_EQ(program.Gui().GetFocus(), second);
        w.InjectKeyUp(VK_SHIFT);
    });
    // Three forward Tabs from the second radio go to the tabs, the menu button and then wrap to
    // OK.
    key(VK_TAB);
    key(VK_TAB);
    key(VK_TAB);
    check([&] { EXPECT_EQ(program.Gui().GetFocus(), ok) << "Tab wraps inside the window"; });
    // The expectations run only when their step's frame comes. Nothing after this line sees their
    // state.
    program.RunGui(steps);
}

// The same for the input controls: type, slide, pick from a list and from both kinds of
// drop-down, moving on with Tab.
TEST(Keyboard, InputControlsWithKeysAlone) {
    test::GuiProgram program;
    gui::Window window(RECTF(50, 50, 450, 450), "Klawiatura");
    auto* edit = new gui::Edit(&window, false);
    auto* track = new gui::TrackBar(&window, false);
    track->SetRange(0, 10, 1);
    auto* list = new gui::StringList(&window);
    list->GetStrings().Items = {"a", "b", "c"};
    // A parentless list the combo box shows as its drop-down. It lives on the stack for the whole
    // test.
    gui::StringList choices(nullptr);
    choices.SetRect(RECTF(0, 0, 150, 100));
    choices.GetStrings().Items = {"jeden", "dwa"};
    auto* box = new gui::ListComboBox(&window, &choices);
    gui::StringList suggestions(nullptr);
    suggestions.SetRect(RECTF(0, 0, 150, 100));
    suggestions.GetStrings().Items = {"Ala", "Ola"};
    auto* text = new gui::TextComboBox(&window, &suggestions);
    float y = 0;
    // Rows 70 apart: the list is 60 high, the other controls 24.
    for (gui::Control* c : std::vector<gui::Control*>{edit, track, list, box, text})
        c->SetRect(RECTF(0, y, 200, y + (c == list ? 60 : 24))), y += 70;

    auto& w = program.Window();
    std::vector<test::NullProgram::Step> steps;
    auto key = [&](std::uint32_t k) {
        steps.push_back([&, k] { program.Key(k); });
        steps.push_back([] {});
    };
    auto check = [&](std::function<void()> f) { steps.push_back(std::move(f)); };
    check([&] { edit->Focus(); });
    // The text goes straight to the focused edit as typed characters, with no key presses.
    check([&] { w.InjectText("kot"); });
    key(VK_TAB);
    // The track bar runs 0..10 in steps of 1, so two Right presses should leave the value at 2, as
    // checked at the end.
    key(VK_RIGHT);
    key(VK_RIGHT);
    key(VK_TAB);
    // Two Down presses on the list are expected to leave row 1 selected.
    key(VK_DOWN);
    key(VK_DOWN);
    key(VK_TAB);
    key(VK_DOWN);  // opens the drop-down
    // With the drop-down open, two more Down presses and Enter are expected to pick row 1 of
    // `choices`, hide it and give the focus back to the box.
    key(VK_DOWN);
    key(VK_DOWN);
    key(VK_RETURN);
    check([&] {
        EXPECT_EQ(program.Gui().GetFocus(), box) << "the focus comes back to the box";
        EXPECT_FALSE(choices.IsRealVisible());
    });
    key(VK_TAB);
    key(VK_DOWN);  // from the text box: its suggestions, the first highlighted
    // The second Down moves the highlight from "Ala" to "Ola". Enter copies it into the combo
    // box's own edit, which keeps the focus.
    key(VK_DOWN);
    key(VK_RETURN);
    check([&] {
        EXPECT_EQ(edit->GetText(), "kot");
        EXPECT_EQ(track->GetValue(), 2);
        EXPECT_EQ(list->GetStrings().GetSelected(), 1u);
        EXPECT_EQ(choices.GetStrings().GetSelected(), 1u);
        EXPECT_EQ(text->GetEdit()->GetText(), "Ola");
        EXPECT_EQ(program.Gui().GetFocus(), text->GetEdit());
    });
    // From the text combo box's edit, the next Tab wraps to the first control.
    key(VK_TAB);
    check([&] { EXPECT_EQ(program.Gui().GetFocus(), edit) << "Tab wraps inside the window"; });
    program.RunGui(steps);
}

}  // namespace
