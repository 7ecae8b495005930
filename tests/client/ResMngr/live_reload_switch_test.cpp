// The live-reload switch: off unless the environment or the settings file turn it on; the
// environment wins; values are read as the settings read booleans.
#include <gtest/gtest.h>

#include <cstdlib>

#include "client/ResMngr/LiveReload.h"
#include "tests/support/ErrorText.h"
#include "tests/support/TempDir.h"

namespace {

TEST(LiveReloadSwitch, OffByDefaultOnFromTheSettingsOrTheEnvironment) {
    struct Case {
        const char* environment;  // null: unset
        const char* settings;     // null: no file
        const char* expected;
    } cases[] = {
        {nullptr, nullptr, "off"},
        {nullptr, "FullScreen = false\n", "off"},
        {nullptr, "LiveReload = 1\n", "on"},
        {nullptr, "LiveReload = true\n", "on"},
        {nullptr, "LiveReload = 0\n", "off"},
        {"1", nullptr, "on"},
        {"1", "LiveReload = false\n", "on"},
        {"0", "LiveReload = 1\n", "off"},
        {nullptr, "LiveReload = maybe\n",
         "[LiveReload,#] Nie można wczytać konfiguracji z pliku: Settings.cfg\n"
         "Nie można odczytać danych z konfiguracji spod ściezki: \"LiveReload\". Błąd konwersji "
         "na typ: bool"},
        {"yes", nullptr, "[LiveReload,#] Błędna wartość VELDMOOR_LIVE_RELOAD: yes"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        std::string file = dir.File("Settings.cfg");
        std::filesystem::remove(file);
        if (c.settings) dir.Write("Settings.cfg", c.settings);
        if (c.environment) {
            setenv("VELDMOOR_LIVE_RELOAD", c.environment, 1);
        } else {
            unsetenv("VELDMOOR_LIVE_RELOAD");
        }
        std::string result;
        try {
            result = res::IsLiveReloadWanted(file) ? "on" : "off";
        } catch (const err::Error& e) {
            result = test::RenderWithoutLines(e);
        }
        // The file's name as given, shortened for the table.
        for (std::size_t at; (at = result.find(file)) != std::string::npos;)
            result.replace(at, file.size(), "Settings.cfg");
        EXPECT_EQ(result, c.expected)
            << (c.environment ? c.environment : "-") << " / " << (c.settings ? c.settings : "-");
    }
    unsetenv("VELDMOOR_LIVE_RELOAD");
}

}  // namespace
