// The font play window: building the controls, reading them into the drawing state, layout
// and the preview.
#include "demo/FontPlayWindow.h"

#include <cmath>

#include "Common/Conversions.h"
#include "client/Gfx2D/Canvas.h"
#include "client/Gfx2D/Sprite.h"
#include "client/Gui/CheckBox.h"
#include "client/Gui/Edit.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Label.h"
#include "client/Gui/ListComboBox.h"
#include "client/Gui/Manager.h"
#include "client/Gui/RadioButton.h"
#include "client/Gui/StringList.h"
#include "client/Gui/TrackBar.h"
#include "client/ResMngr/ResMngr.h"
#include "client/Res_d3d/Font.h"

namespace {

constexpr unsigned kLabelFlags = res::TEXT_SINGLE_LINE | res::TEXT_LEFT | res::TEXT_MIDDLE;
// Every window takes three radio groups of its own from here.
int nextRadioGroup = 1000000000;

}  // namespace

// Each control gets its starting value before its handler is bound, and Update, which reads every
// control, runs only once all of them exist, after Layout.
FontPlayWindow::FontPlayWindow(const math::RECTF& rect) : Window(rect, "Zabawa czcionką") {
    // Takes three consecutive group numbers: `group` for the horizontal radios, `group + 1` for
    // the vertical ones and `group + 2` for wrapping. The first window gets 1000000000 to
    // 1000000002, and the next starts at 1000000003.
    int group = nextRadioGroup;
    nextRadioGroup += 3;

    textLabel = NewLabel("Tekst");
    textEdit = new gui::Edit(this, false);
    textEdit->SetText("Hello World!");
    // The hint is owned by `hints`; the control is given only its address.
    textEdit->SetHint(NewHint("Wpisz tekst do pokazania - dowolnej długości, dowolne znaki"));
    textEdit->OnChange.Bind(this, &FontPlayWindow::OnEditChange);

    fontLabel = NewLabel("Czcionka");
    // A top-level pop-up like every drop-down list: a child would be drawn and clipped inside
    // the window, and placed in its coordinates rather than the screen's.
    fontList = new gui::StringList(nullptr);
    // Update maps index 1 to "Font03" and any other selection to "Font02", so the order of these
    // items has to match that mapping.
    fontList->GetStrings().Items = {"Arial Bold", "Courier New Bold"};
    fontList->GetStrings().SetSelected(0);
    fontCombo = new gui::ListComboBox(this, fontList);
    // One hint serves both the list and the combo. The unique_ptr in `hints` keeps its address
    // stable when the vector grows.
    StringPopupHint* fontHint = NewHint("Wybierz jedną z dostępnych czcionek");
    fontList->SetHint(fontHint);
    fontCombo->SetHint(fontHint);
    // Bound on the list rather than the combo, so Update runs whenever the selection changes.
    fontList->OnSelectionChange.Bind(this, &FontPlayWindow::OnListChange);

    colorLabel = NewLabel("Kolor");
    colorTrack = new gui::TrackBar(this);
    // Update multiplies the value by 0.75 before passing it to HsvToColorF as the hue, so the
    // starting 0.3 gives a hue of 0.225.
    colorTrack->SetRange(0, 1, 0.1);
    colorTrack->SetValue(0.3);
    colorTrack->SetHint(NewHint("Przesuń, aby zmienić barwę koloru"));
    colorTrack->OnChange.Bind(this, &FontPlayWindow::OnTrackChange);

    sizeLabel = NewLabel("Rozmiar");
    sizeTrack = new gui::TrackBar(this);
    // The track and the edit must start equal. OnSizeTrackChange copies the track's value into the
    // edit, but typing in the edit never moves the track. Update reads the size only from the
    // edit.
    sizeTrack->SetRange(1, 50, 1);
    sizeTrack->SetValue(14);
    sizeEdit = new gui::Edit(this, false);
    sizeEdit->SetText("14");
    StringPopupHint* sizeHint = NewHint("Przesuń lub wpisz wartość, aby zmienić rozmiar");
    sizeTrack->SetHint(sizeHint);
    sizeEdit->SetHint(sizeHint);
    sizeTrack->OnChange.Bind(this, &FontPlayWindow::OnSizeTrackChange);
    sizeEdit->OnChange.Bind(this, &FontPlayWindow::OnEditChange);

    struct Choice {
        const char* caption;
        const char* hint;
    };
    // Adds one radio per choice to `radioGroup`, with only the one at index `checked` ticked.
    // `buttons` needs at least as many slots as there are choices: three for the alignments and
    // four for wrapping.
    auto radios = [&](auto& buttons, int radioGroup, std::initializer_list<Choice> choices,
                      unsigned checked) {
        unsigned i = 0;
        for (const Choice& choice : choices) {
            auto* radio = new gui::RadioButton(this, choice.caption, radioGroup, i == checked);
            radio->SetHint(NewHint(choice.hint));
            radio->OnClick.Bind(this, &FontPlayWindow::OnButtonClick);
            buttons[i++] = radio;
        }
    };
    horizontalLabel = NewLabel("Poziomo");
    radios(horizontalRadios, group,
           {{"Lewo", "Dosunięcie poziome do lewej"},
            {"Środek", "Dosunięcie poziome do środka"},
            {"Prawo", "Dosunięcie poziome do prawej"}},
           1);
    verticalLabel = NewLabel("Pionowo");
    radios(verticalRadios, group + 1,
           {{"Góra", "Dosunięcie pionowe do góry"},
            {"Środek", "Dosunięcie pionowe do środka"},
            {"Dół", "Dosunięcie pionowe do dołu"}},
           1);
    wrapLabel = NewLabel("Zawijanie");
    // Index 2 ("Słowa") starts checked, which Update turns into TEXT_WORD_WRAP.
    radios(wrapRadios, group + 2,
           {{"Jedna linia", "Cały tekst pokazywany w jednej linii"},
            {"Normalnie", "Zawijanie wierszy tylko kiedy koniec wiersza"},
            {"Słowa", "Zawijanie wierszy na granicy słowa"},
            {"Znaki", "Zawijanie wierszy na granicy znaku"}},
           2);

    decorationLabel = NewLabel("Kreślenia");
    const Choice checks[] = {{"Podkreślenie", "Podkreślenie całego tekstu"},
                             {"Podwójne", "Podwójne podkreślenie całego tekstu"},
                             {"Nadkreślenie", "Nadkreślenie całego tekstu"},
                             {"Przekreślenie", "Przekreślenie całego tekstu"}};
    // `decorationChecks` and `checks` both have four entries, in the order Update pairs with
    // `decorationFlags`.
    for (std::size_t i = 0; i < decorationChecks.size(); ++i) {
        decorationChecks[i] = new gui::CheckBox(this, checks[i].caption);
        decorationChecks[i]->SetHint(NewHint(checks[i].hint));
        decorationChecks[i]->OnClick.Bind(this, &FontPlayWindow::OnButtonClick);
    }

    Layout();
    Update();
}

// The list was made without a parent, so the window does not own it. Its hint lives in `hints` and
// dies with the window, which is why the hint is detached before the list's deferred deletion.
FontPlayWindow::~FontPlayWindow() {
    // The list outlives the window until the deferred deletion; the hints go with the window.
    fontList->SetHint(nullptr);
    gui::Manager::Get().DeleteLater(fontList);
}

gui::Label* FontPlayWindow::NewLabel(const std::string& caption) {
    return new gui::Label(this, caption, kLabelFlags);
}

// The window keeps ownership. The returned pointer stays valid for the window's lifetime.
StringPopupHint* FontPlayWindow::NewHint(const std::string& hintText) {
    hints.push_back(std::make_unique<StringPopupHint>(hintText));
    return hints.back().get();
}

// ---------------------------------------------------------------------------------------------
// [State]

void FontPlayWindow::Update() {
    // Copies every control into the fields that OnDraw and GetFlags use. The preview changes only
    // through this.
    text = textEdit->GetText();
    font = res::GetManager().MustGetResourceEx<res::Font>(
        fontList->GetStrings().GetSelected() == 1 ? "Font03" : "Font02");
    color = ColorFToColor(HsvToColorF(static_cast<float>(colorTrack->GetValue()) * 0.75f, 1, 1));
    std::int32_t typedSize = 0;
    // Only when StrToInt returns 0 is the typed number used; for any other result the size becomes
    // 0.
    size = StrToInt(sizeEdit->GetText(), typedSize) == 0 ? static_cast<float>(typedSize) : 0.0f;
    // The first checked button wins. If none is checked, the last choice is used.
    horizontal = horizontalRadios[0]->IsChecked()   ? res::TEXT_LEFT
                 : horizontalRadios[1]->IsChecked() ? res::TEXT_CENTER
                                                    : res::TEXT_RIGHT;
    vertical = verticalRadios[0]->IsChecked()   ? res::TEXT_TOP
               : verticalRadios[1]->IsChecked() ? res::TEXT_MIDDLE
                                                : res::TEXT_BOTTOM;
    wrap = wrapRadios[0]->IsChecked()   ? res::TEXT_SINGLE_LINE
           : wrapRadios[1]->IsChecked() ? res::TEXT_NO_WRAP
           : wrapRadios[2]->IsChecked() ? res::TEXT_WORD_WRAP
                                        : res::TEXT_CHAR_WRAP;
    const unsigned decorationFlags[] = {res::TEXT_UNDERLINE, res::TEXT_DOUBLE_UNDERLINE,
                                        res::TEXT_OVERLINE, res::TEXT_STRIKEOUT};
    // Rebuilt from zero on each call. Only boxes in the kChecked state add their flag.
    decorations = 0;
    for (std::size_t i = 0; i < decorationChecks.size(); ++i)
        if (decorationChecks[i]->Checked == gui::AbstractCheckBox::kChecked)
            decorations |= decorationFlags[i];
}

void FontPlayWindow::OnSizeTrackChange(gui::AbstractTrackBar* bar) {
    // Rounds to the nearest whole number, so 13.5 becomes floor(14.0) = 14.
    sizeEdit->SetText(IntToStr(static_cast<std::int32_t>(std::floor(bar->GetValue() + 0.5))));
    Update();
}

// ---------------------------------------------------------------------------------------------
// [Layout and drawing]

void FontPlayWindow::OnRectChange() {
    Layout();
}

void FontPlayWindow::Layout() {
    math::RECTF client;
    GetClientRect(client);
    float W = client.Width(), H = client.Height();
    // Four cells from x = 80 with three gaps of 8 end at W - 8, so 4d = W - 112. Six cells in the
    // font row (three of width f, two of 50 and one of 32, with five gaps) give 3f = W - 260. For
    // W = 512 that is d = 100 and f = 84.
    float d = (W - 112) / 4;
    float f = (W - 260) / 3;
    float top = 8;
    // Each row: its label at 8..72, then the controls from 80 with 8 between them.
    auto row = [&](gui::Label* label,
                   std::initializer_list<std::pair<gui::Control*, float>> cells) {
        label->SetRect(math::RECTF(8, top, 72, top + 24));
        float x = 80;
        for (auto [control, width] : cells) {
            control->SetRect(math::RECTF(x, top, x + width, top + 24));
            x += width + 8;
        }
        // Rows start at 8, 34, 60, 86, 112 and 138. The sixth row ends at 162, just above the
        // preview, which starts at 164.
        top += 26;
    };
    // The edit is W - 88 wide and starts at 80, so it ends at W - 8 like the other rows.
    row(textLabel, {{textEdit, W - 8 - 80}});
    row(fontLabel, {{fontCombo, f},
                    {colorLabel, 50},
                    {colorTrack, f},
                    {sizeLabel, 50},
                    {sizeTrack, f},
                    {sizeEdit, 32}});
    row(horizontalLabel,
        {{horizontalRadios[0], d}, {horizontalRadios[1], d}, {horizontalRadios[2], d}});
    row(verticalLabel, {{verticalRadios[0], d}, {verticalRadios[1], d}, {verticalRadios[2], d}});
    row(wrapLabel,
        {{wrapRadios[0], d}, {wrapRadios[1], d}, {wrapRadios[2], d}, {wrapRadios[3], d}});
    row(decorationLabel, {{decorationChecks[0], d},
                          {decorationChecks[1], d},
                          {decorationChecks[2], d},
                          {decorationChecks[3], d}});
    previewRect = math::RECTF(8, 164, W - 8, H - 8);
    textRect = math::RECTF(12, 168, W - 12, H - 12);
    // Only a 200 by 120 size is meaningful here. As a top-level pop-up, the list is not placed in
    // this window's coordinates.
    fontList->SetRect(math::RECTF(0, 0, 200, 120));
}

void FontPlayWindow::OnDraw(const math::VEC2& origin) {
    // The window draws itself first; the preview is then drawn over its client area.
    Window::OnDraw(origin);
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    math::RECTF client;
    GetClientRect(client);
    canvas.SetFont(gui::GuiFont);
    canvas.SetSprite(gui::GuiSprite);
    canvas.SetColor(0xFFFFFFFF);
    canvas.PushTranslation(client.left, client.top);
    canvas.DrawRect(previewRect, gfx2d::COMPLEX_BASE + 3);
    // Clipping to `textRect`, 4 pixels inside the frame, keeps long or large text within the
    // preview box.
    canvas.PushClip(textRect);
    // The anchor point follows the alignment flag. For example, TEXT_CENTER uses the midpoint of
    // the left and right edges.
    float x = horizontal == res::TEXT_LEFT    ? textRect.left
              : horizontal == res::TEXT_RIGHT ? textRect.right
                                              : (textRect.left + textRect.right) / 2;
    float y = vertical == res::TEXT_TOP      ? textRect.top
              : vertical == res::TEXT_BOTTOM ? textRect.bottom
                                             : (textRect.top + textRect.bottom) / 2;
    // Adds a fixed first line, so the typed text always starts on the second line.
    std::string shown = "Oto wpisany tekst:\r\n" + text;
    canvas.SetColor(color);
    canvas.SetFont(font);
    // The width of `textRect` is passed as the wrap width. A size of 0 is passed through unchanged
    // when the size edit does not hold a number.
    canvas.DrawText_(x, y, shown, 0, static_cast<unsigned>(shown.size()), size, GetFlags(),
                     textRect.Width());
    // Pops happen in reverse order of their pushes.
    canvas.PopClip();
    canvas.PopTranslation();
}
