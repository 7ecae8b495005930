// A number-guessing puzzle: the user guesses a hidden number between 0 and 2000 and is told
// the range it lies in; a guess within the tolerance wins. Earlier guesses are offered again
// in the combo box's drop-down list.
#pragma once

#include "client/Gui/Window.h"

namespace gui {
class AbstractButton;
class Button;
class Edit;
class Label;
class StringList;
class TextComboBox;
}  // namespace gui

class PuzzleWindow : public gui::Window {
public:
    explicit PuzzleWindow(const math::RECTF& rect);
    // The history list is a top-level pop-up, not a child: it goes separately.
    ~PuzzleWindow() override;

protected:
    void OnRectChange() override;

private:
    void OnOkClick(gui::AbstractButton* button);
    void OnGuessEnter(gui::Edit* edit);
    void Guess();
    void UpdateText();

    gui::Label* label;
    gui::TextComboBox* guessCombo;
    gui::StringList* historyList;
    gui::Button* okButton;
    int low = 0;
    int high = 2000;
    int answer = 1278;
    int tolerance = 10;
    bool solved = false;
    int tries = 0;
};
