// Display settings: the record read from Settings.cfg, the name tables of its values, and the
// device lifecycle built on them (creation, reset, settings changes with rollback).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Gpu.h"

namespace frame {

struct DisplaySettings {
    std::uint32_t BackBufferWidth = 0;
    std::uint32_t BackBufferHeight = 0;
    std::uint32_t RefreshRate = 0;
    std::uint32_t BackBufferFormat = 0;
    std::uint32_t BackBufferCount = 0;
    std::uint32_t MultiSampleType = 0;
    std::uint32_t MultiSampleQuality = 0;
    std::uint32_t SwapEffect = 0;
    bool FullScreen = false;
    bool EnableAutoDepthStencil = false;
    std::uint32_t AutoDepthStencilFormat = 0;
    bool DiscardDepthStencil = false;
    bool LockableBackBuffer = false;
    std::uint32_t PresentationInterval = 0;
    std::uint32_t Adapter = 0;
    std::uint32_t DeviceType = 0;
    std::uint32_t VertexProcessing = 0;  // 0: automatic

    bool operator==(const DisplaySettings&) const = default;
};

enum SettingsChangeState {
    SETTINGS_NONE = 0,
    SETTINGS_PENDING = 1,
    SETTINGS_SUCCEEDED = 2,
    SETTINGS_FAILED = 3
};

// A two-way table of names and values. Names compare exactly.
class NameTable {
public:
    using Entries = std::vector<std::pair<const char*, std::uint32_t>>;
    explicit NameTable(Entries entries) : entries_(std::move(entries)) {}

    // A listed name gives its value; another text is read as unsigned decimal.
    bool NameToValue(const std::string& name, std::uint32_t& out) const;
    // A listed value gives its name; another value its decimal digits.
    std::string ValueToName(std::uint32_t value) const;
    const Entries& GetEntries() const { return entries_; }

private:
    Entries entries_;
};

const NameTable& DeviceTypeNames();
const NameTable& VertexProcessingNames();
const NameTable& SwapEffectNames();
const NameTable& PresentationIntervalNames();
const NameTable& MultiSampleNames();
const NameTable& FormatNames();

// Reads Settings.cfg from the working directory into the current settings.
void LoadDisplaySettings();
const DisplaySettings& GetSettings();
// 2: adapter, device type or vertex processing differ (re-create); 1: anything else differs
// (a reset suffices); 0: equal.
int CompareSettings(const DisplaySettings& current, const DisplaySettings& other);
std::uint32_t GetWindowStyle(const DisplaySettings& settings);
platform::gpu::PresentParameters MakePresentParameters(const DisplaySettings& settings);

void CreateDirect3D();
void CreateDevice();
void ResetDevice();
// Equal settings: nothing. With a live device: pending until the next frame applies them.
// Without a device or with a lost one: taken at once, applied by the next reset.
void RequestSettingsChange(const DisplaySettings& settings);
void ApplySettingsChange();
SettingsChangeState GetSettingsChangeState();
void SetSettingsChangeState(SettingsChangeState state);

}  // namespace frame
