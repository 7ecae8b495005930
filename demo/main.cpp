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

// The sanitizer runtime's leak check, present only in sanitizer builds. It runs when main ends,
// while the graphics driver SDL loaded is still mapped: the exit handlers unload it, and a leak
// inside a library that is gone can no longer be matched to its suppression.
extern "C" void __lsan_do_leak_check() __attribute__((weak));

int main() {
    logger::CreateLogger();
    // Before Go, failures are start-up failures too: a Log.txt that cannot be created or
    // written (a folder of that name, a full disk) ends the program with one report.
    std::unique_ptr<logger::TextFileLog> log;
    try {
        log = std::make_unique<logger::TextFileLog>("Log.txt", "");
        logger::GetLogger()->Register(log.get(), 0xFFFFFFFF);
        g_application = new Application;
    } catch (const err::Error& e) {
        logger::DeleteLogger();
        frame::ReportError(e);
        return -1;
    }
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
    log.reset();
    if (__lsan_do_leak_check) __lsan_do_leak_check();
    return result;
}
