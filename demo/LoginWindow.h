// A mock login form: a note, a login and a password field, OK and Anuluj. It only shows the
// controls; every way of finishing it closes the window.
#pragma once

#include "client/Gui/Window.h"

namespace gui {
class AbstractButton;
class Button;
class Edit;
class Label;
}  // namespace gui

class LoginWindow : public gui::Window {
public:
    explicit LoginWindow(const math::RECTF& rect);

protected:
    void OnRectChange() override;

private:
    void OnButtonClick(gui::AbstractButton* button);
    void OnEditEnter(gui::Edit* edit);
    void Finish();

    gui::Label* label;
    gui::Edit* loginEdit;
    gui::Edit* passwordEdit;
    gui::Button* okButton;
    gui::Button* cancelButton;
};
