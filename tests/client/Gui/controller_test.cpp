// Someone with only a game controller: directions move the focus between controls by where
// they are, after the focused control had the chance to use them; A and B act as Enter and
// Escape; the shoulders go from window to window; a held direction repeats; an unplugged
// controller leaves nothing held.
#include <gtest/gtest.h>

#include <map>

#include "client/Gui/Button.h"
#include "client/Gui/CheckBox.h"
#include "client/Gui/Edit.h"
#include "client/Gui/Menu.h"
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
using test::Journal;
using test::ProbeContainer;
using test::ProbeControl;

class ControllerTest : public test::GuiTest {
protected:
    // A press and release of a controller button, seen two frames later.
    void Pad(std::uint32_t button) {
        Input([=, this] {
            program.Window().InjectPadButton(button, true);
            program.Window().InjectPadButton(button, false);
        });
    }
    std::string FocusName() const {
        gui::Control* f = gui::Manager::Get().GetFocus();
        for (auto& [name, control] : named)
            if (control == f) return name;
        return f ? "?" : "none";
    }

    Journal journal;
    std::map<std::string, gui::Control*> named;
};

std::uint32_t Dpad(std::uint32_t arrow) {
    switch (arrow) {
        case VK_LEFT:
            return PAD_BUTTON_DPAD_LEFT;
        case VK_RIGHT:
            return PAD_BUTTON_DPAD_RIGHT;
        case VK_UP:
            return PAD_BUTTON_DPAD_UP;
        default:
            return PAD_BUTTON_DPAD_DOWN;
    }
}

// A 3 x 3 grid of 100 x 30 cells, 10 apart: r0c1 is a hole, r1c2 disabled, r2c0 hidden, and
// r1c0 and r1c1 sit in a nested container. The grid's window is in front of another window
// whose control lies right beside it on the screen.
TEST_F(ControllerTest, DirectionsMoveToTheNearestTabStopThatWayInsideTheWindow) {
    auto* window = new ProbeContainer(nullptr, RECTF(0, 0, 400, 200), false, "window", journal);
    auto cell = [&](gui::CompositeControl* parent, int row, int col, float dx, float dy) {
        std::string name = "r" + std::to_string(row) + "c" + std::to_string(col);
        float x = 110.0f * static_cast<float>(col) - dx, y = 40.0f * static_cast<float>(row) - dy;
        auto* c = new ProbeControl(parent, RECTF(x, y, x + 100, y + 30), true, name, journal);
        named[name] = c;
        return c;
    };
    cell(window, 0, 0, 0, 0);
    cell(window, 0, 2, 0, 0);
    auto* nested = new ProbeContainer(window, RECTF(0, 40, 210, 70), false, "nested", journal);
    cell(nested, 1, 0, 0, 40);
    cell(nested, 1, 1, 0, 40);
    cell(window, 1, 2, 0, 0)->SetEnabled(false);
    cell(window, 2, 0, 0, 0)->SetVisible(false);
    cell(window, 2, 1, 0, 0);
    cell(window, 2, 2, 0, 0);
    auto* other = new ProbeContainer(nullptr, RECTF(400, 0, 600, 200), false, "other", journal);
    named["beside"] = new ProbeControl(other, RECTF(0, 0, 100, 30), true, "beside", journal);
    gui::Manager::Get().BringToFront(window);

    struct Case {
        const char* from;
        std::uint32_t arrow;
        const char* to;
    };
    const Case cases[] = {
        {"r0c0", VK_RIGHT, "r0c2"},  // over the hole, in line rather than the nearer r1c1
        {"r0c0", VK_DOWN, "r1c0"},   // into the nested container
        {"r1c0", VK_DOWN, "r2c1"},   // r2c0 is hidden: the nearest below
        {"r1c1", VK_RIGHT, "r0c2"},  // r1c2 is disabled; r0c2 and r2c2 tie: tab order
        {"r2c2", VK_UP, "r0c2"},     // past the disabled one
        {"r2c1", VK_LEFT, "r1c0"},   // out of the hidden one's row
        {"r0c2", VK_RIGHT, "r0c2"},  // the window's edge: the other window is not reached
        {"r0c0", VK_UP, "r0c0"},     // nothing that way: stays put
    };
    for (const Case& c : cases) {
        Then([&, c] {
            named[c.from]->Focus();
            journal.clear();
        });
        Pad(Dpad(c.arrow));
        Then([&, c] {
            EXPECT_EQ(FocusName(), c.to) << c.from << " " << c.arrow;
            // The focused control heard the direction as its arrow key first.
            EXPECT_EQ(test::Only(journal, {std::string(c.from) + " OnKeyDown"}),
                      Journal{std::string(c.from) + " OnKeyDown " + std::to_string(c.arrow)});
        });
    }
    // Arrow keys that the control leaves move the same way; one that moves nothing still
    // reaches the program.
    std::vector<std::uint32_t> unhandled;
    program.Gui().OnUnhandledKeyDown.Bind([&](std::uint32_t k) { unhandled.push_back(k); });
    Then([&] { named["r0c0"]->Focus(); });
    Key(VK_DOWN);
    Then([&] { EXPECT_EQ(FocusName(), "r1c0"); });
    Key(VK_LEFT);
    Then([&] {
        EXPECT_EQ(FocusName(), "r1c0");
        EXPECT_EQ(unhandled, std::vector<std::uint32_t>{VK_LEFT});
    });
    // A control that uses the arrow keeps the focus.
    Then([&] { static_cast<ProbeControl*>(named["r1c0"])->handleKeys = true; });
    Pad(PAD_BUTTON_DPAD_RIGHT);
    Then([&] { EXPECT_EQ(FocusName(), "r1c0"); });
    Run();
    delete other;
    delete window;
}

// With nothing focused, the first direction focuses the front window's first tab stop.
TEST_F(ControllerTest, TheFirstDirectionWithoutAFocusFocusesTheFrontWindow) {
    auto* back = new ProbeContainer(nullptr, RECTF(0, 0, 200, 200), false, "back", journal);
    named["b"] = new ProbeControl(back, RECTF(0, 0, 50, 20), true, "b", journal);
    auto* front = new ProbeContainer(nullptr, RECTF(300, 0, 500, 200), false, "front", journal);
    named["f"] = new ProbeControl(front, RECTF(0, 50, 50, 70), true, "f", journal);
    Pad(PAD_BUTTON_DPAD_UP);
    Then([&] { EXPECT_EQ(FocusName(), "f"); });
    Run();
    delete front;
    delete back;
}

// A focused list, track bar and tab control use their directions; the focus moves only in
// the directions they leave.
TEST_F(ControllerTest, ListsTrackBarsAndTabControlsUseTheirDirectionsFirst) {
    gui::Window window(RECTF(0, 0, 700, 400), "Pad");
    auto* list = new gui::StringList(&window);
    list->SetRect(RECTF(0, 0, 200, 120));
    list->GetStrings().Items = {"jeden", "dwa", "trzy"};
    list->UpdateLayout();
    auto* bar = new gui::TrackBar(&window, false);
    bar->SetRect(RECTF(0, 150, 200, 170));
    bar->SetRange(0, 10, 1);
    auto* tabs = new gui::TabControl(&window);
    tabs->SetRect(RECTF(250, 0, 550, 200));
    tabs->AddTab("a");
    tabs->AddTab("b");
    auto* right = new gui::Button(&window, "Dalej", true);
    right->SetRect(RECTF(600, 150, 680, 170));
    named = {{"list", list}, {"bar", bar}, {"tabs", tabs}, {"right", right}};

    Then([&] { list->Focus(); });
    Pad(PAD_BUTTON_DPAD_DOWN);
    Pad(PAD_BUTTON_DPAD_DOWN);
    Then([&] {
        EXPECT_EQ(FocusName(), "list");
        EXPECT_EQ(list->GetStrings().GetSelected(), 1u);
    });
    Pad(PAD_BUTTON_DPAD_RIGHT);  // a list leaves left and right
    Then([&] {
        EXPECT_EQ(FocusName(), "tabs");
        bar->Focus();
    });
    float before = 0;
    Then([&] { before = bar->GetValue(); });
    Pad(PAD_BUTTON_DPAD_RIGHT);
    Then([&] {
        EXPECT_EQ(FocusName(), "bar");
        EXPECT_GT(bar->GetValue(), before);
    });
    Pad(PAD_BUTTON_DPAD_UP);  // a horizontal bar leaves up and down
    Then([&] {
        EXPECT_EQ(FocusName(), "list");
        tabs->Focus();
    });
    Pad(PAD_BUTTON_DPAD_RIGHT);
    Pad(PAD_BUTTON_DPAD_RIGHT);
    Then([&] { EXPECT_EQ(tabs->GetSelectedIndex(), 1u); });
    Pad(PAD_BUTTON_LEFTSHOULDER);  // on a tab control the shoulders switch tabs
    Then([&] {
        EXPECT_EQ(tabs->GetSelectedIndex(), 0u);
        EXPECT_EQ(FocusName(), "tabs");
    });
    Pad(PAD_BUTTON_DPAD_DOWN);  // measured from the header: the button below and aside
    Then([&] { EXPECT_EQ(FocusName(), "right"); });
    Run();
}

// A presses buttons, ticks boxes, opens a combo box and accepts its list; B closes the list
// and a menu and does nothing else; Start and the other buttons reach the program.
TEST_F(ControllerTest, AActsAsEnterBAsEscapeAndTheRestReachTheProgram) {
    gui::Window window(RECTF(0, 0, 500, 400), "Pad");
    auto* ok = new gui::Button(&window, "OK", true);
    ok->SetRect(RECTF(0, 0, 100, 20));
    auto* box = new gui::CheckBox(&window, "Pole");
    box->SetRect(RECTF(0, 30, 100, 50));
    auto* strings = new gui::StringList(nullptr);
    strings->SetRect(RECTF(0, 0, 200, 120));
    strings->GetStrings().Items = {"jeden", "dwa", "trzy"};
    strings->UpdateLayout();
    auto* combo = new gui::TextComboBox(&window, strings);
    combo->SetRect(RECTF(0, 60, 200, 84));
    gui::Menu menu;
    menu.AddItem("Jedno", "", 1);
    int clicks = 0;
    ok->OnClick.Bind([&](gui::AbstractButton*) { ++clicks; });
    std::vector<std::uint32_t> unhandledPad;
    std::vector<std::uint32_t> unhandledKeys;
    program.Gui().OnUnhandledPadButton.Bind([&](std::uint32_t b) { unhandledPad.push_back(b); });
    program.Gui().OnUnhandledKeyDown.Bind([&](std::uint32_t k) { unhandledKeys.push_back(k); });

    Then([&] { ok->Focus(); });
    Pad(PAD_BUTTON_A);
    Then([&] {
        EXPECT_EQ(clicks, 1);
        box->Focus();
    });
    Pad(PAD_BUTTON_A);
    Then([&] {
        EXPECT_EQ(box->Checked, gui::AbstractCheckBox::kChecked);
        combo->GetEdit()->Focus();  // the combo box's part that takes the focus
    });
    Pad(PAD_BUTTON_A);
    Then([&] {
        EXPECT_TRUE(strings->IsRealVisible()) << "A opens the combo box";
        EXPECT_EQ(program.Gui().GetFocus(), strings);
    });
    Pad(PAD_BUTTON_DPAD_DOWN);
    Pad(PAD_BUTTON_A);
    Then([&] {
        EXPECT_FALSE(strings->IsRealVisible());
        EXPECT_EQ(combo->GetEdit()->GetText(), "dwa") << "A accepts the list's entry";
    });
    Pad(PAD_BUTTON_A);
    Pad(PAD_BUTTON_B);
    Then([&] {
        EXPECT_FALSE(strings->IsRealVisible()) << "B closes the list";
        EXPECT_EQ(combo->GetEdit()->GetText(), "dwa");
        menu.Popup({300, 300});
    });
    Then([] {});
    Pad(PAD_BUTTON_B);
    Then([&] {
        EXPECT_FALSE(menu.IsVisible()) << "B closes a menu";
        ok->Focus();
    });
    Pad(PAD_BUTTON_B);  // nothing to cancel: nothing happens
    Pad(PAD_BUTTON_START);
    Pad(PAD_BUTTON_BACK);
    Then([&] {
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(unhandledPad, (std::vector<std::uint32_t>{PAD_BUTTON_START, PAD_BUTTON_BACK}));
        EXPECT_TRUE(unhandledKeys.empty()) << "the controller's Escape is no key of the keyboard";
    });
    Run();
    delete strings;
}

// The shoulders go to the next and previous window that has a tab stop, bringing it to the
// front; forward and back are each other's undoing.
TEST_F(ControllerTest, ShouldersCycleThroughTheWindows) {
    std::vector<ProbeContainer*> windows;
    for (const char* name : {"a", "b", "c"}) {
        float x = 150.0f * static_cast<float>(windows.size());
        auto* w = new ProbeContainer(nullptr, RECTF(x, 0, x + 100, 100), false, name, journal);
        named[name] = new ProbeControl(w, RECTF(0, 0, 50, 20), true, name, journal);
        windows.push_back(w);
    }
    auto* empty = new ProbeContainer(nullptr, RECTF(0, 200, 100, 300), false, "empty", journal);
    std::string seen;
    auto note = [&] { Then([&] { seen += FocusName(); }); };
    Then([&] { named["c"]->Focus(); });
    for (int i = 0; i < 4; ++i) {
        Pad(PAD_BUTTON_RIGHTSHOULDER);
        note();
    }
    for (int i = 0; i < 4; ++i) {
        Pad(PAD_BUTTON_LEFTSHOULDER);
        note();
    }
    Then([&] {
        EXPECT_EQ(program.Gui().GetLayer(gui::Manager::kOrdinaryLayer).back(),
                  named[FocusName()]->GetParent())
            << "the focused window is in front";
    });
    Run();
    EXPECT_EQ(seen, "abcacbac");
    delete empty;
    for (auto* w : windows)
        delete w;
}

// A held direction repeats after a delay, as a held key does, from the D-pad or the stick
// beyond its dead zone; letting go, or unplugging the controller, stops it.
TEST_F(ControllerTest, AHeldDirectionRepeatsUntilLetGoOrUnplugged) {
    gui::Window window(RECTF(0, 0, 300, 400), "Pad");
    auto* list = new gui::StringList(&window);
    list->SetRect(RECTF(0, 0, 200, 300));
    for (int i = 0; i < 40; ++i)
        list->GetStrings().Items.push_back("pozycja " + std::to_string(i));
    list->UpdateLayout();
    auto selected = [&] { return list->GetStrings().GetSelected(); };
    auto& w = program.Window();
    // Input injected in a step is handled at the time the step's frame read; a time set in a
    // step is read by the next frame, whose events are delivered after its step.
    Then([&] {
        list->Focus();
        program.now = 1.0f;
    });
    Then([&] { w.InjectPadButton(PAD_BUTTON_DPAD_DOWN, true); });  // at 1.0
    Then([&] { program.now = 1.3f; });
    Then([&] {
        EXPECT_EQ(selected(), 0u) << "pressed once, not yet repeating";
        program.now = 1.45f;
    });
    Then([&] { program.now = 1.55f; });  // repeats at 1.4
    Then([&] { program.now = 1.65f; });  // at 1.5
    Then([] {});                         // at 1.6
    Then([&] {
        EXPECT_EQ(selected(), 3u) << "repeating every 0.1 s after 0.4 s";
        w.InjectPadButton(PAD_BUTTON_DPAD_DOWN, false);
        program.now = 3.0f;
    });
    Then([] {});
    Then([&] {
        EXPECT_EQ(selected(), 3u) << "let go: no more";
        w.InjectPadAxis(PAD_AXIS_LEFTY, 8000);  // inside the dead zone
        program.now = 4.0f;
    });
    Then([] {});
    Then([&] {
        EXPECT_EQ(selected(), 3u) << "the dead zone moves nothing";
        w.InjectPadAxis(PAD_AXIS_LEFTY, 30000);  // at 4.0
        w.InjectPadAxis(PAD_AXIS_LEFTX, 3000);   // a wobble aside is no new press
    });
    Then([] {});
    Then([&] {
        EXPECT_EQ(selected(), 4u);
        program.now = 4.45f;
    });
    Then([] {});  // repeats at 4.4
    Then([&] {
        EXPECT_EQ(selected(), 5u) << "the stick repeats too";
        w.InjectPadButton(PAD_BUTTON_X, true);
        w.InjectPadRemoved();  // unplugged mid-use
        program.now = 10.0f;
    });
    Then([] {});
    Then([] {});
    Then([&] {
        EXPECT_EQ(selected(), 5u) << "nothing stays held";
        EXPECT_EQ(program.Gui().GetHeldDirection(), 0u);
    });
    Run();
}

// The controller's look: it stays until the mouse moves.
TEST_F(ControllerTest, TheMouseMovingEndsTheControllerLook) {
    gui::Window window(RECTF(0, 0, 300, 300), "Pad");
    auto* ok = new gui::Button(&window, "OK", true);
    ok->SetRect(RECTF(0, 0, 100, 20));
    Then([&] { EXPECT_FALSE(program.Gui().IsControllerLook()); });
    Pad(PAD_BUTTON_DPAD_DOWN);
    Then([&] {
        EXPECT_TRUE(program.Gui().IsControllerLook());
        EXPECT_EQ(program.Gui().GetFocus(), ok);
    });
    Input([&] { program.Move(200, 200); });
    Then([&] { EXPECT_FALSE(program.Gui().IsControllerLook()); });
    Run();
}

}  // namespace
