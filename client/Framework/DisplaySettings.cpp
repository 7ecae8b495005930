// Display settings: name tables, reading Settings.cfg, comparison and presentation parameters.
#include "client/Framework/DisplaySettings.h"

#include "Common/Config/Config.h"
#include "Common/Conversions.h"
#include "Common/Error.h"
#include "client/Framework/FrameworkState.h"
#include "platform/WindowSystem.h"

namespace frame {

// Scans the entries in order and takes the first exact match; only when no name matches is the
// text parsed as an unsigned decimal, and success is a zero result from StrToUint. In
// VertexProcessingNames, "HARDWARE" and "64" both yield 64, while "hardware" matches no name, goes
// to the decimal parse and is rejected.
bool NameTable::NameToValue(const std::string& name, std::uint32_t& out) const {
    for (const auto& [entryName, value] : entries_) {
        if (name == entryName) {
            out = value;
            return true;
        }
    }
    return StrToUint(name, out, 10) == 0;
}

// Returns the first entry holding the value, or else its decimal digits. In
// PresentationIntervalNames, 4 gives "THREE" but 3 gives "3", because the listed values there are
// not the counts the names suggest.
std::string NameTable::ValueToName(std::uint32_t value) const {
    for (const auto& [entryName, entryValue] : entries_)
        if (entryValue == value) return entryName;
    return UintToStr(value, 10);
}

// Each table is a function-local static, built on the first call and kept until exit, so callers
// may hold the returned reference.
const NameTable& DeviceTypeNames() {
    static const NameTable table(
        {{"HAL", 1}, {"REF", 2}, {"SW", 3}, {"NULLREF", 4}, {"FORCE_DWORD", 0x7FFFFFFF}});
    return table;
}

const NameTable& VertexProcessingNames() {
    static const NameTable table({{"AUTO", 0}, {"SOFTWARE", 32}, {"HARDWARE", 64}, {"MIXED", 128}});
    return table;
}

const NameTable& SwapEffectNames() {
    static const NameTable table(
        {{"DISCARD", 1}, {"FLIP", 2}, {"COPY", 3}, {"FORCE_DWORD", 0x7FFFFFFF}});
    return table;
}

const NameTable& PresentationIntervalNames() {
    static const NameTable table({{"DEFAULT", 0},
                                  {"ONE", 1},
                                  {"TWO", 2},
                                  {"THREE", 4},
                                  {"FOUR", 8},
                                  {"IMMEDIATE", 0x80000000}});
    return table;
}

const NameTable& MultiSampleNames() {
    static const NameTable table({{"NONE", 0},
                                  {"NONMASKABLE", 1},
                                  {"2_SAMPLES", 2},
                                  {"3_SAMPLES", 3},
                                  {"4_SAMPLES", 4},
                                  {"5_SAMPLES", 5},
                                  {"6_SAMPLES", 6},
                                  {"7_SAMPLES", 7},
                                  {"8_SAMPLES", 8},
                                  {"9_SAMPLES", 9},
                                  {"10_SAMPLES", 10},
                                  {"11_SAMPLES", 11},
                                  {"12_SAMPLES", 12},
                                  {"13_SAMPLES", 13},
                                  {"14_SAMPLES", 14},
                                  {"15_SAMPLES", 15},
                                  {"16_SAMPLES", 16},
                                  {"FORCE_DWORD", 0x7FFFFFFF}});
    return table;
}

namespace {

// Packs four characters into one value with the first character in the lowest byte. Each char goes
// through unsigned char first so that bytes above 0x7F do not sign-extend into the higher bytes.
constexpr std::uint32_t FourCC(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24;
}

}  // namespace

// Plain small numbers and FourCC-packed values share one table, so Settings.cfg may give either
// the listed name or the decimal value for any of them.
const NameTable& FormatNames() {
    static const NameTable table({
        {"UNKNOWN", 0},
        {"R8G8B8", 20},
        {"A8R8G8B8", 21},
        {"X8R8G8B8", 22},
        {"R5G6B5", 23},
        {"X1R5G5B5", 24},
        {"A1R5G5B5", 25},
        {"A4R4G4B4", 26},
        {"R3G3B2", 27},
        {"A8", 28},
        {"A8R3G3B2", 29},
        {"X4R4G4B4", 30},
        {"A2B10G10R10", 31},
        {"A8B8G8R8", 32},
        {"X8B8G8R8", 33},
        {"G16R16", 34},
        {"A2R10G10B10", 35},
        {"A16B16G16R16", 36},
        {"A8P8", 40},
        {"P8", 41},
        {"L8", 50},
        {"A8L8", 51},
        {"A4L4", 52},
        {"V8U8", 60},
        {"L6V5U5", 61},
        {"X8L8V8U8", 62},
        {"Q8W8V8U8", 63},
        {"V16U16", 64},
        {"A2W10V10U10", 67},
        {"D16_LOCKABLE", 70},
        {"D32", 71},
        {"D15S1", 73},
        {"D24S8", 75},
        {"D24X8", 77},
        {"D24X4S4", 79},
        {"D16", 80},
        {"L16", 81},
        {"D32F_LOCKABLE", 82},
        {"D24FS8", 83},
        {"VERTEXDATA", 100},
        {"INDEX16", 101},
        {"INDEX32", 102},
        {"Q16W16V16U16", 110},
        {"R16F", 111},
        {"G16R16F", 112},
        {"A16B16G16R16F", 113},
        {"R32F", 114},
        {"G32R32F", 115},
        {"A32B32G32R32F", 116},
        {"CxV8U8", 117},
        {"MULTI2_ARGB8", FourCC('M', 'E', 'T', '1')},
        {"DXT1", FourCC('D', 'X', 'T', '1')},
        {"DXT2", FourCC('D', 'X', 'T', '2')},
        {"DXT3", FourCC('D', 'X', 'T', '3')},
        {"DXT4", FourCC('D', 'X', 'T', '4')},
        {"DXT5", FourCC('D', 'X', 'T', '5')},
        {"G8R8_G8B8", FourCC('G', 'R', 'G', 'B')},
        {"R8G8_B8G8", FourCC('R', 'G', 'B', 'G')},
        {"UYVY", FourCC('U', 'Y', 'V', 'Y')},
        {"YUY2", FourCC('Y', 'U', 'Y', '2')},
    });
    return table;
}

namespace {

// Reads one key through a name table; a text the table does not accept is "Błąd w <key>".
void ReadNamed(const config::Config& config, const char* key, const NameTable& table,
               std::uint32_t& out) {
    // Any failure while reading the key itself is left to MustGetData; this helper only rejects
    // text that the table cannot turn into a value.
    std::string text;
    config.MustGetData(key, text);
    if (!table.NameToValue(text, out)) throw err::Error(std::string("Błąd w ") + key, {}, 0);
}

}  // namespace

// Values are written straight into the shared settings one key at a time, so a failure partway
// leaves the fields already read overwritten and the rest unchanged.
void LoadDisplaySettings() {
    const char* kFileName = "Settings.cfg";
    DisplaySettings& s = detail::GetState().settings;
    try {
        config::Config config;
        config.LoadFromFile(kFileName);
        config.MustGetDataEx("BackBufferWidth", s.BackBufferWidth);
        config.MustGetDataEx("BackBufferHeight", s.BackBufferHeight);
        config.MustGetDataEx("RefreshRate", s.RefreshRate);
        // Both format keys use FormatNames, so a back buffer and a depth-stencil format are
        // accepted from the same set of names.
        ReadNamed(config, "BackBufferFormat", FormatNames(), s.BackBufferFormat);
        config.MustGetDataEx("BackBufferCount", s.BackBufferCount);
        ReadNamed(config, "MultiSampleType", MultiSampleNames(), s.MultiSampleType);
        config.MustGetDataEx("MultiSampleQuality", s.MultiSampleQuality);
        ReadNamed(config, "SwapEffect", SwapEffectNames(), s.SwapEffect);
        config.MustGetDataEx("FullScreen", s.FullScreen);
        config.MustGetDataEx("EnableAutoDepthStencil", s.EnableAutoDepthStencil);
        ReadNamed(config, "AutoDepthStencilFormat", FormatNames(), s.AutoDepthStencilFormat);
        config.MustGetDataEx("DiscardDepthStencil", s.DiscardDepthStencil);
        config.MustGetDataEx("LockableBackBuffer", s.LockableBackBuffer);
        // The key is looked up with exactly this spelling, so Settings.cfg must use the same
        // spelling.
        ReadNamed(config, "PresentationInverval", PresentationIntervalNames(),
                  s.PresentationInterval);
        std::string adapter;
        config.MustGetData("Adapter", adapter);
        // Adapter has no name table: only the word "DEFAULT" (giving 0) or an unsigned decimal
        // such as "1" is accepted.
        if (adapter == "DEFAULT") {
            s.Adapter = 0;
        } else if (StrToUint(adapter, s.Adapter, 10) != 0) {
            throw err::Error("Błąd w Adapter", {}, 0);
        }
        ReadNamed(config, "DeviceType", DeviceTypeNames(), s.DeviceType);
        ReadNamed(config, "VertexProcessing", VertexProcessingNames(), s.VertexProcessing);
    } catch (err::Error& e) {
        // Only err::Error gets the file-name context added; the bare throw rethrows that same
        // object, so the earlier context stays beneath it.
        e.Push(std::string("Nie można wczytać konfiguracji z pliku: ") + kFileName, ERR_POS);
        throw;
    }
}

// Returns a reference to the live state, so a later LoadDisplaySettings or settings change shows
// through it.
const DisplaySettings& GetSettings() {
    return detail::GetState().settings;
}

// The three fields that need a new device are checked first, so they win over everything else.
// Settings that differ only in BackBufferWidth give 1, while settings that differ in Adapter give
// 2 even when other fields also differ; 0 comes from the defaulted field-by-field operator==.
int CompareSettings(const DisplaySettings& a, const DisplaySettings& b) {
    if (a.Adapter != b.Adapter || a.DeviceType != b.DeviceType ||
        a.VertexProcessing != b.VertexProcessing)
        return 2;
    return a == b ? 0 : 1;
}

std::uint32_t GetWindowStyle(const DisplaySettings& settings) {
    return settings.FullScreen ? platform::WS_POPUP | platform::WS_VISIBLE | platform::WS_SYSMENU
                               : platform::WS_OVERLAPPEDWINDOW | platform::WS_VISIBLE;
}

// Copies the settings field by field, with three changes: windowed is the inverse of FullScreen,
// the refresh rate is passed only in full screen, and the two booleans become flag bits. For
// example, DiscardDepthStencil true with LockableBackBuffer false sets only the discard flag.
platform::gpu::PresentParameters MakePresentParameters(const DisplaySettings& s) {
    platform::gpu::PresentParameters p;
    p.backBufferWidth = s.BackBufferWidth;
    p.backBufferHeight = s.BackBufferHeight;
    p.backBufferFormat = s.BackBufferFormat;
    p.backBufferCount = s.BackBufferCount;
    p.multiSampleType = s.MultiSampleType;
    p.multiSampleQuality = s.MultiSampleQuality;
    p.swapEffect = s.SwapEffect;
    p.windowed = !s.FullScreen;
    p.enableAutoDepthStencil = s.EnableAutoDepthStencil;
    p.autoDepthStencilFormat = s.AutoDepthStencilFormat;
    p.flags = (s.DiscardDepthStencil ? platform::gpu::D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL : 0) |
              (s.LockableBackBuffer ? platform::gpu::D3DPRESENTFLAG_LOCKABLE_BACKBUFFER : 0);
    // In windowed mode the refresh rate from Settings.cfg is ignored and 0 is sent.
    p.fullScreenRefreshRate = s.FullScreen ? s.RefreshRate : 0;
    p.presentationInterval = s.PresentationInterval;
    return p;
}

}  // namespace frame
