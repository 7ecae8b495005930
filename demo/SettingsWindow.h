// The display-settings editor: one drop-down list per setting, filled from the adapters and
// display modes the GPU reports and from the framework's name tables, a full-screen check box,
// a status line, and OK / Anuluj / Zastosuj. Changes go to the framework as a request; the
// application reports the result back through OnSettingsChanged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/Gui/Window.h"
#include "demo/StringHints.h"
#include "platform/Gpu.h"

namespace gui {
class AbstractButton;
class Button;
class CheckBox;
class Label;
class List;
class ListComboBox;
class StringList;
}  // namespace gui
namespace frame {
struct DisplaySettings;
}

class SettingsWindow : public gui::Window {
public:
    // The setting rows, top to bottom (the full-screen check box sits between the device type
    // and the back buffer).
    enum Row : unsigned {
        kAdapter,
        kDeviceType,
        kBackBuffer,
        kBackBufferFormat,
        kMultiSampleType,
        kMultiSampleQuality,
        kVertexProcessing,
        kBackBufferCount,
        kSwapEffect,
        kPresentationInterval,
        kRowCount
    };

    explicit SettingsWindow(const math::RECTF& rect);
    // The drop-down lists are top-level pop-ups, so they outlive the window by one deferred
    // deletion: the combo boxes, deleted with the window, still unbind from them.
    ~SettingsWindow() override;

    // The framework has applied (or rolled back) a change.
    void OnSettingsChanged(bool succeeded);

    gui::StringList* GetList(Row row) const { return lists[row]; }
    gui::ListComboBox* GetCombo(Row row) const { return combos[row]; }
    gui::Label* GetCaption(Row row) const { return captions[row]; }
    gui::CheckBox* GetFullScreenCheck() const { return fullScreenCheck; }
    gui::Label* GetStatusLabel() const { return statusLabel; }
    gui::Button* GetOkButton() const { return okButton; }
    gui::Button* GetCancelButton() const { return cancelButton; }
    gui::Button* GetApplyButton() const { return applyButton; }

protected:
    void OnRectChange() override;

private:
    void FillAdapterList();
    void ReadModes(std::uint32_t adapter);
    void FillModeList();
    void ClearList(Row row);
    void FillFormatList(std::uint32_t width, std::uint32_t height, std::uint32_t refreshRate);
    void FillWindowedFormatList();
    void FillFixedLists();
    // Selects the item with exactly this text, or nothing.
    void SelectText(Row row, const std::string& text);
    bool IsFullScreenTicked() const;
    // The selected item's text; false without a selection.
    bool GetSelectedText(Row row, std::string& out) const;
    // Builds the requested settings from the selections; false when one is missing or invalid.
    bool BuildSettings(frame::DisplaySettings& out) const;

    void OnAdapterChange(gui::List* list);
    void OnModeChange(gui::List* list);
    void OnFullScreenClick(gui::AbstractButton* button);
    void OnOkClick(gui::AbstractButton* button);
    void OnCancelClick(gui::AbstractButton* button);
    void OnApplyClick(gui::AbstractButton* button);
    void ModeChanged();
    void FullScreenToggled();
    void Apply();

    gui::StringList* lists[kRowCount];
    gui::Label* captions[kRowCount];
    gui::ListComboBox* combos[kRowCount];
    std::unique_ptr<StringPopupHint> hints[kRowCount];
    std::unique_ptr<StringPopupHint> fullScreenHint;
    gui::CheckBox* fullScreenCheck;
    gui::Label* statusLabel;
    gui::Button* okButton;
    gui::Button* cancelButton;
    gui::Button* applyButton;
    // The full-screen modes of the chosen adapter, sorted.
    std::vector<platform::gpu::DisplayMode> modes;
};
