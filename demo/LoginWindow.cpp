// The login window.
#include "demo/LoginWindow.h"

#include "client/Gui/Button.h"
#include "client/Gui/Edit.h"
#include "client/Gui/Label.h"
#include "client/Res_d3d/FontMetrics.h"

// The controls are laid out by calling OnRectChange once, after all of them exist.
LoginWindow::LoginWindow(const math::RECTF& rect) : Window(rect, "Okno logowania") {
    label = new gui::Label(this, "To jest tylko atrapa. To okienko nic nie robi.",
                           res::TEXT_TOP | res::TEXT_LEFT | res::TEXT_WORD_WRAP);
    loginEdit = new gui::Edit(this, false);
    loginEdit->CueText = "Login";
    passwordEdit = new gui::Edit(this, true);
    passwordEdit->CueText = "Hasło";
    okButton = new gui::Button(this, "OK", true);
    cancelButton = new gui::Button(this, "Anuluj", true);
    // OK, Anuluj and Enter in either field all lead to Finish, so every way out behaves the same.
    okButton->OnClick.Bind(this, &LoginWindow::OnButtonClick);
    cancelButton->OnClick.Bind(this, &LoginWindow::OnButtonClick);
    loginEdit->OnEnter.Bind(this, &LoginWindow::OnEditEnter);
    passwordEdit->OnEnter.Bind(this, &LoginWindow::OnEditEnter);
    OnRectChange();
}

void LoginWindow::OnRectChange() {
    math::RECTF client;
    GetClientRect(client);
    float w = client.Width();
    // Both 100-wide buttons sit 4 pixels either side of this centre line, at c - 104 to c - 4 and
    // c + 4 to c + 104.
    float c = w / 2;
    label->SetRect(math::RECTF(8, 8, w - 8, 56));
    loginEdit->SetRect(math::RECTF(8, 64, w - 8, 88));
    passwordEdit->SetRect(math::RECTF(8, 96, w - 8, 120));
    okButton->SetRect(math::RECTF(c - 104, 128, c - 4, 152));
    cancelButton->SetRect(math::RECTF(c + 4, 128, c + 104, 152));
}

void LoginWindow::OnButtonClick(gui::AbstractButton*) {
    Finish();
}

void LoginWindow::OnEditEnter(gui::Edit*) {
    Finish();
}

void LoginWindow::Finish() {
    // Closing is left to whatever is bound to OnClose.
    OnClose(this);
}
