// The demo's text hints: a plain one the application shows in the status line, and a popup one
// the GUI manager draws near the mouse, kept on the screen.
#pragma once

#include <string>

#include "client/Gui/Hint.h"

class StringHint : public gui::Hint {
public:
    explicit StringHint(std::string text = {}) : text(std::move(text)) {}
    std::string text;
};

class StringPopupHint : public gui::PopupHint {
public:
    explicit StringPopupHint(std::string text) : text(std::move(text)) {}
    void Draw(const math::VEC2& position) override;
    std::string text;
};

// The status line for a plain hint: a box in the bottom-left corner growing upwards.
void DrawStatusLine(const StringHint& hint);
