// Real X input for tests: xdotool for keys, typing, the mouse and window-manager requests, and
// xmodmap to give characters the keyboard lacks a key of their own.
#pragma once

#include <string>
#include <vector>

namespace test {

// Runs xdotool with `args`; true when it succeeded. Never pass "--delay 0" to type: letters get
// lost; the default delay is used.
bool Xdotool(const std::vector<std::string>& args);

// The id of the one window whose name is exactly `name`, which must be ASCII (xdotool matches
// no other characters); empty when there is no such window or several.
std::string FindWindow(const std::string& name);

// Maps each keysym group ("aogonek Aogonek") to a keycode that has no symbol, so that
// `xdotool type` can send the characters. Needs a UTF-8 locale for xdotool; see
// UseUtf8Locale. False when the keyboard has too few free keycodes or xmodmap fails.
bool MapKeysyms(const std::vector<std::string>& keysymGroups);

// Sets LC_ALL to C.UTF-8 for this process and its children: xdotool types, and SDL's input
// method decodes, non-ASCII characters only under a UTF-8 locale.
void UseUtf8Locale();

// Whether xdotool and xmodmap are installed; `whyNot` names the missing one.
bool HasInputTools(std::string& whyNot);

}  // namespace test
