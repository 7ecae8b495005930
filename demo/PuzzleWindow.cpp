// The puzzle window.
#include "demo/PuzzleWindow.h"

#include <cstdint>
#include <cstdlib>

#include "Common/Conversions.h"
#include "Common/Format.h"
#include "client/Gui/Button.h"
#include "client/Gui/Edit.h"
#include "client/Gui/Label.h"
#include "client/Gui/Manager.h"
#include "client/Gui/StringList.h"
#include "client/Gui/TextComboBox.h"
#include "client/Res_d3d/FontMetrics.h"

namespace {

// An optional sign and at least one digit, within 32 bits.
bool ParseGuess(const std::string& text, int& out) {
    // Skips one leading sign so that a digit must follow it: "" and "+" both leave digits >= size
    // and are refused.
    std::size_t digits = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (digits >= text.size()) return false;
    std::int32_t value = 0;
    // Any nonzero result from StrToInt rejects the text; out is written only on success.
    if (StrToInt(text, value) != 0) return false;
    out = value;
    return true;
}

}  // namespace

PuzzleWindow::PuzzleWindow(const math::RECTF& rect) : Window(rect, "Zagadka") {
    label = new gui::Label(this, "", res::TEXT_TOP | res::TEXT_LEFT | res::TEXT_WORD_WRAP);
    // No parent: this is the combo box's pop-up list, so the destructor hands it to the manager
    // separately.
    historyList = new gui::StringList(nullptr);
    guessCombo = new gui::TextComboBox(this, historyList);
    okButton = new gui::Button(this, "OK", true);
    okButton->OnClick.Bind(this, &PuzzleWindow::OnOkClick);
    guessCombo->GetEdit()->OnEnter.Bind(this, &PuzzleWindow::OnGuessEnter);
    UpdateText();
    OnRectChange();
}

PuzzleWindow::~PuzzleWindow() {
    gui::Manager::Get().DeleteLater(historyList);
}

void PuzzleWindow::OnRectChange() {
    math::RECTF client;
    GetClientRect(client);
    float w = client.Width();
    label->SetRect(math::RECTF(8, 8, w - 8, 128));
    guessCombo->SetRect(math::RECTF(8, 136, w - 48, 160));
    okButton->SetRect(math::RECTF(w - 40, 136, w - 8, 160));
    // Sized to the combo box's width, which runs from 8 to w - 48.
    historyList->SetRect(math::RECTF(0, 0, (w - 48) - 8, 120));
}

void PuzzleWindow::OnOkClick(gui::AbstractButton*) {
    Guess();
}

void PuzzleWindow::OnGuessEnter(gui::Edit*) {
    Guess();
}

void PuzzleWindow::Guess() {
    gui::Edit* edit = guessCombo->GetEdit();
    int g = 0;
    // When solved, or when the text is not a number, nothing is recorded, cleared or counted.
    if (solved || !ParseGuess(edit->GetText(), g)) return;
    // Widened to long long so the difference cannot overflow; a guess exactly tolerance away from
    // answer still wins.
    if (std::llabs(static_cast<long long>(g) - answer) <= tolerance) {
        solved = true;
        guessCombo->SetEnabled(false);
        okButton->SetEnabled(false);
    } else if (g < answer && g > low) {
        // The bounds only tighten; a guess outside the current range changes nothing shown, but it
        // is still recorded and counted.
        low = g;
    } else if (g > answer && g < high) {
        high = g;
    }
    historyList->GetStrings().Items.push_back(edit->GetText());
    historyList->UpdateLayout();
    edit->SetText("");
    // Counted before UpdateText, so a win on the third guess reports 3 tries.
    ++tries;
    UpdateText();
}

void PuzzleWindow::UpdateText() {
    std::string text = "Zgadnij, ile linii kodu ma kontrolka EDIT. Można się pomylić o 10.";
    if (solved) {
        text += (Format("\n\nBrawo!\nPrawidłowa odpowiedź to #.\nWygrałeś po # próbach.") % answer %
                 tries)
                    .str();
    } else {
        text += (Format("\n\nLiczba mieści się w przedziale #..#") % low % high).str();
    }
    label->Text = text;
}
