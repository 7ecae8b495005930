// The controls as a person sees them, drawn by the real OpenGL device (SDL's offscreen driver:
// no display needed) with the demo's own data, and compared with a reference picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "client/Framework/Framework.h"
#include "client/Gfx2D/Canvas.h"
#include "client/Gfx2D/Sprite.h"
#include "client/Gui/Button.h"
#include "client/Gui/CheckBox.h"
#include "client/Gui/Edit.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Label.h"
#include "client/Gui/Manager.h"
#include "client/Gui/Menu.h"
#include "client/Gui/RadioButton.h"
#include "client/Gui/StringList.h"
#include "client/Gui/TabControl.h"
#include "client/Gui/TrackBar.h"
#include "client/Gui/Window.h"
#include "client/Res_d3d/Font.h"
#include "client/Res_d3d/Res_d3d.h"
#include "tests/support/Golden.h"
#include "tests/support/NullProgram.h"
#include "tests/support/Resources.h"
#include "tests/support/SdlVideo.h"

namespace {

namespace gpu = platform::gpu;
using math::RECTF;

// A button that can be shown held down without a mouse.
class HeldButton : public gui::Button {
public:
    using Button::Button;
    // Sets the protected Pressed flag directly, so the button is drawn with its pressed look even
    // though no mouse press ever reaches it.
    void Hold() { Pressed = true; }
};

// Clears the back buffer to one fixed colour, draws every control the GUI manager holds, and
// flushes the canvas before EndScene so that the sprites it has queued are submitted inside the
// scene.
void DrawScene() {
    gpu::IDevice& device = *frame::GetDevice();
    gfx2d::BeginScene2d(device, 0xFF202838);
    gui::Manager::Get().Draw();
    gfx2d::GetCanvas().Flush();
    device.EndScene();
}

TEST(ShowcaseGolden, WindowWithEveryBasicControlAndAnOpenMenu) {
    // SDL reads SDL_VIDEODRIVER when its video starts, so this has to be set before the
    // process-wide video hold on the next line.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    test::HoldSdlVideoForTheProcess();
    test::NullProgram program;
    program.Dir().CopyFiles(VELDMOOR_DATA_DIR);
    // Other tests may leave the GUI manager, canvas, sprite repository and resource manager in
    // place, built against another device. They are destroyed here so that the first frame
    // rebuilds them against the real window system.
    frame::ResetFramework();  // the real window system and device this time
    frame::SetWindowSystem(platform::CreateWindowSystem(platform::Backend::kReal));
    // With the clock held at zero, anything timed draws the same way on every run, so the picture
    // can be compared with a fixed reference.
    frame::SetClock([] { return 0.0f; });  // the caret and hints hold still
    gui::Manager::Destroy();
    gfx2d::DestroyCanvas();
    gfx2d::DestroySpriteRepository();
    res::DestroyManager();

    gui::Window* window = nullptr;
    gui::Menu* menu = nullptr;
    std::vector<std::uint32_t> pixels;
    std::uint32_t width = 0, height = 0;
    // Builds the whole scene on the first call only, while window is still null. The resources are
    // loaded here rather than before program.Run because they need the device that exists inside a
    // frame. Every call, the first included, then draws and processes the events that focus
    // changes and the popup have queued.
    auto frameStep = [&] {
        if (!window) {
            // The create and restore events come after loading, so the resources make their device
            // objects from files that have already been read.
            res::RegisterD3dResourceTypes();
            res::GetManager().LoadFromFile("Resources.qen");
            res::GetManager().Event(res::EVENT_DEVICE_CREATE);
            res::GetManager().Event(res::EVENT_DEVICE_RESTORE);
            gfx2d::GetSpriteRepository().LoadFromFile("Sprites.qen");
            gui::GuiSprite = gfx2d::GetSpriteRepository().MustGetSprite("GUI");
            gui::GuiFont = res::GetManager().MustGetResourceEx<res::Font>("Font02");

            window = new gui::Window(RECTF(20, 20, 520, 400), "Kontrolki – przegląd");
            auto place = [](gui::Control* c, float l, float t, float r, float b) {
                c->SetRect(RECTF(l, t, r, b));
            };
            place(new gui::Label(window, "Przyciski w czterech stanach:",
                                 res::TEXT_LEFT | res::TEXT_MIDDLE | res::TEXT_SINGLE_LINE),
                  10, 6, 300, 26);
            place(new gui::Button(window, "Zwykły", true), 10, 32, 110, 58);
            auto* focused = new gui::Button(window, "Aktywny", true);
            place(focused, 120, 32, 220, 58);
            auto* held = new HeldButton(window, "Wciśnięty", true);
            place(held, 230, 32, 330, 58);
            held->Hold();
            auto* off = new gui::Button(window, "Wyłączony", true);
            place(off, 340, 32, 440, 58);
            off->SetEnabled(false);
            const char* boxes[] = {"Nie zaznaczone", "Zaznaczone", "Nieokreślone"};
            for (int i = 0; i < 3; ++i) {
                auto* box = new gui::CheckBox(window, boxes[i]);
                // Checked takes 0, 1 and 2, one box for each value, in the order of the labels.
                box->Checked = i;
                // The rows are 24 pixels apart; for example, i = 2 gives top 70 + 48 = 118 and
                // bottom 92 + 48 = 140.
                place(box, 10, 70 + 24.0f * i, 200, 92 + 24.0f * i);
            }
            const char* radios[] = {"Mały", "Średni", "Duży"};
            for (int i = 0; i < 3; ++i)
                place(new gui::RadioButton(window, radios[i], 41, i == 1), 220, 70 + 24.0f * i, 400,
                      92 + 24.0f * i);
            auto* tabs = new gui::TabControl(window);
            place(tabs, 10, 150, 480, 340);
            tabs->AddTab("Ogólne");
            gui::TabControl::Tab* second = tabs->AddTab("Grafika");
            tabs->AddTab("Dźwięk");
            // Selects the second tab, the one the following controls are placed in, so that they
            // appear in the picture.
            tabs->SelectTab(1);
            place(new gui::Label(second,
                                 "Zawartość drugiej zakładki, zawijana po słowach, gdy "
                                 "tekst nie mieści się w jednym wierszu.",
                                 res::TEXT_LEFT | res::TEXT_TOP | res::TEXT_WORD_WRAP),
                  10, 10, 300, 80);
            auto* edit = new gui::Edit(second, false);
            edit->SetText("Zażółć gęślą jaźń");
            place(edit, 10, 50, 200, 74);
            auto* password = new gui::Edit(second, true);
            password->SetText("tajne");
            place(password, 10, 80, 200, 104);
            auto* track = new gui::TrackBar(second);
            track->SetRange(0, 1, 0.1);
            track->SetValue(0.6);
            place(track, 10, 110, 200, 134);
            auto* list = new gui::StringList(second);
            for (const char* item :
                 {"Pierwsza", "Druga", "Trzecia", "Czwarta", "Piąta", "Szósta", "Siódma"})
                list->GetStrings().Items.push_back(item);
            list->GetStrings().SetSelected(2);
            place(list, 220, 50, 450, 150);
            // Called after place, so the list lays out its seven items within the rectangle it was
            // just given.
            list->UpdateLayout();
            focused->Focus();
            menu = new gui::Menu;
            menu->AddItem("Otwórz", "Ctrl+O", 1);
            menu->AddItem("Zapisz jako…", "Ctrl+Shift+S", 2);
            menu->AddSeparator();
            menu->AddItem("Zakończ", "Alt+F4", 3);
            // The popup point lies at x = 560, right of the window's edge at 520, so the menu is
            // drawn beside the window instead of covering its controls.
            menu->Popup({560, 60});
            // The menu has the focus now; give it back to the button for its look.
            focused->Focus();
            menu->SetVisible(true);
        }
        DrawScene();
        gui::Manager::Get().ProcessEvents();
    };
    // Three building and settling frames run first. The fourth frame only draws and reads the back
    // buffer, so the picture reflects the state after the events of the earlier frames.
    program.Run({frameStep, frameStep, frameStep, [&] {
                     DrawScene();
                     frame::GetDevice()->ReadBackBuffer(pixels, width, height);
                 }});
    // The global sprite and font pointers are cleared after their owners are destroyed, so later
    // tests never find them pointing at freed objects.
    delete window;
    delete menu;
    gui::Manager::Destroy();
    gfx2d::DestroyCanvas();
    gfx2d::DestroySpriteRepository();
    res::DestroyManager();
    gui::GuiSprite = nullptr;
    gui::GuiFont = nullptr;
    // The width is checked before the comparison, which would otherwise run against a buffer of
    // the wrong size.
    ASSERT_EQ(width, 800u);
    test::GoldenResult result =
        test::CompareWithGolden("gui-controls", pixels, width, height, 12, 40);
    EXPECT_TRUE(result.matches) << result.message;
}

}  // namespace
