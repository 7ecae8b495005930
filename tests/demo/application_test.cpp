// The demo application on the null device: the statistics, the cursor rules, a lost device,
// settings-change results and the safe teardown.
#include <gtest/gtest.h>

#include <filesystem>

#include "Common/Logger.h"
#include "client/Framework/DisplaySettings.h"
#include "client/Gfx2D/Canvas.h"
#include "client/Gfx2D/Sprite.h"
#include "client/Gui/Button.h"
#include "client/Gui/Edit.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Label.h"
#include "client/Gui/Manager.h"
#include "client/Gui/StringList.h"
#include "client/Gui/TextComboBox.h"
#include "client/ResMngr/ResMngr.h"
#include "client/Res_d3d/Font.h"
#include "demo/Application.h"
#include "demo/DragDropWindow.h"
#include "demo/FontPlayWindow.h"
#include "demo/LoginWindow.h"
#include "demo/PuzzleWindow.h"
#include "tests/demo/ApplicationFrames.h"
#include "tests/support/NullProgram.h"

namespace {

class ApplicationTest : public ::testing::Test {
protected:
    ApplicationTest() {
        program.Dir().CopyFiles(VELDMOOR_DATA_DIR);
        gui::Manager::Destroy();
        gfx2d::DestroyCanvas();
        gfx2d::DestroySpriteRepository();
        res::DestroyManager();
        logger::CreateLogger();
        log = new logger::TextFileLog("Log.txt", "");
        logger::GetLogger()->Register(log, 0xFFFFFFFF);
        application = new Application;
        frame::RegisterFrameObject(application);
        frame::RegisterInputObject(&gui::Manager::Get());
        frame::RegisterInputObject(application);
    }
    ~ApplicationTest() override {
        delete application;
        gui::Manager::Destroy();
        gfx2d::DestroyCanvas();
        gfx2d::DestroySpriteRepository();
        res::DestroyManager();
        logger::DeleteLogger();
        delete log;
    }
    int Run(std::vector<test::NullProgram::Step> steps) {
        return test::RunApplication(program, *application, std::move(steps));
    }
    std::string StatsText() {
        auto* window = dynamic_cast<gui::CompositeControl*>(application->GetWindow(kStats));
        return window ? static_cast<gui::Label*>(window->GetChildren()[0])->Text : "";
    }
    std::string LogText() { return test::TempDir::Read(program.Dir().File("Log.txt")); }

    test::NullProgram program;
    logger::TextFileLog* log;
    Application* application;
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
    auto& w = program.Window();
    auto click = [&](math::VEC2 p) {
        w.InjectMouseMove(static_cast<int>(p.x), static_cast<int>(p.y));
        w.InjectMouseButton(platform::null::MouseButton::kLeft, platform::null::ButtonAction::kDown,
                            static_cast<int>(p.x), static_cast<int>(p.y));
        w.InjectMouseButton(platform::null::MouseButton::kLeft, platform::null::ButtonAction::kUp,
                            static_cast<int>(p.x), static_cast<int>(p.y));
    };
    // The child's middle on the screen: 0 note, 1 login, 2 password, 3 OK, 4 Anuluj.
    auto child = [&](std::size_t index) {
        auto* window = dynamic_cast<gui::CompositeControl*>(application->GetWindow(kLogin));
        gui::Control* c = window->GetChildren()[index];
        return c->ClientToScreen() +
               math::VEC2(c->GetRect().Width() / 2, c->GetRect().Height() / 2);
    };
    std::vector<test::NullProgram::Step> steps;
    auto then = [&](test::NullProgram::Step step) {
        steps.push_back(std::move(step));
        steps.push_back([] {});
        steps.push_back([] {});
    };
    struct Way {
        const char* name;
        std::size_t child;
        bool enter;
    };
    for (Way way : {Way{"OK", 3, false}, Way{"Anuluj", 4, false},
                    Way{"Enter in the login", 1, true}, Way{"Enter in the password", 2, true}}) {
        then([&] { click({40, 40}); });   // the menu button's disc
        then([&] { click({30, 109}); });  // the menu's second item
        then([&, way] {
            ASSERT_NE(dynamic_cast<LoginWindow*>(application->GetWindow(kLogin)), nullptr)
                << way.name;
            click(child(way.child));
        });
        if (way.enter) {
            then([&, way] {
                auto* edit = dynamic_cast<gui::Edit*>(gui::Manager::Get().GetFocus());
                ASSERT_NE(edit, nullptr) << way.name;
                w.InjectText("abc");
                w.InjectKeyDown(platform::VK_RETURN);
                w.InjectKeyUp(platform::VK_RETURN);
            });
        }
        then([&, way] { EXPECT_EQ(application->GetWindow(kLogin), nullptr) << way.name; });
    }
    Run(std::move(steps));
}

// Guesses typed into the puzzle's combo box and sent with Enter.
TEST_F(ApplicationTest, PuzzleNarrowsTheRangeAndEndsWithAWin) {
    auto& w = program.Window();
    auto click = [&](float x, float y) {
        w.InjectMouseMove(static_cast<int>(x), static_cast<int>(y));
        w.InjectMouseButton(platform::null::MouseButton::kLeft, platform::null::ButtonAction::kDown,
                            static_cast<int>(x), static_cast<int>(y));
        w.InjectMouseButton(platform::null::MouseButton::kLeft, platform::null::ButtonAction::kUp,
                            static_cast<int>(x), static_cast<int>(y));
    };
    auto window = [&] {
        return dynamic_cast<gui::CompositeControl*>(application->GetWindow(kPuzzle));
    };
    auto text = [&] { return static_cast<gui::Label*>(window()->GetChildren()[0])->Text; };
    auto combo = [&] { return static_cast<gui::TextComboBox*>(window()->GetChildren()[1]); };
    const std::string intro =
        "Zgadnij, ile linii kodu ma kontrolka EDIT. Można się pomylić o 10.\n\n";
    std::vector<test::NullProgram::Step> steps;
    auto then = [&](test::NullProgram::Step step) {
        steps.push_back(std::move(step));
        steps.push_back([] {});
        steps.push_back([] {});
    };
    auto guess = [&](const std::string& typed, const std::string& expected) {
        then([&, typed] {
            combo()->GetEdit()->SetText("");  // a refused guess stays in the box
            w.InjectText(typed);
            w.InjectKeyDown(platform::VK_RETURN);
            w.InjectKeyUp(platform::VK_RETURN);
        });
        then([&, typed, expected] { EXPECT_EQ(text(), intro + expected) << "after " << typed; });
    };
    then([&] { click(40, 40); });
    then([&] { click(30, 197); });  // "Zagadka"
    then([&] {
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
    then([&] {
        EXPECT_FALSE(combo()->IsRealEnabled());
        EXPECT_FALSE(window()->GetChildren()[2]->IsRealEnabled()) << "OK";
        EXPECT_EQ(combo()->GetList()->GetStrings().Items,
                  (std::vector<std::string>{"1000", "1500", "1600", "+1270"}));
    });
    Run(std::move(steps));
}

// The font play window reads its controls into what the preview draws with.
TEST_F(ApplicationTest, FontPlayFollowsItsControls) {
    auto& w = program.Window();
    auto click = [&](math::VEC2 p) {
        w.InjectMouseMove(static_cast<int>(p.x), static_cast<int>(p.y));
        w.InjectMouseButton(platform::null::MouseButton::kLeft, platform::null::ButtonAction::kDown,
                            static_cast<int>(p.x), static_cast<int>(p.y));
        w.InjectMouseButton(platform::null::MouseButton::kLeft, platform::null::ButtonAction::kUp,
                            static_cast<int>(p.x), static_cast<int>(p.y));
    };
    auto key = [&](std::uint32_t k) {
        w.InjectKeyDown(k);
        w.InjectKeyUp(k);
    };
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
    std::vector<test::NullProgram::Step> steps;
    auto then = [&](test::NullProgram::Step step) {
        steps.push_back(std::move(step));
        steps.push_back([] {});
        steps.push_back([] {});
    };
    then([&] { click({40, 40}); });
    then([&] { click({30, 153}); });  // "Zabawa czcionką"
    then([&] {
        ASSERT_NE(window(), nullptr);
        EXPECT_EQ(window()->GetText(), "Hello World!");
        EXPECT_EQ(window()->GetFont(), font("Font02"));
        EXPECT_EQ(window()->GetSize(), 14.0f);
        EXPECT_EQ(window()->GetFlags(), res::TEXT_WORD_WRAP | res::TEXT_CENTER | res::TEXT_MIDDLE);
        click(middle(18));  // "Jedna linia"
    });
    then([&] {
        EXPECT_EQ(window()->GetFlags(),
                  res::TEXT_SINGLE_LINE | res::TEXT_CENTER | res::TEXT_MIDDLE);
        click(middle(3));  // the font combo box opens its list under itself
    });
    then([&] {
        math::VEC2 below =
            child(3)->ClientToScreen() + math::VEC2(20, child(3)->GetRect().Height());
        click(below + math::VEC2(0, 2 + 18 + 9));  // the second entry
    });
    then([&] {
        EXPECT_EQ(window()->GetFont(), font("Font03"));
        click(middle(8));  // the size box: everything selected
    });
    then([&] { key(platform::VK_DELETE); });
    then([&] {
        EXPECT_EQ(window()->GetSize(), 0.0f) << "an empty size draws nothing";
        child(7)->Focus();
        key(platform::VK_RIGHT);
    });
    then([&] {
        EXPECT_EQ(static_cast<gui::Edit*>(child(8))->GetText(), "15");
        EXPECT_EQ(window()->GetSize(), 15.0f);
    });
    Run(std::move(steps));
}

// A window that closes while one of its controls shows its popup hint takes the hint with it;
// the frames after it draw without it.
TEST_F(ApplicationTest, ClosingAWindowWhileItsHintIsShown) {
    auto& w = program.Window();
    auto click = [&](int x, int y) {
        w.InjectMouseMove(x, y);
        w.InjectMouseButton(platform::null::MouseButton::kLeft, platform::null::ButtonAction::kDown,
                            x, y);
        w.InjectMouseButton(platform::null::MouseButton::kLeft, platform::null::ButtonAction::kUp,
                            x, y);
    };
    auto window = [&] { return application->GetWindow(kFontPlay); };
    std::vector<test::NullProgram::Step> steps;
    auto then = [&](test::NullProgram::Step step) {
        steps.push_back(std::move(step));
        steps.push_back([] {});
        steps.push_back([] {});
    };
    then([&] { click(40, 40); });
    then([&] { click(30, 153); });  // "Zabawa czcionką"
    then([&] {
        ASSERT_NE(window(), nullptr);
        gui::Control* edit = static_cast<gui::CompositeControl*>(window())->GetChildren()[1];
        math::VEC2 middle = edit->ClientToScreen() + math::VEC2(20, 12);
        w.InjectMouseMove(static_cast<int>(middle.x), static_cast<int>(middle.y));
    });
    then([&] { program.now += 1.0f; });
    then([&] {
        ASSERT_NE(gui::Manager::Get().GetCurrentHint(), nullptr) << "the hint is up";
        window()->OnClose(window());
    });
    then([&] {
        EXPECT_EQ(window(), nullptr);
        EXPECT_EQ(gui::Manager::Get().GetCurrentHint(), nullptr);
        program.now += 1.0f;
    });
    Run(std::move(steps));
}

// Characters dragged between the cells of the drag-and-drop window.
TEST_F(ApplicationTest, DraggedCharactersMoveReplaceOrStay) {
    auto& w = program.Window();
    using platform::null::ButtonAction;
    using platform::null::MouseButton;
    auto at = [](math::VEC2 p) {
        return std::make_pair(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    auto press = [&](math::VEC2 p) {
        auto [x, y] = at(p);
        w.InjectMouseMove(x, y);
        w.InjectMouseButton(MouseButton::kLeft, ButtonAction::kDown, x, y);
    };
    auto release = [&](math::VEC2 p) {
        auto [x, y] = at(p);
        w.InjectMouseMove(x, y);
        w.InjectMouseButton(MouseButton::kLeft, ButtonAction::kUp, x, y);
    };
    // Cells in creation order: the letters A..H and eight empty, then the digits likewise.
    auto cell = [&](std::size_t i) {
        auto* window = static_cast<gui::CompositeControl*>(application->GetWindow(kDragDrop));
        return static_cast<DragDropControl*>(window->GetChildren()[i]);
    };
    auto middle = [&](std::size_t i) {
        return cell(i)->ClientToScreen() +
               math::VEC2(cell(i)->GetRect().Width() / 2, cell(i)->GetRect().Height() / 2);
    };
    std::vector<test::NullProgram::Step> steps;
    auto then = [&](test::NullProgram::Step step) {
        steps.push_back(std::move(step));
        steps.push_back([] {});
        steps.push_back([] {});
    };
    then([&] {
        press({40, 40});
        release({40, 40});
    });
    then([&] {
        press({30, 175});
        release({30, 175});
    });                               // "Test przeciągania"
    then([&] { press(middle(0)); });  // 'A'
    then([&] {
        EXPECT_TRUE(cell(0)->Dragging) << "the cell shows no character while it is dragged";
        release(middle(8));  // an empty cell
    });
    then([&] {
        EXPECT_EQ(cell(0)->Char, 0);
        EXPECT_EQ(cell(8)->Char, 'A');
        EXPECT_FALSE(cell(0)->Dragging);
        press(middle(8));
    });
    then([&] { release(middle(1)); });  // onto 'B'
    then([&] {
        EXPECT_EQ(cell(1)->Char, 'A');
        EXPECT_EQ(cell(8)->Char, 0);
        press(middle(1));
    });
    then([&] { release({790, 590}); });  // outside every cell
    then([&] {
        EXPECT_EQ(cell(1)->Char, 'A');
        EXPECT_FALSE(cell(1)->Dragging);
    });
    Run(std::move(steps));
}

TEST_F(ApplicationTest, TeardownLeavesNothingThatCallsBack) {
    Run({[&] { EXPECT_NE(application->GetWindow(kStats), nullptr); }});
    // After Go the application is gone from the manager's delegates and its cursors are
    // deleted; deleting the queued controls now (as at process exit) reaches neither.
    EXPECT_TRUE(gui::Manager::Get().OnCursorChange.IsEmpty());
    for (gui::Cursor* cursor : gui::StandardCursors)
        EXPECT_EQ(cursor, nullptr);
    delete application;
    application = nullptr;
    gui::Manager::Destroy();
    EXPECT_NE(LogText().find("Application::OnDestroy\r\nApplication::~Application\r\n"),
              std::string::npos);
}

}  // namespace
