// The statistics window: frame, draw and resource figures, refreshed every frame.
#pragma once

#include "client/Gui/Window.h"

namespace gui {
class Label;
}

class StatsWindow : public gui::Window {
public:
    explicit StatsWindow(const math::RECTF& rect);
    void Refresh();

protected:
    void OnRectChange() override;

private:
    gui::Label* label;
};
