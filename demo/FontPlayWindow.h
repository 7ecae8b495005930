// The font playground: a typed text drawn with either bitmap font in a chosen colour and size,
// with every alignment, wrapping and decoration the text renderer has.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/Gui/Window.h"
#include "demo/StringHints.h"

namespace gui {
class AbstractButton;
class AbstractTrackBar;
class CheckBox;
class Edit;
class Label;
class List;
class ListComboBox;
class RadioButton;
class StringList;
class TrackBar;
}  // namespace gui
namespace res {
class Font;
}

class FontPlayWindow : public gui::Window {
public:
    explicit FontPlayWindow(const math::RECTF& rect);
    ~FontPlayWindow() override;

    // What the preview draws with, for owners and tests.
    const std::string& GetText() const { return text; }
    res::Font* GetFont() const { return font; }
    float GetSize() const { return size; }
    unsigned GetFlags() const { return wrap | horizontal | vertical | decorations; }

protected:
    void OnDraw(const math::VEC2& origin) override;
    void OnRectChange() override;

private:
    void Update();
    void OnEditChange(gui::Edit*) { Update(); }
    void OnListChange(gui::List*) { Update(); }
    void OnTrackChange(gui::AbstractTrackBar*) { Update(); }
    void OnButtonClick(gui::AbstractButton*) { Update(); }
    void OnSizeTrackChange(gui::AbstractTrackBar* bar);
    void Layout();
    gui::Label* NewLabel(const std::string& caption);
    StringPopupHint* NewHint(const std::string& text);

    gui::Label* textLabel;
    gui::Edit* textEdit;
    gui::Label* fontLabel;
    gui::StringList* fontList;
    gui::ListComboBox* fontCombo;
    gui::Label* colorLabel;
    gui::TrackBar* colorTrack;
    gui::Label* sizeLabel;
    gui::TrackBar* sizeTrack;
    gui::Edit* sizeEdit;
    gui::Label* horizontalLabel;
    std::array<gui::RadioButton*, 3> horizontalRadios;  // Lewo, Środek, Prawo
    gui::Label* verticalLabel;
    std::array<gui::RadioButton*, 3> verticalRadios;  // Góra, Środek, Dół
    gui::Label* wrapLabel;
    std::array<gui::RadioButton*, 4> wrapRadios;  // Jedna linia, Normalnie, Słowa, Znaki
    gui::Label* decorationLabel;
    std::array<gui::CheckBox*, 4> decorationChecks;
    std::vector<std::unique_ptr<StringPopupHint>> hints;  // shown by the controls above

    math::RECTF previewRect;
    math::RECTF textRect;
    std::string text;
    res::Font* font = nullptr;
    std::uint32_t color = 0;
    float size = 0;
    unsigned horizontal = 0, vertical = 0, wrap = 0, decorations = 0;
};
