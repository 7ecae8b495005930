// What the two combo boxes share about their drop-down list: attaching it as a hidden pop-up,
// opening it under the box, and closing it with the focus handed back.
#pragma once

namespace gui {

class Control;
class List;

namespace dropdown {

// Hides the list and, when it has no parent, moves it to the pop-up layer.
void Attach(List& list);
// Unbinds the list's Enter, Escape and item click from `owner` when the list still lives: a
// combo box goes before the list its creator owns.
void Detach(List* list, const void* owner);
// Places the list under `owner` (or above or beside it when it does not fit), lays it out,
// shows it and gives it the keyboard focus. The caller sets the list's selection before.
void Open(List& list, const Control& owner);
// Hides the list and gives the keyboard focus to `focus` (refused while it is hidden or
// disabled).
void Close(List& list, Control* focus);

}  // namespace dropdown
}  // namespace gui
