// The display-settings window.
//
// [Rows] [Construction] [Layout] [Lists] [Handlers] [Request]
#include "demo/SettingsWindow.h"

#include <algorithm>

#include "Common/Conversions.h"
#include "Common/Format.h"
#include "client/Framework/DisplaySettings.h"
#include "client/Framework/Framework.h"
#include "client/Gui/Button.h"
#include "client/Gui/CheckBox.h"
#include "client/Gui/Label.h"
#include "client/Gui/ListComboBox.h"
#include "client/Gui/Manager.h"
#include "client/Gui/StringList.h"
#include "client/Res_d3d/FontMetrics.h"
#include "demo/StringHints.h"

namespace gpu = platform::gpu;

namespace {

// ---------------------------------------------------------------------------------------------
// [Rows]

struct RowText {
    const char* caption;
    const char* help;
};

// Indexed by Row, not by layout row: entry j feeds setting row j, and the constructor skips the
// check-box slot when walking the layout, so this order must match the Row enum.
const RowText kRows[SettingsWindow::kRowCount] = {
    {"Adapter",
     "Adapter\n(Wymaga ponownego utworzenia urządzenia)\nPo ludzku: Dokonaj wyboru, jeśli masz w "
     "swoim komputerze więcej niż jedną kartę graficzną lub ekran."},
    {"Device Type",
     "Rodzaj urządzenia\n(Wymaga ponownego utworzenia urządzenia)\nPo ludzku:\n- HAL - Tryb "
     "sprzętowy. Jego należy używać.\n- REF - Tryb programowy. Nie radzę próbować - będzie "
     "działał tak wolno że nie doklikasz do \"Wyjście\"."},
    {"Back Buffer",
     "Bufor ramki\n(Wymaga zresetowania urządzenia)\nPo ludzku: Rozdzielczość i częstotliwość "
     "odświeżania ekranu."},
    {"Back Buffer Format",
     "Format bufora ramki\n(Wymaga zresetowania urządzenia)\nPo ludzku: Czy kolor ma być 16-, "
     "24- czy 32-bitowy."},
    {"Multi Sample Type",
     "Rodzaj multi-samplingu\n(Wymaga zresetowania urządzenia)\nPo ludzku: Anti-aliasing."},
    {"Multi Sample Quality",
     "Jakość multi-samplingu\n(Wymaga zresetowania urządzenia)\nPo ludzku: Anti-aliasing."},
    {"Vertex Processing",
     "Przetwarzanie wierzchołków\n(Wymaga ponownego utworzenia urządzenia)\nPo ludzku: Czy "
     "wierzchołki mają być liczone sprzętowo, czy programowo. Jeśli tylko można, podaj "
     "HARDWARE lub pozostaw AUTO."},
    {"Back Buffer Count",
     "Liczba buforów ramki\n(Wymaga zresetowania urządzenia)\nPo ludzku: Ile tylnych buforów ma "
     "być utworzone i używane. Najlepiej wybrać 2, ewentualnie 3."},
    {"Swap Effect",
     "Efekt wymiany\n(Wymaga zresetowania urządzenia)\nPo ludzku: (brak ludzkiego wyjaśnienia)"},
    {"Presentantion Interval",
     "Opóźnienie prezentacji\n(Wymaga zresetowania urządzenia)\nPo ludzku: Pionowa "
     "synchronizacja, czyli oczekiwanie na powrót plamki.\n- IMMEDIATE - synchronizacja "
     "wyłączona. FPS-ów będzie najwięcej jak to możliwe.\n-DEFAULT - synchronizacja włączona. "
     "FPS-ów będzie nie więcej, niż częstotliwość odświeżania ekranu."},
};

const char* const kFullScreenHelp =
    "Pełny ekran\n(Wymaga zresetowania urządzenia)\nPo ludzku: Czy aplikacja ma działać w "
    "trybie pełnoekranowym, czy w zwykłym oknie Windows?";

const char* const kBadData = "Błędne dane!";
const char* const kChanged = "Tryb zmieniony.";
const char* const kFailed = "Nie udało się!";

// The values each fixed list offers, in list order; their texts come from the name tables.
const std::uint32_t kDeviceTypes[] = {gpu::D3DDEVTYPE_HAL, gpu::D3DDEVTYPE_REF};
// The leading 0 is offered as a value in its own right; its text is whatever the vertex-processing
// name table gives it.
const std::uint32_t kVertexProcessings[] = {0, gpu::D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                            gpu::D3DCREATE_MIXED_VERTEXPROCESSING,
                                            gpu::D3DCREATE_SOFTWARE_VERTEXPROCESSING};
const std::uint32_t kSwapEffects[] = {gpu::D3DSWAPEFFECT_DISCARD, gpu::D3DSWAPEFFECT_FLIP,
                                      gpu::D3DSWAPEFFECT_COPY};
const std::uint32_t kIntervals[] = {
    gpu::D3DPRESENT_INTERVAL_DEFAULT, gpu::D3DPRESENT_INTERVAL_ONE,
    gpu::D3DPRESENT_INTERVAL_TWO,     gpu::D3DPRESENT_INTERVAL_THREE,
    gpu::D3DPRESENT_INTERVAL_FOUR,    gpu::D3DPRESENT_INTERVAL_IMMEDIATE};
// Offered only while the full-screen box is clear; in full screen the format list comes from the
// modes of the chosen size instead.
const std::uint32_t kWindowedFormats[] = {gpu::D3DFMT_A2R10G10B10, gpu::D3DFMT_A8R8G8B8,
                                          gpu::D3DFMT_X8R8G8B8,    gpu::D3DFMT_A1R5G5B5,
                                          gpu::D3DFMT_X1R5G5B5,    gpu::D3DFMT_R5G6B5};
// Multi-sample types run from 0 to this value inclusive, which gives 17 items.
constexpr std::uint32_t kMaxMultiSample = 16;  // NONE, NONMASKABLE, 2_SAMPLES ... 16_SAMPLES
// Quality items are the decimal texts 0 through 9; a saved quality of 10 or more matches none of
// them, so that row starts with no selection.
constexpr std::uint32_t kQualityLevels = 10;
constexpr std::uint32_t kMaxBackBufferCount = 3;

// The back buffer a windowed request asks for; the window takes this client size.
constexpr std::uint32_t kWindowedWidth = 800;
constexpr std::uint32_t kWindowedHeight = 600;

constexpr unsigned kCaptionFlags = res::TEXT_MIDDLE | res::TEXT_LEFT | res::TEXT_SINGLE_LINE;

constexpr float kMargin = 4;
constexpr float kRowHeight = 24;
constexpr float kListHeight = 120;
constexpr float kButtonWidth = 70;
// The check box takes the third layout row, between the device type and the back buffer.
constexpr unsigned kCheckBoxRow = 2;
// One layout row more than setting rows, 11 in all; the extra row is the check box.
constexpr unsigned kLayoutRows = SettingsWindow::kRowCount + 1;

// "<width> x <height> @ <refresh rate>", each part trimmed and read as unsigned decimal.
bool ParseModeText(const std::string& text, std::uint32_t& width, std::uint32_t& height,
                   std::uint32_t& refreshRate) {
    // Only the first 'x' and the first '@' count, and '@' must come after 'x': "1024 x 768 @ 60"
    // splits at 5 and 11 into "1024 ", " 768 " and " 60", each trimmed; any part StrToUint refuses
    // fails the whole parse.
    std::size_t x = text.find('x'), at = text.find('@');
    if (x == std::string::npos || at == std::string::npos || at < x) return false;
    return StrToUint(TrimWhitespace(text.substr(0, x)), width) == 0 &&
           StrToUint(TrimWhitespace(text.substr(x + 1, at - x - 1)), height) == 0 &&
           StrToUint(TrimWhitespace(text.substr(at + 1)), refreshRate) == 0;
}

bool SameSize(const gpu::DisplayMode& a, std::uint32_t width, std::uint32_t height,
              std::uint32_t refreshRate) {
    // Compares size and refresh rate only: modes that differ just in format count as the same,
    // which is how FillModeList merges them into one item and FillFormatList collects their
    // formats.
    return a.width == width && a.height == height && a.refreshRate == refreshRate;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [Construction]

SettingsWindow::SettingsWindow(const math::RECTF& rect) : Window(rect, "Ustawienia graficzne") {
    // Created in layout order, which is also the tab order.
    for (unsigned r = 0, j = 0; r < kLayoutRows; ++r) {
        // r walks layout rows and j walks setting rows; at the check-box row j stays put, so
        // layout row 3 holds setting row 2, kBackBuffer.
        if (r == kCheckBoxRow) {
            fullScreenCheck = new gui::CheckBox(this, "Pełny ekran");
            continue;
        }
        hints[j] = std::make_unique<StringPopupHint>(kRows[j].help);
        captions[j] = new gui::Label(this, kRows[j].caption, kCaptionFlags);
        // Created without a parent and handed to its combo box; these are the lists the destructor
        // deletes separately.
        lists[j] = new gui::StringList(nullptr);
        combos[j] = new gui::ListComboBox(this, lists[j]);
        // One hint object is shared by the caption, the list and the combo box; the window owns it
        // through hints, and the controls only point to it.
        captions[j]->SetHint(hints[j].get());
        lists[j]->SetHint(hints[j].get());
        combos[j]->SetHint(hints[j].get());
        ++j;
    }
    statusLabel = new gui::Label(this, "", kCaptionFlags);
    okButton = new gui::Button(this, "OK", true);
    cancelButton = new gui::Button(this, "Anuluj", true);
    applyButton = new gui::Button(this, "Zastosuj", true);

    lists[kBackBuffer]->OnSelectionChange.Bind(this, &SettingsWindow::OnModeChange);
    fullScreenHint = std::make_unique<StringPopupHint>(kFullScreenHelp);
    fullScreenCheck->SetHint(fullScreenHint.get());
    fullScreenCheck->OnClick.Bind(this, &SettingsWindow::OnFullScreenClick);
    lists[kAdapter]->OnSelectionChange.Bind(this, &SettingsWindow::OnAdapterChange);
    okButton->OnClick.Bind(this, &SettingsWindow::OnOkClick);
    cancelButton->OnClick.Bind(this, &SettingsWindow::OnCancelClick);
    applyButton->OnClick.Bind(this, &SettingsWindow::OnApplyClick);

    // Each row is filled first, and only then is the saved value looked up in it by its text.
    const frame::DisplaySettings& settings = frame::GetSettings();
    FillAdapterList();
    // Adapters may share a description: the index, not the text, names the adapter.
    gui::StringListModel& adapters = lists[kAdapter]->GetStrings();
    // An adapter index beyond the list leaves the row unselected, so BuildSettings refuses until
    // one is picked.
    adapters.Selected = settings.Adapter < adapters.GetCount() ? settings.Adapter : gui::kNone;
    ReadModes(settings.Adapter);
    if (settings.FullScreen) {
        FillModeList();
        unsigned selected = gui::kNone;
        const std::vector<std::string>& items = lists[kBackBuffer]->GetStrings().Items;
        // Matched by the parsed numbers rather than by the text, and the first hit wins; a saved
        // mode the adapter does not report leaves the row unselected.
        for (unsigned i = 0; i < items.size() && selected == gui::kNone; ++i) {
            std::uint32_t w, h, rate;
            if (ParseModeText(items[i], w, h, rate) && w == settings.BackBufferWidth &&
                h == settings.BackBufferHeight && rate == settings.RefreshRate)
                selected = i;
        }
        lists[kBackBuffer]->GetStrings().Selected = selected;
        combos[kBackBuffer]->SetEnabled(true);
        // The format list is still empty at this point, so no earlier choice is carried over; the
        // saved format is selected just after.
        FillFormatList(settings.BackBufferWidth, settings.BackBufferHeight, settings.RefreshRate);
    } else {
        // Windowed: the mode row is emptied and disabled, and the format row offers the fixed
        // windowed formats.
        ClearList(kBackBuffer);
        lists[kBackBuffer]->UpdateLayout();
        combos[kBackBuffer]->SetEnabled(false);
        FillWindowedFormatList();
    }
    SelectText(kBackBufferFormat, frame::FormatNames().ValueToName(settings.BackBufferFormat));

    // Must come before the SelectText calls below, which only search items already in the lists.
    FillFixedLists();
    SelectText(kDeviceType, frame::DeviceTypeNames().ValueToName(settings.DeviceType));
    fullScreenCheck->Checked =
        settings.FullScreen ? gui::AbstractCheckBox::kChecked : gui::AbstractCheckBox::kUnchecked;
    SelectText(kMultiSampleType, frame::MultiSampleNames().ValueToName(settings.MultiSampleType));
    // Quality and back buffer count are matched as decimal text, the same form FillFixedLists
    // writes.
    SelectText(kMultiSampleQuality, UintToStr(settings.MultiSampleQuality));
    SelectText(kVertexProcessing,
               frame::VertexProcessingNames().ValueToName(settings.VertexProcessing));
    SelectText(kBackBufferCount, UintToStr(settings.BackBufferCount));
    SelectText(kSwapEffect, frame::SwapEffectNames().ValueToName(settings.SwapEffect));
    SelectText(kPresentationInterval,
               frame::PresentationIntervalNames().ValueToName(settings.PresentationInterval));
    OnRectChange();
}

SettingsWindow::~SettingsWindow() {
    gui::Manager& manager = gui::Manager::Get();
    // The lists outlive the hints until the deferred deletion; the children go with the window.
    for (unsigned j = 0; j < kRowCount; ++j) {
        lists[j]->SetHint(nullptr);
        // The adapter and back-buffer lists have handlers bound to this window; clearing them
        // keeps a selection change during the deferred deletion from calling into it.
        lists[j]->OnSelectionChange.Clear();
        manager.DeleteLater(lists[j]);
    }
}

void SettingsWindow::OnSettingsChanged(bool succeeded) {
    statusLabel->Text = succeeded ? kChanged : kFailed;
}

// ---------------------------------------------------------------------------------------------
// [Layout]

void SettingsWindow::OnRectChange() {
    math::RECTF client;
    GetClientRect(client);
    float W = client.Width();
    // The caption column takes W / 2.5 less a margin: with W = 400, captions span 4..156 and the
    // combo boxes 160..396.
    float c = W / 2.5f - kMargin;
    float y = kMargin;
    // Every layout row, the check box's included, advances y by 28, so the 11 rows end with y =
    // 312.
    for (unsigned r = 0, j = 0; r < kLayoutRows; ++r, y += kRowHeight + kMargin) {
        if (r == kCheckBoxRow) {
            fullScreenCheck->SetRect(math::RECTF(c + kMargin, y, W - kMargin, y + kRowHeight));
            continue;
        }
        captions[j]->SetRect(math::RECTF(kMargin, y, c, y + kRowHeight));
        // The combo box and its list share the width W - kMargin - (c + kMargin), which is 236 at
        // W = 400.
        combos[j]->SetRect(math::RECTF(c + kMargin, y, W - kMargin, y + kRowHeight));
        // The combo box places the list under itself when it opens.
        lists[j]->SetRect(math::RECTF(0, 0, W - kMargin - (c + kMargin), kListHeight));
        ++j;
    }
    // One extra row height leaves a gap before the status line and the buttons, which sit at y =
    // 336 in the example above.
    y += kRowHeight;
    statusLabel->SetRect(math::RECTF(kMargin, y, c, y + kRowHeight));
    float right = W - kMargin;
    // Placed right to left, so on screen they read OK, Anuluj, Zastosuj; at W = 400 Zastosuj spans
    // 326..396.
    for (gui::Button* button : {applyButton, cancelButton, okButton}) {
        button->SetRect(math::RECTF(right - kButtonWidth, y, right, y + kRowHeight));
        right -= kButtonWidth + kMargin;
    }
}

// ---------------------------------------------------------------------------------------------
// [Lists]

void SettingsWindow::ClearList(Row row) {
    gui::StringListModel& model = lists[row]->GetStrings();
    // Clearing the items also drops the selection, since an old index would point at another item
    // or past the end; callers still call UpdateLayout themselves.
    model.Items.clear();
    model.Selected = gui::kNone;
}

void SettingsWindow::SelectText(Row row, const std::string& text) {
    gui::StringListModel& model = lists[row]->GetStrings();
    // Exact comparison, and the first match wins; no match leaves the row unselected.
    auto it = std::find(model.Items.begin(), model.Items.end(), text);
    model.Selected =
        it == model.Items.end() ? gui::kNone : static_cast<unsigned>(it - model.Items.begin());
}

bool SettingsWindow::GetSelectedText(Row row, std::string& out) const {
    const gui::StringListModel& model = lists[row]->GetStrings();
    // Any index outside the items fails, which covers both an empty list and a cleared selection.
    if (model.Selected >= model.GetCount()) return false;
    out = model.Items[model.Selected];
    return true;
}

bool SettingsWindow::IsFullScreenTicked() const {
    return fullScreenCheck->Checked == gui::AbstractCheckBox::kChecked;
}

void SettingsWindow::FillAdapterList() {
    ClearList(kAdapter);
    // Without a Direct3D object the list stays empty and the adapter row cannot be selected.
    if (gpu::IDirect3D* direct3D = frame::GetDirect3D()) {
        std::uint32_t count = direct3D->GetAdapterCount();
        for (std::uint32_t i = 0; i < count; ++i) {
            // An adapter that cannot describe itself still keeps its place: item i is adapter i.
            gpu::AdapterIdentifier identifier;
            direct3D->GetAdapterIdentifier(i, 0, identifier);
            lists[kAdapter]->GetStrings().Items.push_back(identifier.description);
        }
    }
    lists[kAdapter]->UpdateLayout();
}

void SettingsWindow::ReadModes(std::uint32_t adapter) {
    gpu::IDirect3D* direct3D = frame::GetDirect3D();
    if (!direct3D) return;
    modes.clear();
    // Only modes enumerated for D3DFMT_X8R8G8B8 are read; an index whose enumeration fails is
    // skipped, not treated as the end.
    std::uint32_t count = direct3D->GetAdapterModeCount(adapter, gpu::D3DFMT_X8R8G8B8);
    for (std::uint32_t i = 0; i < count; ++i) {
        gpu::DisplayMode mode;
        if (!Failed(direct3D->EnumAdapterModes(adapter, gpu::D3DFMT_X8R8G8B8, i, mode)))
            modes.push_back(mode);
    }
    // A mode reported twice would offer its format twice.
    std::sort(modes.begin(), modes.end());
    // std::unique removes only adjacent equal modes, which the sort has brought together; erase
    // then drops the leftover tail.
    modes.erase(std::unique(modes.begin(), modes.end()), modes.end());
}

void SettingsWindow::FillModeList() {
    ClearList(kBackBuffer);
    const gpu::DisplayMode* previous = nullptr;
    for (const gpu::DisplayMode& mode : modes) {
        // A new item starts only when size or rate differs from the previous mode: 800x600@60 in
        // two formats followed by 1024x768@60 gives "800 x 600 @ 60" and "1024 x 768 @ 60".
        if (!previous || !SameSize(mode, previous->width, previous->height, previous->refreshRate))
            lists[kBackBuffer]->GetStrings().Items.push_back(
                (Format("# x # @ #") % mode.width % mode.height % mode.refreshRate).str());
        previous = &mode;
    }
    lists[kBackBuffer]->UpdateLayout();
}

void SettingsWindow::FillFormatList(std::uint32_t width, std::uint32_t height,
                                    std::uint32_t refreshRate) {
    std::string remembered;
    // The chosen format is carried across a mode change by its text: if the new mode also offers
    // it, it stays selected; otherwise the row ends up unselected.
    bool hadSelection = GetSelectedText(kBackBufferFormat, remembered);
    ClearList(kBackBufferFormat);
    // 0, 0, 0 stands for no chosen mode and leaves the list empty; ModeChanged passes it when the
    // mode row has no usable selection.
    if (width != 0 || height != 0 || refreshRate != 0) {
        for (const gpu::DisplayMode& mode : modes)
            if (SameSize(mode, width, height, refreshRate))
                lists[kBackBufferFormat]->GetStrings().Items.push_back(
                    frame::FormatNames().ValueToName(mode.format));
    }
    if (hadSelection) SelectText(kBackBufferFormat, remembered);
    lists[kBackBufferFormat]->UpdateLayout();
}

void SettingsWindow::FillWindowedFormatList() {
    std::string remembered;
    bool hadSelection = GetSelectedText(kBackBufferFormat, remembered);
    ClearList(kBackBufferFormat);
    for (std::uint32_t format : kWindowedFormats)
        lists[kBackBufferFormat]->GetStrings().Items.push_back(
            frame::FormatNames().ValueToName(format));
    if (hadSelection) SelectText(kBackBufferFormat, remembered);
    gui::StringList& list = *lists[kBackBufferFormat];
    list.UpdateLayout();
    if (list.GetStrings().Selected < list.GetStrings().GetCount())
        list.EnsureVisible(list.GetStrings().Selected);
}

void SettingsWindow::FillFixedLists() {
    // Takes any range of 32-bit values and appends their names in order without clearing the row,
    // so each call adds another copy of every item.
    auto fill = [this](Row row, const frame::NameTable& names, auto&& values) {
        for (std::uint32_t value : values)
            lists[row]->GetStrings().Items.push_back(names.ValueToName(value));
        lists[row]->UpdateLayout();
    };
    fill(kDeviceType, frame::DeviceTypeNames(), kDeviceTypes);
    std::vector<std::uint32_t> multiSamples, qualities, counts;
    for (std::uint32_t i = 0; i <= kMaxMultiSample; ++i)
        multiSamples.push_back(i);
    fill(kMultiSampleType, frame::MultiSampleNames(), multiSamples);
    for (std::uint32_t i = 0; i < kQualityLevels; ++i)
        lists[kMultiSampleQuality]->GetStrings().Items.push_back(UintToStr(i));
    lists[kMultiSampleQuality]->UpdateLayout();
    fill(kVertexProcessing, frame::VertexProcessingNames(), kVertexProcessings);
    for (std::uint32_t i = 1; i <= kMaxBackBufferCount; ++i)
        lists[kBackBufferCount]->GetStrings().Items.push_back(UintToStr(i));
    lists[kBackBufferCount]->UpdateLayout();
    fill(kSwapEffect, frame::SwapEffectNames(), kSwapEffects);
    fill(kPresentationInterval, frame::PresentationIntervalNames(), kIntervals);
}

// ---------------------------------------------------------------------------------------------
// [Handlers]

void SettingsWindow::OnAdapterChange(gui::List*) {
    const gui::StringListModel& model = lists[kAdapter]->GetStrings();
    // With no adapter selected, modes are read for adapter 0.
    std::uint32_t adapter = model.Selected < model.GetCount() ? model.Selected : 0;
    ReadModes(adapter);
    // FullScreenToggled then rebuilds the mode and format rows for the current check-box state; in
    // full screen the new mode list has no selection, so the mode and format choices must be made
    // again.
    if (IsFullScreenTicked()) FillModeList();
    FullScreenToggled();
}

void SettingsWindow::OnModeChange(gui::List*) {
    ModeChanged();
}

void SettingsWindow::OnFullScreenClick(gui::AbstractButton*) {
    FullScreenToggled();
}

void SettingsWindow::FullScreenToggled() {
    if (IsFullScreenTicked()) {
        FillModeList();
        combos[kBackBuffer]->SetEnabled(true);
        // Cleared first so that ModeChanged, finding no mode selected after the refill, leaves the
        // format row empty instead of carrying a windowed format over.
        ClearList(kBackBufferFormat);
        lists[kBackBufferFormat]->UpdateLayout();
    } else {
        ClearList(kBackBuffer);
        lists[kBackBuffer]->UpdateLayout();
        combos[kBackBuffer]->SetEnabled(false);
        // Windowed: the fixed formats come back, keeping the chosen one when it is among them, and
        // ModeChanged below returns at once.
        FillWindowedFormatList();
    }
    ModeChanged();
}

void SettingsWindow::ModeChanged() {
    if (!IsFullScreenTicked()) return;
    std::string text;
    std::uint32_t width, height, refreshRate;
    if (GetSelectedText(kBackBuffer, text) && ParseModeText(text, width, height, refreshRate)) {
        FillFormatList(width, height, refreshRate);
    } else {
        // No mode is chosen, or its text did not parse, so the format row is emptied.
        FillFormatList(0, 0, 0);
    }
}

void SettingsWindow::OnOkClick(gui::AbstractButton*) {
    Apply();
    // The request is only passed on; the window closes without waiting for its result.
    OnClose(this);
}

void SettingsWindow::OnCancelClick(gui::AbstractButton*) {
    OnClose(this);
}

void SettingsWindow::OnApplyClick(gui::AbstractButton*) {
    Apply();
}

// ---------------------------------------------------------------------------------------------
// [Request]

void SettingsWindow::Apply() {
    frame::DisplaySettings settings;
    // A missing or unreadable selection sends nothing and says so in the status line.
    if (!BuildSettings(settings)) {
        statusLabel->Text = kBadData;
        return;
    }
    // The result of this request (if any) arrives next frame; an earlier result or complaint
    // no longer describes what is on the screen.
    statusLabel->Text.clear();
    frame::RequestSettingsChange(settings);
}

bool SettingsWindow::BuildSettings(frame::DisplaySettings& out) const {
    // Starts from the current settings, so any field the rows do not set keeps its value; out is
    // written only after every row has been read.
    frame::DisplaySettings settings = frame::GetSettings();
    std::string text;
    // Both helpers share text and fail when the row has no selection or when the name table or
    // StrToUint refuses its text.
    auto named = [&](Row row, const frame::NameTable& names, std::uint32_t& value) {
        return GetSelectedText(row, text) && names.NameToValue(text, value);
    };
    auto number = [&](Row row, std::uint32_t& value) {
        return GetSelectedText(row, text) && StrToUint(text, value) == 0;
    };

    const gui::StringListModel& adapters = lists[kAdapter]->GetStrings();
    if (adapters.Selected >= adapters.GetCount()) return false;
    settings.Adapter = adapters.Selected;
    if (!named(kDeviceType, frame::DeviceTypeNames(), settings.DeviceType)) return false;
    settings.FullScreen = IsFullScreenTicked();
    // Full screen takes width, height and rate from the mode row's text; windowed uses the fixed
    // 800 by 600 and a rate of 0.
    if (settings.FullScreen) {
        if (!GetSelectedText(kBackBuffer, text) ||
            !ParseModeText(text, settings.BackBufferWidth, settings.BackBufferHeight,
                           settings.RefreshRate))
            return false;
    } else {
        settings.BackBufferWidth = kWindowedWidth;
        settings.BackBufferHeight = kWindowedHeight;
        settings.RefreshRate = 0;
    }
    // Stops at the first failing row; fields already written go only to the local copy, so out
    // stays untouched.
    if (!named(kBackBufferFormat, frame::FormatNames(), settings.BackBufferFormat) ||
        !named(kMultiSampleType, frame::MultiSampleNames(), settings.MultiSampleType) ||
        !number(kMultiSampleQuality, settings.MultiSampleQuality) ||
        !named(kVertexProcessing, frame::VertexProcessingNames(), settings.VertexProcessing) ||
        !number(kBackBufferCount, settings.BackBufferCount) ||
        !named(kSwapEffect, frame::SwapEffectNames(), settings.SwapEffect) ||
        !named(kPresentationInterval, frame::PresentationIntervalNames(),
               settings.PresentationInterval))
        return false;
    out = settings;
    return true;
}
