// Windows, buttons, check boxes, radio buttons, tab controls and menus through the real input
// path: the behaviours that decide whether a click counts and where a window ends up.
#include <gtest/gtest.h>

#include <algorithm>

#include "client/Gui/Button.h"
#include "client/Gui/CheckBox.h"
#include "client/Gui/Label.h"
#include "client/Gui/Menu.h"
#include "client/Gui/RadioButton.h"
#include "client/Gui/TabControl.h"
#include "client/Gui/Window.h"
#include "platform/WindowSystem.h"
#include "tests/client/Gui/GuiProgram.h"

namespace {

using math::RECTF;
using platform::null::MouseButton;

// Each test drives its controls through the fixture's program; the steps given to RunGui run one
// per frame, and the empty steps give injected input a frame to be delivered before the next step
// checks what it did.
class Controls : public ::testing::Test {
protected:
    // The program's screen is 800 x 600, and a gui::Window's client area starts 5 to the right of
    // and 23 below its corner; the screen points in the button and tab control tests are worked
    // out from that.
    test::GuiProgram program;
    std::vector<std::string> events;
    void Note(const std::string& e) { events.push_back(e); }
};

TEST_F(Controls, WindowClosesOnlyWhenReleasedInsideTheCloseBox) {
    gui::Window window(RECTF(100, 100, 400, 300), "Okno");
    int closes = 0;
    window.OnClose.Bind([&](gui::Window*) { ++closes; });
    // The close box is (w - 20, 4, w - 4, 20) window-local: (380, 104, 396, 120) on the screen.
    program.RunGui({
        [&] { program.Press(385, 110); },
        [] {},
        [&] {
            // One empty frame after the press, the window holds the press as a close-box drag, so
            // releasing at (300, 200), far outside (380, 104, 396, 120), has to cancel it rather
            // than close.
            EXPECT_EQ(window.GetDragMode(), gui::Window::kCloseButton);
            program.Release(300, 200);
        },
        [&] {
            EXPECT_EQ(closes, 0) << "released outside";
            program.Click(390, 115);
        },
        [] {},
    });
    // Only the second attempt counts, because its press and release both land inside the close box
    // at (390, 115).
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(window.GetRect(), RECTF(100, 100, 400, 300)) << "the close box does not move it";
}

TEST_F(Controls, TitleBarWinsOverTheLeftBorderAndZonesGiveTheirCursors) {
    gui::Window window(RECTF(0, 0, 200, 100), "");
    int cursor = -1;
    // (4, 10) and (3, 30) are about equally close to the left edge; the upper point falls in the
    // title bar and gets the move zone, the lower one gets the left border and a horizontal resize
    // cursor.
    EXPECT_EQ(window.ZoneAt({4, 10}, &cursor), gui::Window::kMove);
    EXPECT_EQ(cursor, gui::SizeAll);
    EXPECT_EQ(window.ZoneAt({3, 30}, &cursor), gui::Window::kLeft);
    EXPECT_EQ(cursor, gui::SizeWE);
    EXPECT_EQ(window.ZoneAt({2, 2}, &cursor), gui::Window::kTopLeft);
    // (199, 90) is one pixel inside the right edge of the 200 x 100 window, low enough to be in
    // the bottom-right corner zone.
    EXPECT_EQ(window.ZoneAt({199, 90}, &cursor), gui::Window::kBottomRight);
    EXPECT_EQ(cursor, gui::SizeNWSE);
    EXPECT_EQ(window.ZoneAt({196, 4}), gui::Window::kCloseButton) << "before the title bar";
    // ZoneAt also works without a cursor pointer, as the close-box check shows; the middle of the
    // client area is idle and gets the arrow.
    EXPECT_EQ(window.ZoneAt({100, 50}, &cursor), gui::Window::kIdle);
    EXPECT_EQ(cursor, gui::Arrow);
}

TEST_F(Controls, MovingByTheTitleBar) {
    gui::Window window(RECTF(100, 100, 300, 200), "");
    std::vector<std::string> log;
    window.OnMoveBegin.Bind([&](gui::Window*) { log.push_back("begin"); });
    window.OnMoveEnd.Bind([&](gui::Window*) { log.push_back("end"); });
    program.RunGui({[&] { program.Press(150, 110); }, [&] { program.Move(170, 140); },
                    [&] { program.Release(170, 140); }, [] {}});
    // The drag from (150, 110) to (170, 140) is (20, 30), so the window goes from (100, 100) to
    // (120, 130) at the same 200 x 100 size, and OnMoveBegin and OnMoveEnd fire once each.
    EXPECT_EQ(window.GetRect(), RECTF(120, 130, 320, 230));
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "end"}));
}

// However far the mouse goes, the title bar keeps its whole height and a grip of its length on
// the screen (800 x 600 here), when moved and when resized by its top.
TEST_F(Controls, TitleBarStaysWithinReach) {
    struct Case {
        math::VEC2 press, far;
    };
    // The last case presses at y = 101, on the top border rather than the title bar, so it resizes
    // by the top instead of moving.
    const std::vector<Case> cases = {
        {{150, 110}, {-3000, 110}}, {{150, 110}, {3000, 110}},    {{150, 110}, {150, -3000}},
        {{150, 110}, {150, 3000}},  {{150, 110}, {-3000, -3000}}, {{200, 101}, {200, -3000}},
    };
    for (const Case& c : cases) {
        gui::Window window(RECTF(100, 100, 400, 300), "");
        program.RunGui({
            [&] { program.Press(c.press.x, c.press.y); },
            [&] { program.Move(c.far.x, c.far.y); },
            [&] { program.Release(c.far.x, c.far.y); },
            [] {},
        });
        const RECTF& r = window.GetRect();
        // shown is the length of title bar, inset 4 from each side, that overlaps the 800-wide
        // screen; even for a window pushed towards x = -3000 it must leave at least kGrip to grab.
        float shown = std::min(r.right - 4, 800.0f) - std::max(r.left + 4, 0.0f);
        EXPECT_GE(shown, gui::Window::kGrip) << c.far.x << "," << c.far.y;
        EXPECT_GE(r.top, 0) << c.far.x << "," << c.far.y;
        // The window's top must stay between 0 and 600 - kTitleHeight - 4, so the whole title bar
        // stays on the screen.
        EXPECT_LE(r.top + gui::Window::kTitleHeight + 4, 600) << c.far.x << "," << c.far.y;
        EXPECT_GE(r.Width(), 300) << "the window is moved or grows, never shrinks here";
    }
}

// Resizing by each border and corner stops at 128 x 64 and resumes from the same press point.
TEST_F(Controls, ResizingStopsAtTheMinimumAndResumesFromThePressPoint) {
    // For the left border the width stops at 128, so left is 400 - 128 = 272; moving back to x =
    // 150 then puts the left edge at 150, because the edge follows the mouse from the original
    // press point.
    struct Case {
        math::VEC2 press, far, back;
        RECTF stopped, resumed;
    };
    // The window starts at (100, 100, 400, 300): 300 x 200.
    const std::vector<Case> cases = {
        {{100, 200}, {500, 200}, {150, 200}, {272, 100, 400, 300}, {150, 100, 400, 300}},  // left
        {{399, 200}, {0, 200}, {450, 200}, {100, 100, 228, 300}, {100, 100, 450, 300}},    // right
        {{200, 101}, {200, 500}, {200, 150}, {100, 236, 400, 300}, {100, 150, 400, 300}},  // top
        {{200, 299}, {200, 0}, {200, 350}, {100, 100, 400, 164}, {100, 100, 400, 350}},    // bottom
        {{101, 101}, {500, 500}, {150, 150}, {272, 236, 400, 300}, {150, 150, 400, 300}},  // corner
        {{399, 299}, {0, 0}, {420, 330}, {100, 100, 228, 164}, {100, 100, 420, 330}},      // corner
    };
    for (const Case& c : cases) {
        gui::Window window(RECTF(100, 100, 400, 300), "");
        RECTF stopped;
        // Moving in small steps shrinks up to the minimum; the big step past it is skipped.
        program.RunGui({
            [&] { program.Press(c.press.x, c.press.y); },
            [&] {
                // The path from press to far is cut into 400 equal moves, each delivered apart;
                // for the left border that is (500 - 100) / 400 = 1 pixel per move.
                math::VEC2 step = (c.far - c.press) * (1.0f / 400);
                for (int i = 1; i <= 400; ++i)
                    program.MoveApart(c.press.x + step.x * i, c.press.y + step.y * i);
            },
            [] {},  // the moves reach the window at the end of this frame
            [&] { stopped = window.GetRect(); },
            [&] { program.Move(c.back.x, c.back.y); },
            [&] { program.Release(c.back.x, c.back.y); },
            [] {},
        });
        // Sizes are checked to within a pixel, while kMinWidth and kMinHeight are hard floors.
        EXPECT_NEAR(stopped.Width(), c.stopped.Width(), 1.0f) << c.press.x << "," << c.press.y;
        EXPECT_NEAR(stopped.Height(), c.stopped.Height(), 1.0f) << c.press.x << "," << c.press.y;
        EXPECT_GE(stopped.Width(), gui::Window::kMinWidth);
        EXPECT_GE(stopped.Height(), gui::Window::kMinHeight);
        // After moving back, each dragged edge sits at the mouse: for the right border, back x =
        // 450 gives right = 450.
        EXPECT_NEAR(window.GetRect().left, c.resumed.left, 1.0f) << c.press.x << "," << c.press.y;
        EXPECT_NEAR(window.GetRect().top, c.resumed.top, 1.0f);
        EXPECT_NEAR(window.GetRect().right, c.resumed.right, 1.0f) << c.press.x << "," << c.press.y;
        EXPECT_NEAR(window.GetRect().bottom, c.resumed.bottom, 1.0f);
    }
}

TEST_F(Controls, ButtonClicksOnlyWhenReleasedOverIt) {
    gui::Window window(RECTF(0, 0, 300, 200), "");
    auto* button = new gui::Button(&window, "OK", true);
    button->SetRect(RECTF(10, 10, 90, 40));  // (15, 33)-(95, 63) on the screen
    int clicks = 0;
    button->OnClick.Bind([&](gui::AbstractButton*) { ++clicks; });
    program.RunGui({
        [&] { program.Press(50, 50); },
        [] {},
        [&] {
            // One frame after the press at (50, 50), inside the button's screen rectangle, the
            // button shows pressed.
            EXPECT_TRUE(button->IsPressed());
            program.Move(200, 150);
        },
        [&] { program.Release(200, 150); },
        [] {},
        [&] {
            // A release outside, after leaving the button, neither clicks nor leaves the button
            // pressed.
            EXPECT_EQ(clicks, 0) << "released outside";
            EXPECT_FALSE(button->IsPressed());
            program.Press(50, 50);
        },
        [&] { program.Move(200, 150); },
        [&] { program.Move(60, 55); },  // back in before the release
        [&] { program.Release(60, 55); },
        [] {},
        [&] {
            // Leaving and coming back before the release still clicks, because the release lands
            // on the button.
            EXPECT_EQ(clicks, 1);
            program.Click(50, 50);  // press and release within one frame
        },
        [] {},
        [&] {
            EXPECT_EQ(clicks, 2);
            // The press captured the mouse for the button; once it is released, no drag may remain
            // in the GUI.
            EXPECT_FALSE(program.Gui().IsDragging()) << "no capture outlives the button";
            program.Click(250, 150);  // the window's own client area, not the button
        },
        [] {},
    });
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(button->IsPressed());
}

TEST_F(Controls, EnterClicksOnKeyDownSpaceOnKeyUp) {
    gui::Window window(RECTF(0, 0, 300, 200), "");
    // Neither button gets a rectangle: this test works only through the focus and the keys.
    auto* a = new gui::Button(&window, "A", true);
    auto* b = new gui::Button(&window, "B", true);
    std::vector<std::string> clicks;
    a->OnClick.Bind([&](gui::AbstractButton*) { clicks.push_back("A"); });
    b->OnClick.Bind([&](gui::AbstractButton*) { clicks.push_back("B"); });
    auto& w = program.Window();
    program.RunGui({
        [&] {
            a->Focus();
            w.InjectKeyDown(platform::VK_RETURN);
        },
        [] {},
        [&] {
            EXPECT_EQ(clicks.size(), 1u) << "on key down";
            // Enter's key up adds no click, and the count stays at one until Space comes up.
            w.InjectKeyUp(platform::VK_RETURN);
            w.InjectKeyDown(platform::VK_SPACE);
        },
        [] {},
        [&] {
            EXPECT_EQ(clicks.size(), 1u) << "not yet: Space clicks on release";
            w.InjectKeyUp(platform::VK_SPACE);
        },
        [] {},
        [&] {
            EXPECT_EQ(clicks.size(), 2u);
            w.InjectKeyDown(platform::VK_SPACE);
            program.Key(platform::VK_TAB);
        },
        [] {},
        [&] {
            EXPECT_EQ(program.Gui().GetFocus(), b);
            // Space went down on a and comes up while b has the focus, so neither button clicks
            // and only the two clicks on a remain.
            w.InjectKeyUp(platform::VK_SPACE);
        },
        [] {},
    });
    EXPECT_EQ(clicks, (std::vector<std::string>{"A", "A"})) << "Space then Tab clicks nothing";
}

TEST_F(Controls, CheckBoxGoesFromIndeterminateToChecked) {
    gui::Window window(RECTF(0, 0, 300, 200), "");
    auto* box = new gui::CheckBox(&window, "Zapamiętaj");
    box->Checked = gui::AbstractCheckBox::kIndeterminate;
    std::vector<int> states;
    box->OnClick.Bind([&](gui::AbstractButton*) { states.push_back(box->Checked); });
    // From indeterminate, the first click checks the box and later clicks toggle it; OnClick
    // already sees the new state, giving 1, 0, 1.
    box->Click();
    box->Click();
    box->Click();
    EXPECT_EQ(states, (std::vector<int>{1, 0, 1}));
}

// Group ids are shared across the two windows: a and b both use 7 although their parents differ,
// and other uses 8.
TEST_F(Controls, RadioGroupsSpanParents) {
    gui::Window one(RECTF(0, 0, 100, 100), ""), two(RECTF(200, 0, 300, 100), "");
    auto* a = new gui::RadioButton(&one, "a", 7, true);
    auto* b = new gui::RadioButton(&two, "b", 7, false);
    auto* other = new gui::RadioButton(&two, "other", 8, true);
    std::vector<std::string> log;
    for (auto* r : {a, b, other}) {
        r->OnCheckedChange.Bind([&, r](gui::AbstractRadioButton*) {
            log.push_back(static_cast<gui::RadioButton*>(r)->Text + (r->IsChecked() ? "+" : "-"));
        });
        r->OnClick.Bind([&, r](gui::AbstractButton*) {
            log.push_back(static_cast<gui::RadioButton*>(r)->Text + " click");
        });
    }
    // Clicking b first unchecks a, then checks b, and only then fires b's OnClick, which is the
    // order the log shows.
    b->Click();
    EXPECT_EQ(log, (std::vector<std::string>{"a-", "b+", "b click"}));
    log.clear();
    b->Click();  // already checked: only OnClick
    EXPECT_EQ(log, (std::vector<std::string>{"b click"}));
    log.clear();
    // A button created checked in group 7 unchecks b at once, though it sits in the other window;
    // a was already unchecked, so only b reports.
    auto* c = new gui::RadioButton(&one, "c", 7, true);  // created checked
    EXPECT_EQ(log, (std::vector<std::string>{"b-"}));
    EXPECT_TRUE(other->IsChecked()) << "another group";
    delete c;
    EXPECT_FALSE(a->IsChecked() || b->IsChecked()) << "leaving checks no other";
}

TEST_F(Controls, TabControlKeysAndClicks) {
    gui::Window window(RECTF(0, 0, 400, 300), "");
    auto* tabs = new gui::TabControl(&window);
    tabs->SetRect(RECTF(0, 0, 300, 200));  // (5, 23) on the screen
    gui::TabControl::Tab* pages[3] = {tabs->AddTab("a"), tabs->AddTab("b"), tabs->AddTab("c")};
    int changes = 0;
    tabs->OnSelectionChange.Bind([&](gui::TabControl*) { ++changes; });
    std::vector<unsigned> selected;
    auto note = [&] { selected.push_back(tabs->GetSelectedIndex()); };
    program.RunGui({
        [&] {
            tabs->Focus();
            program.Key(platform::VK_RIGHT);
        },
        [] {},
        [&] {
            note();  // none selected: Right selects the first
            tabs->SelectTab(gui::kNone);
            program.Key(platform::VK_LEFT);
        },
        [] {},
        [&] {
            note();  // none selected: Left selects the last
            tabs->SelectTab(0);
            program.Key(platform::VK_LEFT);
        },
        [] {},
        [&] {
            note();  // at the first: nothing
            EXPECT_TRUE(pages[0]->IsVisible());
            EXPECT_FALSE(pages[1]->IsVisible() || pages[2]->IsVisible());
            // Headers are 8 wide without a font: 'b' spans x 8..16 of the tab control.
            program.Click(5 + 12, 23 + 10);
        },
        [] {},
        [&] {
            note();
            int before = changes;
            program.Click(5 + 12, 23 + 10);  // the selected header again
            program.Click(5 + 12, 23 + 22);  // y = 22: below the headers
            (void)before;
        },
        [] {},
        [&] { note(); },
    });
    // Right from none gives 0, Left from none gives 2, Left at the first keeps 0, the click on
    // header b gives 1 and the two later clicks keep 1; the SelectTab calls add nothing to
    // changes, since keys and clicks alone make up its four.
    EXPECT_EQ(selected, (std::vector<unsigned>{0, 2, 0, 1, 1}));
    // Two keys made a selection (Left at the first does not), and both clicks on a header.
    EXPECT_EQ(changes, 4);
}

// The items are A at index 0, a separator at 1 and B at 2, so the highlighted index never stops at
// 1.
TEST_F(Controls, MenuKeysWrapOverSeparators) {
    gui::Menu menu;
    menu.AddItem("A", "", 1);
    menu.AddSeparator();
    menu.AddItem("B", "Ctrl+B", 2);
    std::vector<unsigned> hovered;
    std::vector<unsigned> commands;
    menu.OnCommand.Bind([&](gui::Menu*, unsigned id) { commands.push_back(id); });
    // key makes a step that presses k; k is copied into the lambda, so it is still valid when the
    // step runs later.
    auto key = [&](std::uint32_t k) { return [&, k] { program.Key(k); }; };
    auto note = [&] { hovered.push_back(menu.GetHoveredIndex()); };
    program.RunGui({
        [&] {
            // Popup gives the menu the focus, so the arrow keys after it go to the menu.
            menu.Popup({10, 10});
            EXPECT_EQ(program.Gui().GetFocus(), &menu);
            program.Key(platform::VK_DOWN);  // nothing highlighted: as Home
        },
        [] {},
        [&] { note(), key(platform::VK_DOWN)(); },
        [] {},  // A -> B over the separator
        [&] { note(), key(platform::VK_DOWN)(); },
        [] {},  // B wraps to A
        [&] { note(), key(platform::VK_UP)(); },
        [] {},  // A: as End, B
        [&] { note(), key(platform::VK_RETURN)(); },
        [] {},
        [&] { note(); },
    });
    // After Return the menu is closed, but the last highlighted index is still 2.
    EXPECT_EQ(hovered, (std::vector<unsigned>{0, 2, 0, 2, 2}));
    // Return issues B's command id, 2, exactly once.
    EXPECT_EQ(commands, (std::vector<unsigned>{2}));
    EXPECT_FALSE(menu.IsVisible()) << "choosing closes it";
}

TEST_F(Controls, MenuChoosesOnceWhenPressAndReleaseComeInOneFrame) {
    gui::Menu menu;
    menu.AddItem("A", "", 1);
    std::vector<unsigned> commands;
    menu.OnCommand.Bind([&](gui::Menu*, unsigned id) { commands.push_back(id); });
    program.RunGui({
        [&] {
            menu.Popup({100, 100});
            // (110, 115) lies inside the one-item menu popped at (100, 100).
            program.Click(110, 115);  // press and release before the next frame
        },
        [] {},
    });
    EXPECT_EQ(commands, (std::vector<unsigned>{1}));
}

TEST_F(Controls, MenuSizesAndPlacement) {
    gui::Menu empty;
    // A menu without items still measures 48 x 8.
    EXPECT_EQ(empty.GetWidth(), 48);
    EXPECT_EQ(empty.GetHeight(), 8);
    gui::Menu separators;
    separators.AddSeparator();
    separators.AddSeparator();
    gui::Menu wide;
    for (int i = 0; i < 3; ++i)
        wide.AddItem("x", "", static_cast<unsigned>(i));
    wide.Items[0].Text = std::string(10, 'x');
    program.RunGui({
        [&] {
            separators.Popup({0, 0});
            // With only separators, none of Down, Up, Home or End finds an item to highlight.
            for (auto k : {platform::VK_DOWN, platform::VK_UP, platform::VK_HOME, platform::VK_END})
                program.Key(k);
        },
        [] {},
        [&] {
            EXPECT_EQ(separators.GetHoveredIndex(), gui::kNone);
            EXPECT_EQ(separators.ItemAt({10, 6}), 0u) << "separators are items for ItemAt";
            // Three items are 74 high: opened near the bottom, the menu goes up from the point.
            wide.Popup({750, 590});
            // The left edge stays at the point, but 590 + 74 would pass the screen's bottom at
            // 600, so the top becomes 590 - 74 = 516.
            EXPECT_FLOAT_EQ(wide.GetRect().left, 750);
            EXPECT_FLOAT_EQ(wide.GetRect().top, 590 - 74);
            EXPECT_TRUE(separators.IsVisible()) << "the focus stays among the popups";
        },
    });
    // A popup that would pass the screen's edge goes to the other side of the point: 750 + 100 >
    // 800 gives x = 750 - 100 = 650, while y = 10 fits as given.
    EXPECT_EQ(program.Gui().PlacePopup({750, 10}, {100, 50}), math::VEC2(650, 10));
    // When neither side fits, the far edge is put on the screen's edge: 580 + 600 and 580 - 600
    // both fail, so y = 600 - 600 = 0.
    EXPECT_EQ(program.Gui().PlacePopup({50, 580}, {100, 600}), math::VEC2(50, 0));
    // A popup wider than the 800-pixel screen is handled the same way: x = 800 - 820 = -20, so its
    // left part is off the screen, and y = 30 is unchanged.
    EXPECT_EQ(program.Gui().PlacePopup({30, 30}, {820, 20}), math::VEC2(-20, 30));
}

}  // namespace
