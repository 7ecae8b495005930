// Input as it really arrives, through the real input path: several moves in one frame, a press
// and a move (or a release) in the same frame, a capture that ends through another button, and
// modifiers released just after the key they modify. Every control that follows the mouse
// while a button is held is tried the same way.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "client/Gfx2D/Canvas.h"
#include "client/Gui/Button.h"
#include "client/Gui/Edit.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/ScrollBar.h"
#include "client/Gui/StringList.h"
#include "client/Gui/TrackBar.h"
#include "client/Gui/Window.h"
#include "client/Res_d3d/Font.h"
#include "client/Res_d3d/Res_d3d.h"
#include "platform/WindowSystem.h"
#include "tests/client/Gui/GuiProgram.h"
#include "tests/support/Resources.h"

namespace {

using math::RECTF;
using math::VEC2;
using platform::null::ButtonAction;
using platform::null::MouseButton;
using namespace platform;

// Empty desktop, away from every control below, also from a window dragged to kOff.
const VEC2 kOff(600, 500);
const VEC2 kElsewhere(20, 580);

// One program on the null platform with a font whose characters are all 8 units wide at the
// GUI's size, and one control under test.
class Rig {
public:
    using Step = test::NullProgram::Step;

    Rig() {
        res::DestroyManager();
        res::RegisterD3dResourceTypes();
        res::GetManager().LoadFromString(test::WriteEffects(program.Dir()) +
                                         test::WriteMonoFont(program.Dir()));
        gui::GuiFont = res::GetManager().MustGetResourceEx<res::Font>("Mono");
    }
    ~Rig() {
        delete control;
        gui::GuiFont = nullptr;
        gui::Manager::Destroy();
        gfx2d::DestroyCanvas();
        res::DestroyManager();
    }

    void Then(Step step) { steps.push_back(std::move(step)); }
    void Run() { program.RunGui(std::move(steps)); }

    platform::null::NullWindowSystem& W() { return program.Window(); }
    void Press(VEC2 p, MouseButton b = MouseButton::kLeft) { program.Press(p.x, p.y, b); }
    void Release(VEC2 p, MouseButton b = MouseButton::kLeft) { program.Release(p.x, p.y, b); }
    void Move(VEC2 p) { program.Move(p.x, p.y); }
    // Several of these reach the program in one frame: the queue merges only moves that follow
    // each other, not moves that other input keeps apart.
    void MoveApart(VEC2 p) { program.MoveApart(p.x, p.y); }

    test::GuiProgram program;
    std::vector<Step> steps;
    gui::Control* control = nullptr;
    int events = 0;  // clicks, selection changes, value changes the control reported
};

// A control that follows the mouse while the left button is held: how to make it, where to
// press it, a point further along it, and what the user can see of it.
struct Kind {
    const char* name;
    std::function<gui::Control*(Rig&)> make;
    VEC2 press;
    VEC2 along;
    std::function<std::string(gui::Control*)> state;
};

template <class T>
T* As(gui::Control* c) {
    return dynamic_cast<T*>(c);
}

std::string Rect(const RECTF& r) {
    std::ostringstream s;
    s << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    return s.str();
}

const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"button",
         [](Rig& rig) {
             auto* b = new gui::Button(nullptr, "OK", true);
             b->SetRect(RECTF(100, 100, 200, 130));
             b->OnClick.Bind([&rig](gui::AbstractButton*) { ++rig.events; });
             return b;
         },
         {150, 115},
         {160, 118},
         [](gui::Control* c) {
             return std::string(As<gui::Button>(c)->IsPressed() ? "pressed" : "up");
         }},
        {"list",
         [](Rig& rig) {
             auto* l = new gui::StringList(nullptr);
             l->SetRect(RECTF(100, 100, 300, 300));
             for (int i = 0; i < 30; ++i)
                 l->GetStrings().Items.push_back("Pozycja " + std::to_string(i));
             l->UpdateLayout();
             l->OnSelectionChange.Bind([&rig](gui::List*) { ++rig.events; });
             return l;
         },
         {150, 111},  // row 0
         {150, 147},  // row 2
         [](gui::Control* c) {
             return "selected " +
                    std::to_string(As<gui::StringList>(c)->GetStrings().GetSelected());
         }},
        {"track bar",
         [](Rig& rig) {
             auto* t = new gui::TrackBar(nullptr, false);
             t->SetRect(RECTF(100, 100, 300, 128));  // thumb 10 wide at 100..110
             t->SetRange(0, 100, 1);
             t->OnChange.Bind([&rig](gui::AbstractTrackBar*) { ++rig.events; });
             return t;
         },
         {105, 114},
         {150, 114},
         [](gui::Control* c) {
             auto* t = As<gui::TrackBar>(c);
             return "value " + std::to_string(t->GetValue()) + (t->IsDragging() ? " dragging" : "");
         }},
        {"scroll bar",
         [](Rig&) {
             // Buttons 20 long, thumb 40 long at 120..160. Every user action reports, changed
             // or not, so its reports are not counted.
             auto* s = new gui::ScrollBar(nullptr);
             s->Orientation = gui::AbstractScrollBar::kHorizontal;
             s->SetRect(RECTF(100, 100, 300, 120));
             s->Min = 0;
             s->Max = 100;
             s->PageCount = 4;
             return s;
         },
         {140, 110},
         {180, 110},
         [](gui::Control* c) {
             auto* s = As<gui::ScrollBar>(c);
             return "value " + std::to_string(s->GetValue()) + " mode " +
                    std::to_string(s->GetDragMode());
         }},
        {"edit",
         [](Rig&) {
             auto* e = new gui::Edit(nullptr, false);
             e->SetRect(RECTF(100, 100, 200, 124));  // characters 8 wide from x = 102
             e->SetText("abcdefghij");
             e->Focus();
             return e;
         },
         {114, 112},  // in 'b'
         {146, 112},  // in 'f'
         [](gui::Control* c) {
             auto* e = As<gui::Edit>(c);
             return e->GetText() + "|" + std::to_string(e->GetCaret()) + " [" +
                    std::to_string(e->GetSelStart()) + "," + std::to_string(e->GetSelEnd()) + ")";
         }},
        {"window",
         [](Rig&) { return new gui::Window(RECTF(100, 100, 400, 300), "Okno"); },
         {200, 110},  // title bar
         {215, 118},
         [](gui::Control* c) {
             auto* w = As<gui::Window>(c);
             return Rect(w->GetRect()) + " mode " + std::to_string(w->GetDragMode());
         }},
    };
    return kinds;
}

// Ways a press can end, each leaving the left button up at kOff. Every one of them must leave
// the control out of its pressed mode: afterwards, hovering it, and a press elsewhere released
// over it, change nothing.
struct Ending {
    const char* name;
    std::function<void(Rig&, const Kind&)> queue;
};

const std::vector<Ending>& Endings() {
    static const std::vector<Ending> endings = {
        {"a move off the control in the frame of the press",
         [](Rig& rig, const Kind& kind) {
             rig.Then([&rig, &kind] {
                 rig.Press(kind.press);
                 rig.Move(kOff);
             });
             rig.Then([] {});
             rig.Then([&rig] { rig.Release(kOff); });
         }},
        {"a move off and the release in the frame of the press",
         [](Rig& rig, const Kind& kind) {
             rig.Then([&rig, &kind] {
                 rig.Press(kind.press);
                 rig.Move(kOff);
                 rig.Release(kOff);
             });
         }},
        {"a right press during the drag, then the left release outside",
         [](Rig& rig, const Kind& kind) {
             rig.Then([&rig, &kind] { rig.Press(kind.press); });
             rig.Then([&rig, &kind] { rig.Move(kind.along); });
             rig.Then([&rig, &kind] { rig.Press(kind.along, MouseButton::kRight); });
             rig.Then([&rig] { rig.Release(kOff); });
             rig.Then([&rig] { rig.Release(kOff, MouseButton::kRight); });
         }},
        {"a right press in the frame of the left press",
         [](Rig& rig, const Kind& kind) {
             rig.Then([&rig, &kind] {
                 rig.Press(kind.press);
                 rig.Press(kind.press, MouseButton::kRight);
             });
             rig.Then([&rig] { rig.Release(kOff); });
             rig.Then([&rig] { rig.Release(kOff, MouseButton::kRight); });
         }},
    };
    return endings;
}

TEST(InputTiming, EveryWayAPressEndsLeavesTheControlOutOfItsPressedMode) {
    for (const Kind& kind : Kinds()) {
        for (const Ending& ending : Endings()) {
            SCOPED_TRACE(std::string(kind.name) + ", " + ending.name);
            Rig rig;
            std::string after, events;
            VEC2 start;
            rig.Then([&] {
                rig.control = kind.make(rig);
                start = VEC2(rig.control->GetRect().left, rig.control->GetRect().top);
            });
            ending.queue(rig, kind);
            rig.Then([] {});
            VEC2 moved;  // a window follows the mouse until the capture ends
            rig.Then([&] {
                EXPECT_FALSE(rig.program.Gui().IsDragging()) << "no button is held";
                after = kind.state(rig.control);
                events = std::to_string(rig.events);
                moved = VEC2(rig.control->GetRect().left, rig.control->GetRect().top) - start;
                // Hover the control, then press elsewhere and release over it.
                rig.MoveApart(kind.press + moved);
                rig.MoveApart(kind.along + moved);
                rig.MoveApart(kind.press + moved + VEC2(3, 2));
            });
            rig.Then([&] { rig.Press(kElsewhere); });
            rig.Then([&] { rig.Release(kind.along + moved); });
            rig.Then([&] { rig.Move(kElsewhere); });
            rig.Then([] {});
            rig.Then([&] {
                EXPECT_EQ(kind.state(rig.control), after) << "hovering changed the control";
                EXPECT_EQ(std::to_string(rig.events), events)
                    << "hovering made the control report a change or a click";
                EXPECT_FALSE(rig.program.Gui().IsDragging());
            });
            rig.Run();
        }
    }
}

// However many moves a frame brings, a control that follows the mouse ends where one move to
// the last point would have left it.
TEST(InputTiming, SeveralMovesInAFrameEndWhereTheMouseIs) {
    struct Case {
        std::string name;
        const Kind* kind;
        VEC2 press;
        std::vector<VEC2> moves;
        std::string expected;  // the state after all of them, when given
    };
    auto kind = [](const char* name) {
        for (const Kind& k : Kinds())
            if (std::string(k.name) == name) return &k;
        return static_cast<const Kind*>(nullptr);
    };
    const Kind* window = kind("window");
    std::vector<Case> cases = {
        {"window by its title bar",
         window,
         {200, 110},
         {{210, 110}, {220, 110}, {230, 110}},
         "130,100,430,300 mode 1"},
        {"window by its left border",
         window,
         {102, 200},
         {{92, 200}, {82, 200}},
         "80,100,400,300 mode 2"},
        {"window by its top border",
         window,
         {200, 101},
         {{200, 91}, {200, 81}},
         "100,80,400,300 mode 4"},
        {"window by its top-left corner",
         window,
         {101, 101},
         {{91, 96}, {81, 91}, {71, 86}},
         "70,85,400,300 mode 6"},
        {"window by its right border",
         window,
         {398, 200},
         {{408, 200}, {418, 200}},
         "100,100,420,300 mode 3"},
        {"window by its bottom border",
         window,
         {200, 298},
         {{200, 280}, {200, 260}},
         "100,100,400,262 mode 5"},
    };
    for (const Kind& k : Kinds()) {
        if (&k == window) continue;
        cases.push_back(
            {k.name, &k, k.press, {k.along + VEC2(10, 3), k.along + VEC2(20, 6), k.along}, ""});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string states[2];
        for (int run = 0; run < 2; ++run) {
            Rig rig;
            rig.Then([&] { rig.control = c.kind->make(rig); });
            rig.Then([&] { rig.Press(c.press); });
            rig.Then([&] {
                if (run == 0) {
                    for (VEC2 p : c.moves)
                        rig.MoveApart(p);
                } else {
                    rig.Move(c.moves.back());
                }
            });
            rig.Then([] {});
            rig.Then([&] { states[run] = c.kind->state(rig.control); });
            rig.Then([&] { rig.Release(c.moves.back()); });
            rig.Run();
        }
        if (!c.expected.empty()) {
            EXPECT_EQ(states[1], c.expected) << "one move";
        }
        EXPECT_EQ(states[0], states[1]) << "several moves, against one move to the last point";
    }
}

// A shortcut whose modifier is let go a moment after the key, before the frame has handled
// either: the key counts with the modifiers held when it came, not with those held when the
// control gets to it.
TEST(InputTiming, ModifiersCountAsTheyWereWhenTheKeyCame) {
    struct Case {
        const char* name;
        std::uint32_t modifier;
        std::function<void(Rig&)> input;  // in one frame, with the modifier down
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"Ctrl+Z undoes", VK_CONTROL, [](Rig& rig) { rig.program.Key('Z'); }, "|0 [0,0)"},
        {"Ctrl+Z, then Ctrl+Y redoes", VK_CONTROL,
         [](Rig& rig) {
             rig.program.Key('Z');
             rig.program.Key('Y');
         },
         "abc|3 [0,0)"},
        {"Ctrl+A selects all", VK_CONTROL, [](Rig& rig) { rig.program.Key('A'); }, "abc|3 [0,3)"},
        {"Shift+Left selects", VK_SHIFT, [](Rig& rig) { rig.program.Key(VK_LEFT); }, "abc|2 [2,3)"},
        {"Shift and a click extend the selection", VK_SHIFT,
         [](Rig& rig) { rig.program.Click(112, 112); },  // before 'b'
         "abc|1 [1,3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.Then([&] {
            auto* edit = new gui::Edit(nullptr, false);
            edit->SetRect(RECTF(100, 100, 200, 124));  // characters 8 wide from x = 102
            edit->Focus();
            rig.control = edit;
            rig.W().InjectText("abc");
        });
        rig.Then([] {});
        rig.Then([&] {
            rig.W().InjectKeyDown(c.modifier);
            c.input(rig);
            rig.W().InjectKeyUp(c.modifier);
        });
        rig.Then([] {});
        rig.Then([&] {
            auto* e = As<gui::Edit>(rig.control);
            EXPECT_EQ(e->GetText() + "|" + std::to_string(e->GetCaret()) + " [" +
                          std::to_string(e->GetSelStart()) + "," + std::to_string(e->GetSelEnd()) +
                          ")",
                      c.expected);
        });
        rig.Run();
    }
}

// Shift+Tab, Shift let go in the same frame, still moves the focus back.
TEST(InputTiming, ShiftTabWithAQuickShiftGoesBack) {
    Rig rig;
    gui::CompositeControl* panel = nullptr;
    gui::Button* buttons[3] = {};
    rig.Then([&] {
        panel = new gui::CompositeControl(nullptr, RECTF(0, 0, 400, 100), false);
        rig.control = panel;
        for (int i = 0; i < 3; ++i) {
            buttons[i] = new gui::Button(panel, "B" + std::to_string(i), true);
            buttons[i]->SetRect(RECTF(10.0f + 100 * i, 10, 90.0f + 100 * i, 40));
        }
        buttons[1]->Focus();
    });
    rig.Then([&] {
        rig.W().InjectKeyDown(VK_SHIFT);
        rig.program.Key(VK_TAB);
        rig.W().InjectKeyUp(VK_SHIFT);
    });
    rig.Then([] {});
    rig.Then([&] { EXPECT_EQ(rig.program.Gui().GetFocus(), buttons[0]); });
    rig.Run();
}

}  // namespace
