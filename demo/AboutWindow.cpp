// The about box.
#include "demo/AboutWindow.h"

#include "client/Gui/Label.h"
#include "client/Gui/TabControl.h"
#include "client/Res_d3d/FontMetrics.h"

namespace {

// The program tab's text. Its explicit line breaks are kept, and any longer line is wrapped at the
// label's width by the flags set in the constructor.
const char* const kProgram =
    "Veldmoor\n"
    "GUI ZaraRizo\n"
    "Wersja 1.0, grudzień 2026\n"
    "\n"
    "Program prezentuje kod napisany do tej pory w szóstej iteracji projektu:\n"
    "• moduły bazowe: konwersje, obsługa błędów, matematyka, logowanie, profilowanie, "
    "parsowanie konfiguracji,\n"
    "• szkielet aplikacji Direct3D,\n"
    "• menedżer zasobów,\n"
    "• grafika 2D: rysowanie spritów i tekstu,\n"
    "• system GUI: szkielet i podstawowe kontrolki.\n"
    "\n"
    "Kod źródłowy: około 20 000 linii C++.\n"
    "Narzędzia i biblioteki: GCC, CMake, SDL2, OpenGL, FreeType, cairo, stb_image, Boost, "
    "GoogleTest.";

const char* const kAuthor =
    "Autor: zespół Veldmoor\n"
    "Kontakt: veldmoor@example.org\n"
    "\n"
    "Podziękowania dla wszystkich, którzy testowali kolejne wersje, "
    "i pozdrowienia dla twórców bibliotek, na których stoi ten program.";

}  // namespace

AboutWindow::AboutWindow(const math::RECTF& rect) : Window(rect, "O programie") {
    // The flags align both texts to the top left with word wrap on, so long lines break at the
    // label's right edge instead of running past it.
    const unsigned flags = res::TEXT_TOP | res::TEXT_LEFT | res::TEXT_WORD_WRAP;
    tabs = new gui::TabControl(this);
    gui::TabControl::Tab* program = tabs->AddTab("Program");
    gui::TabControl::Tab* author = tabs->AddTab("Autor");
    programLabel = new gui::Label(program, kProgram, flags);
    authorLabel = new gui::Label(author, kAuthor, flags);
    // Tab 0 is the program tab because it was added first, so the box opens on it.
    tabs->SelectTab(0);
    // Sizes the tab control and both labels to the starting rect. Without this call they would
    // stay unplaced until the window's rect first changes.
    OnRectChange();
}

void AboutWindow::OnRectChange() {
    math::RECTF client;
    GetClientRect(client);
    tabs->SetRect(math::RECTF(0, 0, client.Width(), client.Height()));
    // The tab control lays its pages out when it hears of its new size; place the labels by the
    // page size that will follow from it.
    float cw = client.Width() - 4, ch = client.Height() - 26;
    // Both labels get the same rect because each one sits on its own tab page.
    for (gui::Label* label : {programLabel, authorLabel})
        label->SetRect(math::RECTF(8, 8, cw - 8, ch - 8));
}
