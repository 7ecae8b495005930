// The demo's entry point: logging, the application, the GUI manager as the first input object,
// and the framework's Go.
#include <memory>

#include "Common/Logger.h"
#include "client/Framework/Framework.h"
#include "client/Gui/Manager.h"
#include "demo/Application.h"

namespace {
Application* g_application = nullptr;
}

int main() {
    logger::CreateLogger();
    auto* log = new logger::TextFileLog("Log.txt", "");
    logger::GetLogger()->Register(log, 0xFFFFFFFF);

    g_application = new Application;
    frame::RegisterFrameObject(g_application);
    gui::Manager& gui = gui::Manager::Get();
    frame::RegisterInputObject(&gui);
    frame::RegisterInputObject(g_application);
    gui.OnUnhandledKeyDown.Bind(g_application, &Application::OnUnhandledKeyDown);
    gui.OnUnhandledKeyUp.Bind(g_application, &Application::OnUnhandledKeyUp);
    gui.OnUnhandledChar.Bind(g_application, &Application::OnUnhandledChar);
    gui.OnUnhandledPadButton.Bind(g_application, &Application::OnUnhandledPadButton);
    frame::SetTitle("Veldmoor - GUI ZaraRizo");
    int result = frame::Go("VELDMOOR", 800, 600, [] {
        if (g_application) g_application->FrameStep();
    });

    delete g_application;
    g_application = nullptr;
    logger::DeleteLogger();
    delete log;
    return result;
}
