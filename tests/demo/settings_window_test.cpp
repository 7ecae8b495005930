// The display-settings window inside the demo application on the null device, driven through
// the menu, the mouse and the keyboard: what it lists and preselects, what it requests, and the
// status line for invalid selections and for the framework's results.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "client/Framework/DisplaySettings.h"
#include "client/Gui/Button.h"
#include "client/Gui/CheckBox.h"
#include "client/Gui/Label.h"
#include "client/Gui/ListComboBox.h"
#include "client/Gui/Manager.h"
#include "client/Gui/ScrollBar.h"
#include "client/Gui/StringList.h"
#include "demo/Application.h"
#include "demo/SettingsWindow.h"
#include "tests/demo/DemoApplication.h"
#include "tests/support/NullProgram.h"

namespace {

namespace gpu = platform::gpu;
using Row = SettingsWindow::Row;
using Strings = std::vector<std::string>;
using Step = test::NullProgram::Step;

const Strings kWindowedFormats = {"A2R10G10B10", "A8R8G8B8", "X8R8G8B8",
                                  "A1R5G5B5",    "X1R5G5B5", "R5G6B5"};

// The default Settings.cfg of the tests with some keys given other values.
std::string SettingsWith(const std::map<std::string, std::string>& values) {
    std::string text = test::kDefaultSettings;
    for (const auto& [key, value] : values) {
        std::size_t start = text.find(key + " = ");
        std::size_t end = text.find('\n', start);
        text.replace(start, end - start, key + " = " + value);
    }
    return text;
}

// Reports its modes unsorted, with repeats and in two formats, as a driver may.
class RawModesDirect3D : public platform::null::NullDirect3D {
public:
    explicit RawModesDirect3D(std::vector<gpu::DisplayMode> modes) : raw(std::move(modes)) {}
    std::uint32_t GetAdapterModeCount(std::uint32_t, std::uint32_t format) override {
        return format == gpu::D3DFMT_X8R8G8B8 ? static_cast<std::uint32_t>(raw.size()) : 0;
    }
    gpu::HRESULT EnumAdapterModes(std::uint32_t, std::uint32_t, std::uint32_t mode,
                                  gpu::DisplayMode& out) override {
        if (mode >= raw.size()) return D3DERR_INVALIDCALL;
        out = raw[mode];
        return D3D_OK;
    }
    std::vector<gpu::DisplayMode> raw;
};

class SettingsWindowTest : public ::testing::Test {
protected:
    void Start(const std::string& settings = test::kDefaultSettings) {
        program = std::make_unique<test::NullProgram>(settings);
        demo = std::make_unique<test::DemoApplication>(*program);
        program->Dir().Write("Settings.cfg", settings);  // over the copied one
        application = &demo->App();
    }
    void Then(Step step) { demo->Then(std::move(step)); }
    void Run() { EXPECT_EQ(demo->Run(), 0); }

    SettingsWindow* Window() const {
        return dynamic_cast<SettingsWindow*>(application->GetWindow(kSettings));
    }
    // At a point in virtual units (the back buffer need not be 600 pixels high).
    void Click(math::VEC2 p) {
        float scale = frame::GetPixelsPerUnit();
        program->Click(std::round(p.x * scale), std::round(p.y * scale));
    }
    void Key(std::uint32_t key) { program->Key(key); }
    static math::VEC2 Centre(const gui::Control* c) {
        return c->ClientToScreen() +
               math::VEC2(c->GetRect().Width() / 2, c->GetRect().Height() / 2);
    }

    // The menu button's disc, then "Ustawienia graficzne", the menu's third item.
    void OpenFromMenu() {
        Then([this] { Click({40, 40}); });
        Then([this] { Click({30, 72 + 4 + 2 * 22 + 11}); });
    }
    // Opens a row's drop-down with a click on its box and clicks the item.
    void Choose(Row row, unsigned index) {
        Then([this, row] {
            ASSERT_NE(Window(), nullptr);
            Click(Centre(Window()->GetCombo(row)));
        });
        Then([this, row, index] {
            gui::StringList* list = Window()->GetList(row);
            ASSERT_TRUE(list->IsVisible()) << "row " << row << " did not open";
            float y = list->GetItemsRect().top + 18.0f * static_cast<float>(index) + 9 -
                      list->GetScrollBar()->GetValue();
            Click(list->ClientToScreen() + math::VEC2(20, y));
        });
    }
    void ClickButton(gui::Button* (SettingsWindow::*button)() const) {
        Then([this, button] {
            ASSERT_NE(Window(), nullptr);
            Click(Centre((Window()->*button)()));
        });
    }

    Strings Items(Row row) const { return Window()->GetList(row)->GetStrings().Items; }
    // The selected item's text; "-" for none.
    std::string Selected(Row row) const {
        const gui::StringListModel& model = Window()->GetList(row)->GetStrings();
        return model.Selected < model.GetCount() ? model.Items[model.Selected] : "-";
    }
    std::string Status() const { return Window()->GetStatusLabel()->Text; }
    bool Ticked() const {
        return Window()->GetFullScreenCheck()->Checked == gui::AbstractCheckBox::kChecked;
    }
    std::string LogText() { return demo->LogText(); }

    std::unique_ptr<test::NullProgram> program;
    std::unique_ptr<test::DemoApplication> demo;  // goes before the program
    Application* application = nullptr;
};

// Opened windowed with a size the user gave the window: every row shows the current value, the
// back buffer is not chosen in a window, and Zastosuj asks for the windowed 800 x 600 while the
// fields the window does not show stay as they were.
TEST_F(SettingsWindowTest, WindowedOpeningShowsTheCurrentValuesAndAppliesTheWindowedSize) {
    Start(SettingsWith({{"BackBufferWidth", "640"},
                        {"BackBufferHeight", "480"},
                        {"RefreshRate", "75"},
                        {"BackBufferCount", "2"},
                        {"SwapEffect", "FLIP"},
                        {"PresentationInverval", "IMMEDIATE"},
                        {"VertexProcessing", "MIXED"},
                        {"EnableAutoDepthStencil", "true"},
                        {"AutoDepthStencilFormat", "D24S8"},
                        {"LockableBackBuffer", "true"}}));
    frame::DisplaySettings before;
    OpenFromMenu();
    Then([&] {
        SettingsWindow* w = Window();
        ASSERT_NE(w, nullptr);
        before = frame::GetSettings();
        EXPECT_EQ(w->Title, "Ustawienia graficzne");
        EXPECT_EQ(w->GetRect(), math::RECTF(200, 100, 600, 500)) << "400 x 400, centred";
        EXPECT_EQ(Items(SettingsWindow::kAdapter), Strings{"Null display - Null renderer"});
        EXPECT_EQ(Selected(SettingsWindow::kAdapter), "Null display - Null renderer");
        EXPECT_FALSE(Ticked());
        EXPECT_FALSE(w->GetCombo(SettingsWindow::kBackBuffer)->IsEnabled());
        EXPECT_TRUE(Items(SettingsWindow::kBackBuffer).empty());
        EXPECT_EQ(Items(SettingsWindow::kBackBufferFormat), kWindowedFormats);
        const std::pair<Row, const char*> shown[] = {
            {SettingsWindow::kDeviceType, "HAL"},
            {SettingsWindow::kBackBufferFormat, "X8R8G8B8"},
            {SettingsWindow::kMultiSampleType, "NONE"},
            {SettingsWindow::kMultiSampleQuality, "0"},
            {SettingsWindow::kVertexProcessing, "MIXED"},
            {SettingsWindow::kBackBufferCount, "2"},
            {SettingsWindow::kSwapEffect, "FLIP"},
            {SettingsWindow::kPresentationInterval, "IMMEDIATE"},
        };
        for (auto [row, text] : shown)
            EXPECT_EQ(Selected(row), text) << w->GetCaption(row)->Text;
        EXPECT_EQ(Status(), "");
    });
    ClickButton(&SettingsWindow::GetApplyButton);
    Then([&] {
        frame::DisplaySettings expected = before;
        expected.BackBufferWidth = 800;
        expected.BackBufferHeight = 600;
        expected.RefreshRate = 0;
        EXPECT_EQ(frame::GetSettings(), expected);
        EXPECT_EQ(Status(), "Tryb zmieniony.");
    });
    Run();
}

// The fixed lists hold exactly the values the device understands, in the order users read them.
TEST_F(SettingsWindowTest, FixedListsOfferTheNamedValues) {
    Start();
    OpenFromMenu();
    Then([&] {
        ASSERT_NE(Window(), nullptr);
        EXPECT_EQ(Items(SettingsWindow::kDeviceType), (Strings{"HAL", "REF"}));
        Strings multiSamples = {"NONE", "NONMASKABLE"};
        for (int i = 2; i <= 16; ++i)
            multiSamples.push_back(std::to_string(i) + "_SAMPLES");
        EXPECT_EQ(Items(SettingsWindow::kMultiSampleType), multiSamples);
        EXPECT_EQ(Items(SettingsWindow::kMultiSampleQuality),
                  (Strings{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
        EXPECT_EQ(Items(SettingsWindow::kVertexProcessing),
                  (Strings{"AUTO", "HARDWARE", "MIXED", "SOFTWARE"}));
        EXPECT_EQ(Items(SettingsWindow::kBackBufferCount), (Strings{"1", "2", "3"}));
        EXPECT_EQ(Items(SettingsWindow::kSwapEffect), (Strings{"DISCARD", "FLIP", "COPY"}));
        EXPECT_EQ(Items(SettingsWindow::kPresentationInterval),
                  (Strings{"DEFAULT", "ONE", "TWO", "THREE", "FOUR", "IMMEDIATE"}));
    });
    Run();
}

// Ticking "Pełny ekran" asks for a mode and then a format before anything is requested; the
// keyboard alone gets there.
TEST_F(SettingsWindowTest, FullScreenNeedsAModeAndAFormatBeforeItIsRequested) {
    Start();
    const frame::DisplaySettings* settings = &frame::GetSettings();
    auto expectNothingRequested = [&] {
        EXPECT_EQ(Status(), "Błędne dane!");
        EXPECT_EQ(frame::GetSettingsChangeState(), frame::SETTINGS_NONE);
        EXPECT_FALSE(settings->FullScreen);
    };
    OpenFromMenu();
    Then([&] { Click(Centre(Window()->GetFullScreenCheck())); });
    Then([&] {
        ASSERT_TRUE(Ticked());
        EXPECT_TRUE(Window()->GetCombo(SettingsWindow::kBackBuffer)->IsEnabled());
        EXPECT_EQ(
            Items(SettingsWindow::kBackBuffer),
            (Strings{"640 x 480 @ 60", "800 x 600 @ 60", "1024 x 768 @ 60", "1280 x 1024 @ 60"}));
        EXPECT_EQ(Selected(SettingsWindow::kBackBuffer), "-");
        EXPECT_TRUE(Items(SettingsWindow::kBackBufferFormat).empty());
    });
    ClickButton(&SettingsWindow::GetApplyButton);
    Then(expectNothingRequested);
    // Back in a window with the format chosen again the selections equal the current settings:
    // the framework ignores the request, and the complaint about the earlier ones goes.
    Then([&] { Click(Centre(Window()->GetFullScreenCheck())); });
    Choose(SettingsWindow::kBackBufferFormat, 2);
    ClickButton(&SettingsWindow::GetApplyButton);
    Then([&] {
        EXPECT_EQ(Status(), "");
        EXPECT_EQ(frame::GetSettingsChangeState(), frame::SETTINGS_NONE);
    });
    Then([&] { Click(Centre(Window()->GetFullScreenCheck())); });
    // Focus the mode box, open it with Down, pick the second mode, close it with Enter.
    Then([&] { Window()->GetCombo(SettingsWindow::kBackBuffer)->Focus(); });
    Then([&] { Key(platform::VK_DOWN); });
    Then([&] {
        EXPECT_TRUE(Window()->GetList(SettingsWindow::kBackBuffer)->IsVisible());
        Key(platform::VK_DOWN);
        Key(platform::VK_DOWN);
        Key(platform::VK_RETURN);
    });
    Then([&] {
        EXPECT_FALSE(Window()->GetList(SettingsWindow::kBackBuffer)->IsVisible());
        EXPECT_EQ(Selected(SettingsWindow::kBackBuffer), "800 x 600 @ 60");
        EXPECT_EQ(Items(SettingsWindow::kBackBufferFormat), Strings{"X8R8G8B8"});
        EXPECT_EQ(Selected(SettingsWindow::kBackBufferFormat), "-");
    });
    ClickButton(&SettingsWindow::GetApplyButton);
    Then(expectNothingRequested);
    Choose(SettingsWindow::kBackBufferFormat, 0);
    ClickButton(&SettingsWindow::GetApplyButton);
    Then([&] {
        EXPECT_TRUE(settings->FullScreen);
        EXPECT_EQ(settings->BackBufferWidth, 800u);
        EXPECT_EQ(settings->BackBufferHeight, 600u);
        EXPECT_EQ(settings->RefreshRate, 60u);
        EXPECT_EQ(settings->BackBufferFormat, gpu::D3DFMT_X8R8G8B8);
        EXPECT_EQ(Status(), "Tryb zmieniony.");
    });
    Run();
}

// A driver's modes come unsorted, repeated and in several formats: each size and rate is
// listed once in order, and a new mode keeps the chosen format while it offers it.
TEST_F(SettingsWindowTest, ModesAreListedOnceInOrderAndKeepTheFormatTheyOffer) {
    Start();
    const std::uint32_t X8 = gpu::D3DFMT_X8R8G8B8, A2 = gpu::D3DFMT_A2R10G10B10;
    frame::SetDirect3DFactory([&]() -> std::unique_ptr<gpu::IDirect3D> {
        return std::make_unique<RawModesDirect3D>(std::vector<gpu::DisplayMode>{
            {1024, 768, 75, X8},
            {1024, 768, 60, A2},
            {800, 600, 60, X8},
            {1024, 600, 60, X8},
            {1024, 768, 60, X8},
            {800, 600, 60, X8},
            {640, 480, 60, X8},
            {800, 600, 60, A2},
        });
    });
    OpenFromMenu();
    Then([&] { Click(Centre(Window()->GetFullScreenCheck())); });
    Then([&] {
        EXPECT_EQ(Items(SettingsWindow::kBackBuffer),
                  (Strings{"640 x 480 @ 60", "800 x 600 @ 60", "1024 x 600 @ 60", "1024 x 768 @ 60",
                           "1024 x 768 @ 75"}));
    });
    Choose(SettingsWindow::kBackBuffer, 1);
    Then([&] {
        EXPECT_EQ(Items(SettingsWindow::kBackBufferFormat), (Strings{"X8R8G8B8", "A2R10G10B10"}))
            << "each format once, in the order of their values";
    });
    Choose(SettingsWindow::kBackBufferFormat, 1);
    Choose(SettingsWindow::kBackBuffer, 3);
    Then([&] { EXPECT_EQ(Selected(SettingsWindow::kBackBufferFormat), "A2R10G10B10"); });
    Choose(SettingsWindow::kBackBuffer, 4);
    Then([&] {
        EXPECT_EQ(Items(SettingsWindow::kBackBufferFormat), Strings{"X8R8G8B8"});
        EXPECT_EQ(Selected(SettingsWindow::kBackBufferFormat), "-");
    });
    // Back to a window: the windowed formats, still with the chosen one.
    Choose(SettingsWindow::kBackBufferFormat, 0);
    Then([&] { Click(Centre(Window()->GetFullScreenCheck())); });
    Then([&] {
        EXPECT_FALSE(Window()->GetCombo(SettingsWindow::kBackBuffer)->IsEnabled());
        EXPECT_TRUE(Items(SettingsWindow::kBackBuffer).empty());
        EXPECT_EQ(Items(SettingsWindow::kBackBufferFormat), kWindowedFormats);
        EXPECT_EQ(Selected(SettingsWindow::kBackBufferFormat), "X8R8G8B8");
    });
    Run();
}

// Opened in full screen the current mode is chosen; another adapter brings its own modes and
// the request names it.
TEST_F(SettingsWindowTest, FullScreenOpeningAndAnotherAdapter) {
    Start(SettingsWith({{"FullScreen", "true"},
                        {"BackBufferWidth", "1024"},
                        {"BackBufferHeight", "768"},
                        {"RefreshRate", "60"}}));
    platform::null::NullAdapter second;
    second.identifier.description = "Second display - Null renderer";
    second.modes = {{1600, 900, 60, gpu::D3DFMT_X8R8G8B8}, {1280, 720, 50, gpu::D3DFMT_X8R8G8B8}};
    second.current = second.modes[0];
    program->Direct3D().Adapters().push_back(second);
    OpenFromMenu();
    Then([&] {
        ASSERT_NE(Window(), nullptr);
        EXPECT_TRUE(Ticked());
        EXPECT_TRUE(Window()->GetCombo(SettingsWindow::kBackBuffer)->IsEnabled());
        EXPECT_EQ(Items(SettingsWindow::kAdapter),
                  (Strings{"Null display - Null renderer", "Second display - Null renderer"}));
        EXPECT_EQ(Selected(SettingsWindow::kAdapter), "Null display - Null renderer");
        EXPECT_EQ(Selected(SettingsWindow::kBackBuffer), "1024 x 768 @ 60");
        EXPECT_EQ(Items(SettingsWindow::kBackBufferFormat), Strings{"X8R8G8B8"});
        EXPECT_EQ(Selected(SettingsWindow::kBackBufferFormat), "X8R8G8B8");
    });
    Choose(SettingsWindow::kAdapter, 1);
    Then([&] {
        EXPECT_EQ(Items(SettingsWindow::kBackBuffer),
                  (Strings{"1280 x 720 @ 50", "1600 x 900 @ 60"}));
        EXPECT_EQ(Selected(SettingsWindow::kBackBuffer), "-");
        EXPECT_TRUE(Items(SettingsWindow::kBackBufferFormat).empty());
    });
    Choose(SettingsWindow::kBackBuffer, 0);
    Choose(SettingsWindow::kBackBufferFormat, 0);
    ClickButton(&SettingsWindow::GetApplyButton);
    Then([&] {
        const frame::DisplaySettings& s = frame::GetSettings();
        EXPECT_EQ(s.Adapter, 1u);
        EXPECT_EQ(s.BackBufferWidth, 1280u);
        EXPECT_EQ(s.BackBufferHeight, 720u);
        EXPECT_EQ(s.RefreshRate, 50u);
        EXPECT_EQ(Status(), "Tryb zmieniony.");
    });
    Run();
}

// Values the lists do not offer (a device type only a settings file can name, a back-buffer
// count of 0) show no selection, and nothing is requested until the user picks one.
TEST_F(SettingsWindowTest, ValuesTheListsLackLeaveNoSelectionUntilChosen) {
    Start(SettingsWith({{"BackBufferCount", "0"}}));
    // The device cannot be made as "SW"; a change made while it is lost is taken as it is.
    demo->Frame([] { frame::GetDevice()->SimulateDeviceLoss(); });
    demo->Frame([] {
        ASSERT_TRUE(frame::IsDeviceLost());
        frame::DisplaySettings s = frame::GetSettings();
        s.DeviceType = gpu::D3DDEVTYPE_SW;
        frame::RequestSettingsChange(s);
    });
    OpenFromMenu();
    Then([&] {
        ASSERT_NE(Window(), nullptr);
        ASSERT_EQ(frame::GetSettings().DeviceType, gpu::D3DDEVTYPE_SW);
        EXPECT_EQ(Selected(SettingsWindow::kDeviceType), "-");
        EXPECT_EQ(Selected(SettingsWindow::kBackBufferCount), "-");
    });
    ClickButton(&SettingsWindow::GetApplyButton);
    Then([&] { EXPECT_EQ(Status(), "Błędne dane!"); });
    Choose(SettingsWindow::kDeviceType, 0);
    ClickButton(&SettingsWindow::GetApplyButton);
    Then([&] {
        EXPECT_EQ(Status(), "Błędne dane!") << "the count is still missing";
        EXPECT_EQ(frame::GetSettings().DeviceType, gpu::D3DDEVTYPE_SW);
    });
    Choose(SettingsWindow::kBackBufferCount, 1);
    ClickButton(&SettingsWindow::GetApplyButton);
    Then([&] {
        EXPECT_EQ(frame::GetSettings().DeviceType, gpu::D3DDEVTYPE_HAL);
        EXPECT_EQ(frame::GetSettings().BackBufferCount, 2u);
        EXPECT_EQ(Status(), "Tryb zmieniony.");
    });
    Run();
}

// A format the device cannot make: the framework goes back to the old settings, the window says
// so and keeps what the user chose.
TEST_F(SettingsWindowTest, FailedChangeIsReportedAndTheSelectionsStay) {
    Start();
    program->Direct3D().Settings().unmakeableFormats = {gpu::D3DFMT_R5G6B5};
    OpenFromMenu();
    Choose(SettingsWindow::kBackBufferFormat, 5);
    ClickButton(&SettingsWindow::GetApplyButton);
    Then([&] {
        EXPECT_EQ(Status(), "Nie udało się!");
        EXPECT_EQ(frame::GetSettings().BackBufferFormat, gpu::D3DFMT_X8R8G8B8);
        EXPECT_EQ(Selected(SettingsWindow::kBackBufferFormat), "R5G6B5");
        EXPECT_EQ(frame::GetSettingsChangeState(), frame::SETTINGS_NONE);
    });
    Choose(SettingsWindow::kBackBufferFormat, 1);
    ClickButton(&SettingsWindow::GetApplyButton);
    Then([&] {
        EXPECT_EQ(Status(), "Tryb zmieniony.");
        EXPECT_EQ(frame::GetSettings().BackBufferFormat, gpu::D3DFMT_A8R8G8B8);
    });
    Run();
}

// OK requests and closes (the result is only logged: the window is gone); Anuluj closes and
// requests nothing, also when its click closes a drop-down that is still open.
TEST_F(SettingsWindowTest, OkAppliesAndClosesAnulujOnlyCloses) {
    Start();
    OpenFromMenu();
    Choose(SettingsWindow::kSwapEffect, 2);
    ClickButton(&SettingsWindow::GetOkButton);
    Then([&] {
        EXPECT_EQ(Window(), nullptr);
        EXPECT_EQ(frame::GetSettings().SwapEffect, gpu::D3DSWAPEFFECT_COPY);
    });
    OpenFromMenu();
    Then([&] {
        ASSERT_NE(Window(), nullptr);
        EXPECT_EQ(Selected(SettingsWindow::kSwapEffect), "COPY") << "a fresh window";
        Click(Centre(Window()->GetCombo(SettingsWindow::kDeviceType)));
    });
    Then([&] {
        ASSERT_TRUE(Window()->GetList(SettingsWindow::kDeviceType)->IsVisible());
        Key(platform::VK_END);
        Click(Centre(Window()->GetCancelButton()));
    });
    Then([&] {
        EXPECT_EQ(Window(), nullptr);
        EXPECT_EQ(frame::GetSettingsChangeState(), frame::SETTINGS_NONE);
        EXPECT_EQ(frame::GetSettings().DeviceType, gpu::D3DDEVTYPE_HAL);
        for (gui::Control* popup : gui::Manager::Get().GetLayer(gui::Manager::kPopupLayer))
            EXPECT_EQ(dynamic_cast<gui::StringList*>(popup), nullptr) << "a list left behind";
    });
    // Left open with a drop-down showing while the program ends.
    OpenFromMenu();
    Then([&] { Click(Centre(Window()->GetCombo(SettingsWindow::kMultiSampleType))); });
    Run();
    const std::string log = LogText();
    std::size_t first = log.find("Settings change state == SUCCEEDED");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("Settings change state == SUCCEEDED", first + 1), std::string::npos);
}

}  // namespace
