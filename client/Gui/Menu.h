// A pop-up list of commands with optional shortcut texts and separators. It lives in the popup
// layer, hidden until Popup; choosing an item calls OnCommand with its id and closes the menu.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/Gui/Control.h"
#include "client/Gui/Delegate.h"

namespace gui {

class Menu : public Control {
public:
    struct Item {
        std::string Text;
        std::string ShortcutText;
        unsigned Id = kNone;  // kNone: a separator
    };

    Menu();

    // Appends an item (Id kNone: a separator) and lays the menu out again.
    void AddItem(const std::string& text, const std::string& shortcut, unsigned id);
    void AddSeparator() { AddItem({}, {}, kNone); }
    void UpdateLayout();
    // Opens at `point` (kept on the screen), without a highlight, with the keyboard focus.
    void Popup(const math::VEC2& point);
    // Hides the menu; the keyboard focus goes back to where it was when the menu opened, so
    // that someone using the keyboard alone is not left without one.
    void Close();
    // The item under a menu-local point, separators included; kNone outside the items.
    unsigned ItemAt(const math::VEC2& p) const;
    bool IsSelectable(unsigned index) const {
        return index < Items.size() && Items[index].Id != kNone;
    }

    std::vector<Item> Items;
    unsigned GetHoveredIndex() const { return HoveredIndex; }
    float GetWidth() const { return Width; }
    float GetHeight() const { return Height; }
    Delegate<void(Menu*, unsigned)> OnCommand;

protected:
    void OnDraw(const math::VEC2& origin) override;
    void OnMouseLeave() override { HoveredIndex = kNone; }
    void OnMouseMove(const math::VEC2& p) override;
    void OnMouseButton(const math::VEC2& p, int button, int action) override;
    bool OnKeyDown(std::uint32_t key) override;

private:
    void Choose(unsigned index);
    // Highlights the first selectable item from `start` going by `step` (+1 or -1), wrapping;
    // nothing changes when there is none.
    void Search(unsigned start, int step);

    unsigned HoveredIndex = kNone;
    Control* ReturnFocus = nullptr;
    float Width = 0, Height = 0;
    float TextX = 8, ShortcutX = 0;
    std::vector<float> ItemTops;
};

}  // namespace gui
