// The about box: two tabs, the program and its author.
#pragma once

#include "client/Gui/Window.h"

namespace gui {
class Label;
class TabControl;
}  // namespace gui

class AboutWindow : public gui::Window {
public:
    explicit AboutWindow(const math::RECTF& rect);

protected:
    void OnRectChange() override;

private:
    gui::TabControl* tabs;
    gui::Label* programLabel;
    gui::Label* authorLabel;
};
