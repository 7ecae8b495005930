// Menus: layout, opening and closing, mouse and keys, drawing.
#include "client/Gui/Menu.h"

#include <algorithm>

#include "client/Gfx2D/Canvas.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Manager.h"
#include "client/Gui/Style.h"
#include "client/Res_d3d/Font.h"
#include "platform/WindowSystem.h"

namespace gui {

namespace {

// Gives the width of the text in the GUI font at the standard text size. Without a font it gives
// 0, so the layout then sizes the menu from its margins alone: 32 + 16 = 48 wide.
float TextWidth(const std::string& text) {
    return GuiFont ? GuiFont->GetTextWidth(0, static_cast<unsigned>(text.size()), text,
                                           style::kTextSize)
                   : 0.0f;
}

}  // namespace

// Starts hidden and in the popup layer, and lays out at once. Even an empty menu therefore has a
// size: Width 48, Height 8, ItemTops {4}.
Menu::Menu() : Control(nullptr, math::RECTF(), true) {
    SetVisible(false);
    MakePopup();
    UpdateLayout();
}

// Each item added runs the whole layout again.
void Menu::AddItem(const std::string& text, const std::string& shortcut, unsigned id) {
    Items.push_back({text, shortcut, id});
    UpdateLayout();
}

// ItemTops gets one entry per item plus a final one, so ItemTops[i + 1] is the bottom of item i;
// ItemAt and OnDraw rely on that. Items are 22 tall and separators 10. For example, item,
// separator, item gives tops 4, 26, 36 and an end of 58, so Height is 62. The layout does not
// touch Rect, so a new size only takes effect at the next Popup.
void Menu::UpdateLayout() {
    ItemTops.clear();
    Width = 32;
    float y = 4;
    for (const Item& item : Items) {
        ItemTops.push_back(y);
        if (item.Id == kNone) {
            y += 10;
            continue;
        }
        y += 22;
        float width = TextWidth(item.Text);
        if (!item.ShortcutText.empty()) width += 4 + TextWidth(item.ShortcutText);
        Width = std::max(Width, width);
    }
    ItemTops.push_back(y);
    // Adds an 8 margin on each side; ShortcutX is the right edge that shortcut texts align to.
    Width += 16;
    Height = y + 4;
    TextX = 8;
    ShortcutX = Width - 8;
}

// ReturnFocus is kept only when the focus is elsewhere, so opening a menu that already has the
// focus keeps the earlier target. The menu is shown and its state updated before SetFocus, because
// the manager ignores focus requests for controls that are not visible.
void Menu::Popup(const math::VEC2& point) {
    Manager& manager = Manager::Get();
    math::VEC2 position = manager.PlacePopup(point, {Width, Height});
    HoveredIndex = kNone;
    if (manager.GetFocus() != this) ReturnFocus = manager.GetFocus();
    SetRect(math::RECTF(position.x, position.y, position.x + Width, position.y + Height));
    Visible = true;
    UpdateState();
    manager.UpdateHover();
    manager.SetFocus(this);
}

// Hiding can move the focus on its own. The earlier holder gets it back only if this menu had it,
// that holder is still alive, and nothing else has the focus now.
void Menu::Close() {
    Manager& manager = Manager::Get();
    bool hadFocus = manager.GetFocus() == this;
    Visible = false;
    UpdateState();
    manager.UpdateHover();
    if (hadFocus && ReturnFocus && manager.IsAlive(ReturnFocus) && !manager.GetFocus())
        manager.SetFocus(ReturnFocus);
    ReturnFocus = nullptr;
}

// The 4-unit border is outside every item. Inside it, the loop returns the first item whose bottom
// lies below p.y. With tops 4, 26, 36, 58, y = 30 gives index 1.
unsigned Menu::ItemAt(const math::VEC2& p) const {
    if (!(p.y >= 4 && p.y < Height - 4 && p.x >= 4 && p.x < Width - 4)) return kNone;
    for (unsigned i = 0; i < Items.size(); ++i)
        if (ItemTops[i + 1] > p.y) return i;
    return kNone;
}

// Over a separator or the border, the previous highlight stays.
void Menu::OnMouseMove(const math::VEC2& p) {
    unsigned i = ItemAt(p);
    if (IsSelectable(i)) HoveredIndex = i;
}

void Menu::OnMouseButton(const math::VEC2& p, int button, int) {
    // Any action chooses (a press, or the release after dragging from the menu button), but only
    // while open: a press and its release handled in the same frame must not choose twice.
    if (button != 0 || !RealVisible) return;
    unsigned i = ItemAt(p);
    if (IsSelectable(i)) Choose(i);
}

// OnCommand runs while the menu is still open and focused; the Close after it then returns the
// focus.
void Menu::Choose(unsigned index) {
    OnCommand(this, Items[index].Id);
    Close();
}

// The step is cast to unsigned and wraps, which still counts backwards modulo count. With count 3,
// start 0 and step -1, the indices checked are 0, 2, 1. With count 0 the loop never runs, so the %
// is never reached.
void Menu::Search(unsigned start, int step) {
    auto count = static_cast<unsigned>(Items.size());
    for (unsigned n = 0; n < count; ++n) {
        unsigned i = (start + count + static_cast<unsigned>(step) * n) % count;
        if (IsSelectable(i)) {
            HoveredIndex = i;
            return;
        }
    }
}

// valid means a real item is highlighted. Up from the first item, or with no highlight, falls
// through to End and goes to the last selectable item. Down with no highlight falls through to
// Home. Down from the last item wraps to 0 through % count.
bool Menu::OnKeyDown(std::uint32_t key) {
    using namespace platform;
    auto count = static_cast<unsigned>(Items.size());
    bool valid = HoveredIndex < count;
    switch (key) {
        case VK_RETURN:
        case VK_SPACE:
            if (IsSelectable(HoveredIndex)) Choose(HoveredIndex);
            return true;
        case VK_ESCAPE:
            Close();
            return true;
        case VK_UP:
            if (valid && HoveredIndex > 0) {
                Search(HoveredIndex - 1, -1);
                return true;
            }
            [[fallthrough]];
        case VK_END:
            if (count) Search(count - 1, -1);
            return true;
        case VK_DOWN:
            if (valid) {
                Search((HoveredIndex + 1) % count, +1);
                return true;
            }
            [[fallthrough]];
        case VK_HOME:
            if (count) Search(0, +1);
            return true;
        default:
            return Control::OnKeyDown(key);
    }
}

// The background is pushed at 90% of the current alpha and popped, so the items draw at full
// alpha. A separator is a 2-tall track 4 below its slot's top. The highlight is drawn with no
// sprite, as a plain fill inside the border, and the sprite is set again for the text.
void Menu::OnDraw(const math::VEC2&) {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    float w = Rect.Width(), h = Rect.Height();
    canvas.SetSprite(GuiSprite);
    canvas.SetFont(GuiFont);
    canvas.SetColor(style::kWhite);
    canvas.PushAlpha(0.9f * canvas.GetAlpha());
    canvas.DrawRect(math::RECTF(0, 0, w, h), style::kRaised);
    canvas.PopAlpha();
    for (unsigned i = 0; i < Items.size(); ++i) {
        const Item& item = Items[i];
        float y = ItemTops[i] + 4;
        if (item.Id == kNone) {
            canvas.SetColor(style::kWhite);
            canvas.DrawRect(math::RECTF(TextX, y, ShortcutX, y + 2), style::kHorizontalTrack);
            continue;
        }
        if (i == HoveredIndex) {
            canvas.SetSprite(nullptr);
            canvas.SetColor(style::kMenuHighlight);
            canvas.DrawRect(math::RECTF(4, ItemTops[i], Width - 4, ItemTops[i + 1]), 0);
            canvas.SetSprite(GuiSprite);
        }
        canvas.SetColor(style::kWhite);
        canvas.DrawText_(TextX, y, item.Text, 0, static_cast<unsigned>(item.Text.size()),
                         style::kTextSize, res::TEXT_SINGLE_LINE | res::TEXT_LEFT | res::TEXT_TOP,
                         style::kNoWrap);
        if (!item.ShortcutText.empty()) {
            canvas.SetColor(style::kShortcut);
            canvas.DrawText_(ShortcutX, y, item.ShortcutText, 0,
                             static_cast<unsigned>(item.ShortcutText.size()), style::kTextSize,
                             res::TEXT_SINGLE_LINE | res::TEXT_RIGHT | res::TEXT_TOP,
                             style::kNoWrap);
        }
    }
}

}  // namespace gui
