// xdotool and xmodmap, run to their end.
#include "tests/support/XInput.h"

#include <cstdlib>
#include <sstream>
#include <string_view>

#include "tests/support/ChildProcess.h"

namespace test {

// Prepends the program name; any non-zero result from Run counts as failure.
bool Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return Run(argv) == 0;
}

std::string FindWindow(const std::string& name) {
    // xdotool matches a regular expression: the name is taken literally.
    std::string pattern = "^";
    for (char c : name) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) {
            pattern.push_back('\\');
        }
        pattern.push_back(c);
    }
    pattern.push_back('$');
    std::string output;
    if (Run({"xdotool", "search", "--name", pattern}, &output) != 0) return {};
    std::istringstream lines(output);
    std::string first;
    std::string second;
    // Only two ids are read. If there are none, the result is empty. If there is a second one,
    // several windows matched, and the result is empty as well.
    lines >> first >> second;
    return second.empty() ? first : std::string();
}

bool MapKeysyms(const std::vector<std::string>& keysymGroups) {
    std::string table;
    if (Run({"xmodmap", "-pke"}, &table) != 0) return false;
    // Lines of keycodes without symbols read "keycode  93 =".
    std::vector<std::string> freeKeycodes;
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string keyword;
        std::string keycode;
        std::string equals;
        std::string symbol;
        // Keycode 8 is the lowest X allows; some clients treat it as unused padding.
        if (words >> keyword >> keycode >> equals && keyword == "keycode" && equals == "=" &&
            !(words >> symbol) && keycode != "8") {
            freeKeycodes.push_back(keycode);
        }
    }
    // Too few free keycodes fails before any mapping is made.
    if (freeKeycodes.size() < keysymGroups.size()) return false;
    std::vector<std::string> argv{"xmodmap"};
    for (std::size_t i = 0; i < keysymGroups.size(); ++i) {
        // The i-th group takes the i-th free keycode in table order, all in one xmodmap run, e.g.
        // -e "keycode 93 = aogonek Aogonek".
        argv.insert(argv.end(), {"-e", "keycode " + freeKeycodes[i] + " = " + keysymGroups[i]});
    }
    return Run(argv) == 0;
}

void UseUtf8Locale() {
    ::setenv("LC_ALL", "C.UTF-8", 1);
}

bool HasInputTools(std::string& whyNot) {
    for (const char* program : {"xdotool", "xmodmap"}) {
        // The first missing program, in list order, is the one reported.
        if (!IsInstalled(program)) {
            whyNot = std::string(program) + " is not installed";
            return false;
        }
    }
    return true;
}

}  // namespace test
