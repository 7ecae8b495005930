// The demo application on the null device: the statistics, the cursor rules, a lost device,
// settings-change results and the safe teardown.
#include <gtest/gtest.h>

#include <functional>

#include "client/Framework/DisplaySettings.h"
#include "client/Gui/Edit.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Label.h"
#include "client/Gui/Manager.h"
#include "client/Gui/StringList.h"
#include "client/Gui/TextComboBox.h"
#include "client/Res_d3d/Font.h"
#include "demo/Application.h"
#include "demo/DragDropWindow.h"
#include "demo/FontPlayWindow.h"
#include "demo/LoginWindow.h"
#include "demo/PuzzleWindow.h"
#include "tests/demo/DemoApplication.h"
#include "tests/support/NullProgram.h"

namespace {

class ApplicationTest : public ::testing::Test {
protected:
    int Run(std::vector<test::NullProgram::Step> steps) { return demo.Run(std::move(steps)); }
    void Then(test::NullProgram::Step step) { demo.Then(std::move(step)); }
    void Click(math::VEC2 p) { program.Click(p.x, p.y); }
    void Press(math::VEC2 p) { program.Press(p.x, p.y); }
    void Release(math::VEC2 p) { program.Release(p.x, p.y); }
    // Enter after a text, as typed.
    void TypeAndEnter(const std::string& text) {
        program.Window().InjectText(text);
        program.Key(platform::VK_RETURN);
    }
    std::string StatsText() {
        auto* window = dynamic_cast<gui::CompositeControl*>(application->GetWindow(kStats));
        return window ? static_cast<gui::Label*>(window->GetChildren()[0])->Text : "";
    }
    std::string LogText() { return demo.LogText(); }

    test::NullProgram program;
    test::DemoApplication demo{program};
    Application* application = &demo.App();
};

TEST_F(ApplicationTest, StatisticsShowFpsZeroInTheFirstSecondThenRealFigures) {
    std::vector<std::string> texts;
    std::vector<test::NullProgram::Step> steps;
    for (int i = 0; i < 8; ++i)
        steps.push_back([&, i] {
            texts.push_back(StatsText());
            program.now = 0.3f * static_cast<float>(i + 1);
        });
    steps.push_back([&] { texts.push_back(StatsText()); });
    EXPECT_EQ(Run(steps), 0);
    ASSERT_EQ(texts.size(), 9u);
    EXPECT_NE(texts[1].find(", FPS=0\nDraws="), std::string::npos) << texts[1];
    EXPECT_NE(texts[3].find(", FPS=0\n"), std::string::npos) << texts[3];
    EXPECT_EQ(texts[6].find(", FPS=0\n"), std::string::npos) << "after a second: " << texts[6];
    EXPECT_NE(texts[6].find("Resources=10, Loaded="), std::string::npos) << texts[6];
    EXPECT_NE(texts[8].find("Draws="), std::string::npos);
    EXPECT_EQ(texts[8].find("Draws=0,"), std::string::npos) << "the last frame drew: " << texts[8];
}

TEST_F(ApplicationTest, CursorTokensChooseSystemCursorsByTheirExactType) {
    struct Other : gui::DragData {};
    gui::DragCursor size(gui::SizeWE), outside(9);
    CharDragData letter('A');
    gui::DragData foreign;
    Other other;
    std::vector<platform::SystemCursor> shown;
    Run({[&] {
        gui::Manager& gui = gui::Manager::Get();
        auto& calls = program.Window().GetCalls();
        std::size_t before = calls.cursors.size();
        for (gui::Cursor* c :
             std::vector<gui::Cursor*>{&size, &outside, &letter, gui::StandardCursors[gui::Hand],
                                       &foreign, &other, nullptr})
            gui.OnCursorChange(c);
        shown.assign(calls.cursors.begin() + static_cast<std::ptrdiff_t>(before),
                     calls.cursors.end());
    }});
    using platform::SystemCursor;
    EXPECT_EQ(shown, (std::vector<SystemCursor>{SystemCursor::kSizeWE, SystemCursor::kArrow,
                                                SystemCursor::kArrow, SystemCursor::kHand,
                                                SystemCursor::kArrow}))
        << "a foreign payload and an unknown class change nothing";
}

TEST_F(ApplicationTest, LostDeviceDrawsNothingButTheFramesGoOn) {
    std::string before, during;
    std::vector<std::string> callsWhileLost;
    Run({[&] {},
         [&] {
             before = StatsText();
             frame::GetDevice()->SimulateDeviceLoss();
         },
         [&] {
             EXPECT_TRUE(frame::IsDeviceLost());
             during = StatsText();
             program.Device()->Record().calls.clear();
         },
         [&] {
             // What the lost frame before this one asked of the device.
             callsWhileLost = program.Device()->Record().calls;
             EXPECT_FALSE(frame::IsDeviceLost()) << "recovered";
         }});
    EXPECT_NE(before, during) << "the statistics keep updating";
    for (const std::string& call : callsWhileLost)
        EXPECT_TRUE(call != "Clear" && call != "BeginScene" &&
                    call.find("Draw") == std::string::npos)
            << call << " while the device was lost";
    const std::string log = LogText();
    EXPECT_NE(log.find("Application::OnMinimize\r\nApplication::OnDeviceInvalidate\r\n"),
              std::string::npos);
    EXPECT_NE(
        log.find("Application::OnPause\r\nApplication::OnDeviceRestore. Resolution= 800 x 600\r\n"
                 "Application::OnResume\r\n"),
        std::string::npos)
        << log;
}

TEST_F(ApplicationTest, SettingsChangeResultIsLoggedOnce) {
    Run({[&] {
             frame::DisplaySettings s = frame::GetSettings();
             s.BackBufferWidth = 1024;
             s.BackBufferHeight = 768;
             frame::RequestSettingsChange(s);
         },
         [] {}, [] {}});
    const std::string log = LogText();
    std::size_t first = log.find("Settings change state == SUCCEEDED");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("Settings change state == SUCCEEDED", first + 1), std::string::npos);
    EXPECT_EQ(frame::GetSettingsChangeState(), frame::SETTINGS_NONE);
    EXPECT_NE(log.find("Resolution= 1024 x 768"), std::string::npos);
}

// Opened from the main menu; both buttons and Enter in either field close it.
TEST_F(ApplicationTest, LoginWindowClosesByEitherButtonOrEnter) {
    // The child's middle on the screen: 0 note, 1 login, 2 password, 3 OK, 4 Anuluj.
    auto child = [&](std::size_t index) {
        auto* window = dynamic_cast<gui::CompositeControl*>(application->GetWindow(kLogin));
        gui::Control* c = window->GetChildren()[index];
        return c->ClientToScreen() +
               math::VEC2(c->GetRect().Width() / 2, c->GetRect().Height() / 2);
    };
    struct Way {
        const char* name;
        std::size_t child;
        bool enter;
    };
    for (Way way : {Way{"OK", 3, false}, Way{"Anuluj", 4, false},
                    Way{"Enter in the login", 1, true}, Way{"Enter in the password", 2, true}}) {
        demo.ChooseFromMenu(1);  // "Okno logowania"
        Then([&, way] {
            ASSERT_NE(dynamic_cast<LoginWindow*>(application->GetWindow(kLogin)), nullptr)
                << way.name;
            Click(child(way.child));
        });
        if (way.enter) {
            Then([&, way] {
                auto* edit = dynamic_cast<gui::Edit*>(gui::Manager::Get().GetFocus());
                ASSERT_NE(edit, nullptr) << way.name;
                TypeAndEnter("abc");
            });
        }
        Then([&, way] { EXPECT_EQ(application->GetWindow(kLogin), nullptr) << way.name; });
    }
    demo.Run();
}

// Guesses typed into the puzzle's combo box and sent with Enter.
TEST_F(ApplicationTest, PuzzleNarrowsTheRangeAndEndsWithAWin) {
    auto window = [&] {
        return dynamic_cast<gui::CompositeControl*>(application->GetWindow(kPuzzle));
    };
    auto text = [&] { return static_cast<gui::Label*>(window()->GetChildren()[0])->Text; };
    auto combo = [&] { return static_cast<gui::TextComboBox*>(window()->GetChildren()[1]); };
    const std::string intro =
        "Zgadnij, ile linii kodu ma kontrolka EDIT. Można się pomylić o 10.\n\n";
    auto guess = [&](const std::string& typed, const std::string& expected) {
        Then([&, typed] {
            combo()->GetEdit()->SetText("");  // a refused guess stays in the box
            TypeAndEnter(typed);
        });
        Then([&, typed, expected] { EXPECT_EQ(text(), intro + expected) << "after " << typed; });
    };
    demo.ChooseFromMenu(5);  // "Zagadka"
    Then([&] {
        ASSERT_NE(window(), nullptr);
        EXPECT_EQ(text(), intro + "Liczba mieści się w przedziale 0..2000");
        combo()->GetEdit()->Focus();
    });
    guess("1000", "Liczba mieści się w przedziale 1000..2000");
    guess("1500", "Liczba mieści się w przedziale 1000..1500");
    guess("1600", "Liczba mieści się w przedziale 1000..1500");
    guess("abc", "Liczba mieści się w przedziale 1000..1500");
    guess("-", "Liczba mieści się w przedziale 1000..1500");
    guess("99999999999", "Liczba mieści się w przedziale 1000..1500");
    guess("+1270", "Brawo!\nPrawidłowa odpowiedź to 1278.\nWygrałeś po 4 próbach.");
    Then([&] {
        EXPECT_FALSE(combo()->IsRealEnabled());
        EXPECT_FALSE(window()->GetChildren()[2]->IsRealEnabled()) << "OK";
        EXPECT_EQ(combo()->GetList()->GetStrings().Items,
                  (std::vector<std::string>{"1000", "1500", "1600", "+1270"}));
    });
    demo.Run();
}

// The font play window reads its controls into what the preview draws with.
TEST_F(ApplicationTest, FontPlayFollowsItsControls) {
    auto window = [&] { return dynamic_cast<FontPlayWindow*>(application->GetWindow(kFontPlay)); };
    // Children in creation order: 1 text, 3 font combo box, 7 size track bar, 8 size box,
    // 18..21 the wrapping radio buttons.
    auto child = [&](std::size_t i) { return window()->GetChildren()[i]; };
    auto middle = [&](std::size_t i) {
        return child(i)->ClientToScreen() + math::VEC2(12, child(i)->GetRect().Height() / 2);
    };
    auto font = [](const char* name) {
        return res::GetManager().MustGetResourceEx<res::Font>(name);
    };
    demo.ChooseFromMenu(3);  // "Zabawa czcionką"
    Then([&] {
        ASSERT_NE(window(), nullptr);
        EXPECT_EQ(window()->GetText(), "Hello World!");
        EXPECT_EQ(window()->GetFont(), font("Font02"));
        EXPECT_EQ(window()->GetSize(), 14.0f);
        EXPECT_EQ(window()->GetFlags(), res::TEXT_WORD_WRAP | res::TEXT_CENTER | res::TEXT_MIDDLE);
        Click(middle(18));  // "Jedna linia"
    });
    Then([&] {
        EXPECT_EQ(window()->GetFlags(),
                  res::TEXT_SINGLE_LINE | res::TEXT_CENTER | res::TEXT_MIDDLE);
        Click(middle(3));  // the font combo box opens its list under itself
    });
    Then([&] {
        math::VEC2 below =
            child(3)->ClientToScreen() + math::VEC2(20, child(3)->GetRect().Height());
        Click(below + math::VEC2(0, 2 + 18 + 9));  // the second entry
    });
    Then([&] {
        EXPECT_EQ(window()->GetFont(), font("Font03"));
        Click(middle(8));  // the size box: everything selected
    });
    Then([&] { program.Key(platform::VK_DELETE); });
    Then([&] {
        EXPECT_EQ(window()->GetSize(), 0.0f) << "an empty size draws nothing";
        child(7)->Focus();
        program.Key(platform::VK_RIGHT);
    });
    Then([&] {
        EXPECT_EQ(static_cast<gui::Edit*>(child(8))->GetText(), "15");
        EXPECT_EQ(window()->GetSize(), 15.0f);
    });
    demo.Run();
}

// A window that closes while one of its controls shows its popup hint takes the hint with it;
// the frames after it draw without it. The windows' hints die before their controls do.
TEST_F(ApplicationTest, ClosingAWindowWhileItsHintIsShown) {
    struct Case {
        int menuItem;
        MenuCommand kind;
    };
    for (Case c : {Case{3, kFontPlay}, Case{2, kSettings}}) {
        // The steps run after the loop: they keep their own copies.
        auto window = [this, kind = c.kind] { return application->GetWindow(kind); };
        demo.ChooseFromMenu(c.menuItem);
        Then([=, this] {
            ASSERT_NE(window(), nullptr);
            gui::Control* hinted = nullptr;
            for (gui::Control* child : static_cast<gui::CompositeControl*>(window())->GetChildren())
                if (!hinted && child->GetHint() && child->IsVisible()) hinted = child;
            ASSERT_NE(hinted, nullptr);
            math::VEC2 middle = hinted->ClientToScreen() + math::VEC2(8, 8);
            program.Move(middle.x, middle.y);
        });
        Then([this] { program.now += 1.0f; });
        Then([=] {
            ASSERT_NE(gui::Manager::Get().GetCurrentHint(), nullptr) << "the hint is up";
            window()->OnClose(window());
        });
        Then([=, this] {
            EXPECT_EQ(window(), nullptr);
            EXPECT_EQ(gui::Manager::Get().GetCurrentHint(), nullptr);
            program.now += 1.0f;
        });
    }
    demo.Run();
}

// Characters dragged between the cells of the drag-and-drop window.
TEST_F(ApplicationTest, DraggedCharactersMoveReplaceOrStay) {
    // Cells in creation order: the letters A..H and eight empty, then the digits likewise.
    auto cell = [&](std::size_t i) {
        auto* window = static_cast<gui::CompositeControl*>(application->GetWindow(kDragDrop));
        return static_cast<DragDropControl*>(window->GetChildren()[i]);
    };
    auto middle = [&](std::size_t i) {
        return cell(i)->ClientToScreen() +
               math::VEC2(cell(i)->GetRect().Width() / 2, cell(i)->GetRect().Height() / 2);
    };
    demo.ChooseFromMenu(4);           // "Test przeciągania"
    Then([&] { Press(middle(0)); });  // 'A'
    Then([&] {
        EXPECT_TRUE(cell(0)->Dragging) << "the cell shows no character while it is dragged";
        Release(middle(8));  // an empty cell
    });
    Then([&] {
        EXPECT_EQ(cell(0)->Char, 0);
        EXPECT_EQ(cell(8)->Char, 'A');
        EXPECT_FALSE(cell(0)->Dragging);
        Press(middle(8));
    });
    Then([&] { Release(middle(1)); });  // onto 'B'
    Then([&] {
        EXPECT_EQ(cell(1)->Char, 'A');
        EXPECT_EQ(cell(8)->Char, 0);
        Press(middle(1));
    });
    Then([&] { Release({790, 590}); });  // outside every cell
    Then([&] {
        EXPECT_EQ(cell(1)->Char, 'A');
        EXPECT_FALSE(cell(1)->Dragging);
    });
    demo.Run();
}

// A letter released over anything but a cell stays where it was: the window's margin, a gap
// between cells, its title bar, another window.
TEST_F(ApplicationTest, LetterDroppedOffTheCellsStaysInItsCell) {
    auto window = [&] {
        return static_cast<gui::CompositeControl*>(application->GetWindow(kDragDrop));
    };
    auto cell = [&](std::size_t i) {
        return static_cast<DragDropControl*>(window()->GetChildren()[i]);
    };
    auto middle = [&](std::size_t i) {
        return cell(i)->ClientToScreen() +
               math::VEC2(cell(i)->GetRect().Width() / 2, cell(i)->GetRect().Height() / 2);
    };
    auto corner = [&] { return window()->ClientToScreen(); };
    struct Place {
        const char* name;
        std::function<math::VEC2()> at;
    };
    const std::vector<Place> places = {
        {"the window's margin", [&] { return corner() + math::VEC2(5 + 3, 23 + 3); }},
        {"a gap between cells",
         [&] { return middle(0) + math::VEC2(cell(0)->GetRect().Width() / 2 + 2, 0); }},
        {"the title bar", [&] { return corner() + math::VEC2(40, 12); }},
        {"another window",
         [&] { return application->GetWindow(kStats)->ClientToScreen() + math::VEC2(30, 50); }},
    };
    demo.ChooseFromMenu(4);  // "Test przeciągania"
    for (const Place& place : places) {
        Then([&] { Press(middle(0)); });  // 'A'
        Then([&] {
            gui::Control* under = gui::Manager::Get().HitTest(place.at());
            ASSERT_NE(under, nullptr) << place.name;
            EXPECT_EQ(dynamic_cast<DragDropControl*>(under), nullptr) << place.name;
            Release(place.at());
        });
        Then([&] {
            EXPECT_EQ(cell(0)->Char, 'A') << place.name;
            EXPECT_FALSE(cell(0)->Dragging) << place.name;
        });
    }
    demo.Run();
}

// On a narrower screen (a 5:4 mode is 750 units wide) the statistics window at the right edge
// comes back whole, close button included.
TEST_F(ApplicationTest, WindowsComeBackOntoANarrowerScreen) {
    Then([&] {
        frame::DisplaySettings s = frame::GetSettings();
        s.BackBufferWidth = 1280;
        s.BackBufferHeight = 1024;
        frame::RequestSettingsChange(s);
    });
    Then([] {});
    Then([&] {
        ASSERT_NEAR(frame::GetScreenWidth(), 750, 0.5f);
        const math::RECTF& r = application->GetWindow(kStats)->GetRect();
        EXPECT_LE(r.right, frame::GetScreenWidth()) << r.left << ".." << r.right;
        EXPECT_EQ(r.Width(), 270) << "moved, not resized";
        EXPECT_EQ(r.top, 8);
    });
    demo.Run();
}

// A quick click (the press and its release handled in one frame) starts no drag: the cell must
// not hide its character as if one were running.
TEST_F(ApplicationTest, QuickClickOnACellLeavesItsCharacterShown) {
    auto cell = [&] {
        auto* window = static_cast<gui::CompositeControl*>(application->GetWindow(kDragDrop));
        return static_cast<DragDropControl*>(window->GetChildren()[0]);  // 'A'
    };
    demo.ChooseFromMenu(4);  // "Test przeciągania"
    Then([&] {
        math::VEC2 middle = cell()->ClientToScreen() + math::VEC2(5, 5);
        Press(middle);
        Release(middle);
    });
    Then([&] {
        EXPECT_FALSE(gui::Manager::Get().IsDragging());
        EXPECT_FALSE(cell()->Dragging);
        EXPECT_EQ(cell()->Char, 'A');
    });
    demo.Run();
}

TEST_F(ApplicationTest, TeardownLeavesNothingThatCallsBack) {
    Run({[&] { EXPECT_NE(application->GetWindow(kStats), nullptr); }});
    // After Go the application is gone from the manager's delegates and its cursors are
    // deleted; deleting the queued controls now (as at process exit) reaches neither.
    EXPECT_TRUE(gui::Manager::Get().OnCursorChange.IsEmpty());
    for (gui::Cursor* cursor : gui::StandardCursors)
        EXPECT_EQ(cursor, nullptr);
    demo.DeleteApplication();
    application = nullptr;
    gui::Manager::Destroy();
    EXPECT_NE(LogText().find("Application::OnDestroy\r\nApplication::~Application\r\n"),
              std::string::npos);
}

}  // namespace
