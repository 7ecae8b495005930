// Hello: a window with a label, an edit box, a check box and a button that copies the edit
// box's text into the label (in capitals while the box is checked). Escape closes the program,
// F12 saves Screenshot.png. It runs in a folder holding the starter skin.
#include <cstdint>

#include "Common/Conversions.h"
#include "Common/Logger.h"
#include "client/Framework/Framework.h"
#include "client/Gfx2D/Canvas.h"
#include "client/Gfx2D/Sprite.h"
#include "client/Gui/Button.h"
#include "client/Gui/CheckBox.h"
#include "client/Gui/Edit.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Label.h"
#include "client/Gui/Manager.h"
#include "client/Gui/Window.h"
#include "client/ResMngr/ResMngr.h"
#include "client/Res_d3d/Font.h"
#include "client/Res_d3d/Res_d3d.h"
#include "platform/WindowSystem.h"

namespace gpu = platform::gpu;

class Hello final : public frame::IFrameObject {
public:
    void OnCreate() override {
        // The skin: resources (textures, fonts, effects), sprites, and what every control shares.
        res::RegisterD3dResourceTypes();
        res::GetManager().LoadFromFile("Resources.qen");
        gfx2d::GetSpriteRepository().LoadFromFile("Sprites.qen");
        for (gui::Cursor*& cursor : gui::StandardCursors)
            cursor = new gui::DragData;
        gui::GuiFont = res::GetManager().MustGetResourceEx<res::Font>("Font02");
        gui::GuiSprite = gfx2d::GetSpriteRepository().MustGetSprite("GUI");

        // Positions are in virtual units: the screen is 600 high. Children are placed in their
        // window's client area.
        window = new gui::Window(math::RECTF(200, 160, 600, 360), "Witaj, świecie");
        label = new gui::Label(window, "Wpisz tekst i naciśnij przycisk.",
                               res::TEXT_TOP | res::TEXT_LEFT | res::TEXT_WORD_WRAP);
        label->SetRect(math::RECTF(8, 8, 382, 40));
        edit = new gui::Edit(window, false);
        edit->CueText = "Tekst";
        edit->SetRect(math::RECTF(8, 48, 382, 72));
        capitals = new gui::CheckBox(window, "Wielkimi literami");
        capitals->SetRect(math::RECTF(8, 80, 382, 100));
        auto* button = new gui::Button(window, "Kopiuj", true);
        button->SetRect(math::RECTF(274, 112, 382, 136));
        button->OnClick.Bind(this, &Hello::OnCopy);
        gui::Manager::Get().OnUnhandledKeyDown.Bind(this, &Hello::OnKey);
    }

    void OnDestroy() override {
        gui::Manager& gui = gui::Manager::Get();
        gui.DeleteLater(window);  // and its children with it
        gui.OnUnhandledKeyDown.Clear();
        for (gui::Cursor*& cursor : gui::StandardCursors) {
            delete cursor;
            cursor = nullptr;
        }
    }

    // The resources follow the graphics device through creation, loss and reset.
    void OnDeviceCreate() override { res::GetManager().Event(res::EVENT_DEVICE_CREATE); }
    void OnDeviceRestore() override { res::GetManager().Event(res::EVENT_DEVICE_RESTORE); }
    void OnDeviceInvalidate() override {
        gfx2d::GetCanvas().DiscardBatch();
        res::GetManager().Event(res::EVENT_DEVICE_INVALIDATE);
    }
    void OnDeviceDestroy() override { res::GetManager().Event(res::EVENT_DEVICE_DESTROY); }

    void Frame() {
        gpu::IDevice* device = frame::GetDevice();
        if (device && !frame::IsDeviceLost()) {
            gfx2d::BeginScene2d(*device, 0xFF203040);
            gui::Manager::Get().Draw();
            gfx2d::GetCanvas().Flush();
            device->EndScene();
        }
        res::GetManager().OnFrame();
        gui::Manager::Get().ProcessEvents();  // clicks and keys reach the controls here
    }

private:
    void OnCopy(gui::AbstractButton*) {
        const std::string& text = edit->GetText();
        label->Text = capitals->Checked == gui::CheckBox::kChecked ? UpperCase(text) : text;
        logger::Log("Label: " + label->Text, 1);
    }

    void OnKey(std::uint32_t key) {
        if (key == platform::VK_ESCAPE) frame::Exit();
        if (key == platform::VK_F1 + 11 && frame::GetDevice() &&
            !Failed(gpu::SaveBackBuffer(*frame::GetDevice(), "Screenshot.png")))
            logger::Log("Screenshot: Screenshot.png", 1);
    }

    gui::Window* window = nullptr;
    gui::Label* label = nullptr;
    gui::Edit* edit = nullptr;
    gui::CheckBox* capitals = nullptr;
};

int main() {
    logger::CreateLogger();
    logger::TextFileLog log("Log.txt", "");
    logger::GetLogger()->Register(&log, 0xFFFFFFFF);

    Hello hello;
    frame::RegisterFrameObject(&hello);
    frame::RegisterInputObject(&gui::Manager::Get());  // the GUI sees input first
    frame::SetTitle("Veldmoor hello");
    int result = frame::Go("VELDMOOR_HELLO", 800, 600, [&] { hello.Frame(); });

    logger::DeleteLogger();
    return result;
}
