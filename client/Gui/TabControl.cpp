// Tab controls: pages, headers, mouse and keys, drawing.
#include "client/Gui/TabControl.h"

#include <algorithm>

#include "client/Gfx2D/Canvas.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Manager.h"
#include "client/Gui/Style.h"
#include "client/Res_d3d/Font.h"
#include "platform/WindowSystem.h"

namespace gui {

namespace {

// With no GUI font the width is 0, so the header is just the 8 units of padding the Tab
// constructor adds.
float CaptionWidth(const std::string& caption) {
    return GuiFont ? GuiFont->GetTextWidth(0, static_cast<unsigned>(caption.size()), caption,
                                           style::kTextSize)
                   : 0.0f;
}

// The page area lies under the header row: inset 2 units at the sides and bottom, starting at y
// 24, 2 below kHeaderHeight. A 200×100 tab control gives pages (2,24)-(198,98).
math::RECTF PageRect(const math::RECTF& tabControl) {
    return math::RECTF(2, 24, tabControl.Width() - 2, tabControl.Height() - 2);
}

}  // namespace

// HeaderWidth is computed once from the caption, so assigning Caption later leaves the header
// width as it was.
TabControl::Tab::Tab(TabControl* parent, const std::string& caption)
    : CompositeControl(parent, PageRect(parent->GetRect()), false),
      Caption(caption),
      HeaderWidth(CaptionWidth(caption) + 8) {}

TabControl::TabControl(CompositeControl* parent) : CompositeControl(parent, math::RECTF(), true) {}

TabControl::Tab* TabControl::AddTab(const std::string& caption) {
    // The page is sized from the tab control's rect at this moment and stays hidden until
    // SelectTab shows it.
    Tab* tab = new Tab(this, caption);
    tab->SetVisible(false);
    return tab;
}

void TabControl::SelectTab(unsigned index) {
    // Reselecting the current index does nothing, not even a hover update.
    if (index == SelectedIndex) return;
    Manager& manager = Manager::Get();
    // Both bounds checks test against Children, so kNone or any out-of-range index hides the old
    // page without showing another. Hover is refreshed after each visibility change so the control
    // under the pointer matches what is shown.
    if (SelectedIndex < Children.size()) {
        Children[SelectedIndex]->SetVisible(false);
        manager.UpdateHover();
    }
    SelectedIndex = index;
    if (index < Children.size()) {
        Children[index]->SetVisible(true);
        manager.UpdateHover();
    }
}

// OnSelectionChange fires here even when the index is already selected, because SelectTab's early
// return does not skip the delegate.
void TabControl::SelectByUser(unsigned index) {
    SelectTab(index);
    OnSelectionChange(this);
}

// Only Tab children follow the new size; other children keep their rects.
void TabControl::OnRectChange() {
    for (Control* child : Children)
        if (dynamic_cast<Tab*>(child)) child->SetRect(PageRect(Rect));
}

void TabControl::OnMouseMove(const math::VEC2& p) {
    // Outside the header strip, from y 0 to kHeaderHeight at any x ≥ 0, the hover is cleared.
    if (!(p.x >= 0 && p.y >= 0 && p.y < kHeaderHeight)) {
        HoveredIndex = kNone;
        return;
    }
    // Headers sit left to right in child order, each HeaderWidth wide, and the first one whose
    // right edge passes the pointer is hovered. With widths 40 and 60, x 50 hovers the second
    // header, whose right edge is 100.
    float right = 0;
    for (unsigned i = 0; i < Children.size(); ++i) {
        auto* tab = dynamic_cast<Tab*>(Children[i]);
        if (!tab) continue;
        right += tab->HeaderWidth;
        if (right > p.x) {
            HoveredIndex = i;
            return;
        }
    }
    // Beyond the last header the highlight stays as it was.
}

void TabControl::OnMouseButton(const math::VEC2& p, int button, int action) {
    // Only button 0 selects, on actions 0 and 2, the same two that start a mode in Window; every
    // other button and action is ignored.
    if (button != 0 || !(action == 0 || action == 2)) return;
    if (!(p.x >= 0 && p.y >= 0 && p.y < kHeaderHeight)) return;
    // This uses the same layout as OnMouseMove with half-open [left, right) spans, so a point on a
    // boundary belongs to the right-hand header. A point past the last header selects nothing.
    float left = 0;
    for (unsigned i = 0; i < Children.size(); ++i) {
        auto* tab = dynamic_cast<Tab*>(Children[i]);
        if (!tab) continue;
        float right = left + tab->HeaderWidth;
        if (left <= p.x && p.x < right) {
            SelectByUser(i);
            return;
        }
        left = right;
    }
}

bool TabControl::OnKeyDown(std::uint32_t key) {
    using namespace platform;
    // All other keys go to the base class. These four are consumed even when there are no
    // children.
    if (key != VK_END && key != VK_HOME && key != VK_LEFT && key != VK_RIGHT)
        return CompositeControl::OnKeyDown(key);
    auto count = static_cast<unsigned>(Children.size());
    if (count == 0) return true;
    if (key == VK_END) {
        SelectByUser(count - 1);
    } else if (key == VK_HOME) {
        SelectByUser(0);
    } else if (key == VK_LEFT) {
        // Left with nothing selected jumps to the last child, and at index 0 it stays put without
        // wrapping or firing OnSelectionChange; Right mirrors this. The counts cover all children,
        // not only Tab pages.
        if (SelectedIndex == kNone) {
            SelectByUser(count - 1);
        } else if (SelectedIndex > 0) {
            SelectByUser(SelectedIndex - 1);
        }
    } else {
        if (SelectedIndex == kNone) {
            SelectByUser(0);
        } else if (SelectedIndex + 1 < count) {
            SelectByUser(SelectedIndex + 1);
        }
    }
    return true;
}

bool TabControl::OnPadButton(std::uint32_t button) {
    // Only when focused itself: from a control on a page they go on to the next window.
    if (!IsFocused()) return false;
    // The shoulder buttons reuse the Left/Right key handling, so they share its bounds and its
    // result.
    if (button == platform::PAD_BUTTON_LEFTSHOULDER) return OnKeyDown(platform::VK_LEFT);
    if (button == platform::PAD_BUTTON_RIGHTSHOULDER) return OnKeyDown(platform::VK_RIGHT);
    return false;
}

math::RECTF TabControl::GetNavigationRect() {
    // The height is capped at kHeaderHeight, so a tab control shorter than the header yields its
    // own height.
    return {0, 0, Rect.Width(), std::min(Rect.Height(), kHeaderHeight)};
}

void TabControl::OnDraw(const math::VEC2&) {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    float w = Rect.Width(), h = Rect.Height();
    // The base colour tints the panel, the headers and the page frame, and is grey when the
    // control is disabled. Captions keep their white or hover colour either way.
    std::uint32_t base = RealEnabled ? style::kWhite : style::kGrey;
    canvas.SetSprite(GuiSprite);
    canvas.SetFont(GuiFont);
    canvas.SetColor(base);
    canvas.DrawRect(math::RECTF(0, 0, w, h), style::kPanel);
    float x = 0, selectedLeft = 0, selectedRight = 0;
    for (unsigned i = 0; i < Children.size(); ++i) {
        auto* tab = dynamic_cast<Tab*>(Children[i]);
        if (!tab) continue;
        float right = x + tab->HeaderWidth;
        canvas.SetColor(base);
        // Every header uses the base colour. The selected one also gets a focus frame inset 2
        // units, from y 2 to 20, while the tab control itself has focus.
        canvas.DrawRect(math::RECTF(x, 0, right, kHeaderHeight), style::kTabHeader);
        if (i == SelectedIndex) {
            selectedLeft = x;
            selectedRight = right;
            if (IsFocused()) {
                canvas.SetColor(style::kWhite);
                canvas.DrawRect(math::RECTF(x + 2, 2, right - 2, 20), style::kFocusFrame);
            }
        }
        x = right;
    }
    // Captions start 4 units into their header and are centred on y 11, half of kHeaderHeight.
    x = 4;
    for (unsigned i = 0; i < Children.size(); ++i) {
        auto* tab = dynamic_cast<Tab*>(Children[i]);
        if (!tab) continue;
        canvas.SetColor(i == HoveredIndex ? style::kHover : style::kWhite);
        canvas.DrawText_(x, 11, tab->Caption, 0, static_cast<unsigned>(tab->Caption.size()),
                         style::kTextSize,
                         res::TEXT_SINGLE_LINE | res::TEXT_LEFT | res::TEXT_MIDDLE, style::kNoWrap);
        x += tab->HeaderWidth;
    }
    canvas.SetColor(base);
    // The raised page frame begins at the header's bottom edge. The kPanel strip from y 22 to 24
    // under the selected header is drawn over that frame's top edge.
    canvas.DrawRect(math::RECTF(0, kHeaderHeight, w, h), style::kRaised);
    if (SelectedIndex != kNone)
        canvas.DrawRect(math::RECTF(selectedLeft, kHeaderHeight, selectedRight, 24), style::kPanel);
}

}  // namespace gui
