/*
 * Helpers for a combo box's drop-down list, with shared state only in the Manager singleton.
 * Attach hides the list and, for a top-level list, moves it to the popup layer. Open asks the
 * manager to place it under the owner, lays it out, shows it and focuses it; Close hides it and
 * passes the focus on. Detach runs when an owner goes and clears only that owner's bindings.
 */
#include "client/Gui/DropDown.h"

#include "client/Gui/List.h"
#include "client/Gui/Manager.h"

namespace gui::dropdown {

void Attach(List& list) {
    Manager& manager = Manager::Get();
    list.SetVisible(false);
    manager.UpdateHover();
    if (!list.GetParent()) manager.MoveToPopupLayer(&list);
}

void Detach(List* list, const void* owner) {
    // A list its creator has already deleted is no longer alive, so it is left alone.
    if (!list || !Manager::Get().IsAlive(list)) return;
    // Bindings whose object is another owner stay bound.
    if (list->OnEnterKey.GetObject() == owner) list->OnEnterKey.Clear();
    if (list->OnEscapeKey.GetObject() == owner) list->OnEscapeKey.Clear();
    if (list->OnItemClick.GetObject() == owner) list->OnItemClick.Clear();
}

void Open(List& list, const Control& owner) {
    Manager& manager = Manager::Get();
    math::VEC2 corner = owner.ClientToScreen() + math::VEC2(0, owner.GetRect().Height());
    math::VEC2 size(list.GetRect().Width(), list.GetRect().Height());
    math::VEC2 q = manager.PlacePopup(corner, size);
    // Flipped up from the bottom corner, the list would cover the box it belongs to: it goes
    // above the box instead, when there is room.
    float above = corner.y - owner.GetRect().Height() - size.y;
    // Example: corner.y 300, box height 20, list height 100 gives above 180; if PlacePopup moved
    // the list upward, it goes to y 180.
    if (q.y < corner.y && above >= 0) q.y = above;
    list.SetRect(math::RECTF(q.x, q.y, q.x + size.x, q.y + size.y));
    // Laid out at its new rectangle before it is shown.
    list.UpdateLayout();
    list.SetVisible(true);
    manager.UpdateHover();
    manager.SetFocus(&list);
}

void Close(List& list, Control* focus) {
    Manager& manager = Manager::Get();
    list.SetVisible(false);
    manager.UpdateHover();
    if (focus) manager.SetFocus(focus);
}

}  // namespace gui::dropdown
