// A container with a row of tab headers along its top; each tab is a page of controls, and
// exactly the selected one is visible.
#pragma once

#include <string>

#include "client/Gui/CompositeControl.h"
#include "client/Gui/Delegate.h"

namespace gui {

class TabControl : public CompositeControl {
public:
    // The header: the pages below are reached by moving into them, not by the tab control.
    math::RECTF GetNavigationRect() override;
    class Tab : public CompositeControl {
    public:
        Tab(TabControl* parent, const std::string& caption);
        std::string Caption;
        float HeaderWidth;  // the caption's width + 8
    };

    static constexpr float kHeaderHeight = 22;

    explicit TabControl(CompositeControl* parent);

    // A new, hidden page; the caller fills it with controls.
    Tab* AddTab(const std::string& caption);
    // Shows the page at `index` (an index into the children; kNone shows none). Does not call
    // OnSelectionChange: that is for the user's choices.
    void SelectTab(unsigned index);
    unsigned GetSelectedIndex() const { return SelectedIndex; }
    unsigned GetHoveredIndex() const { return HoveredIndex; }
    void GetClientRect(math::RECTF& out) override { out = LocalRect; }

    Delegate<void(TabControl*)> OnSelectionChange;

protected:
    void OnDraw(const math::VEC2& origin) override;
    void OnMouseLeave() override { HoveredIndex = kNone; }
    void OnRectChange() override;
    void OnMouseMove(const math::VEC2& p) override;
    void OnMouseButton(const math::VEC2& p, int button, int action) override;
    bool OnKeyDown(std::uint32_t key) override;
    // The shoulder buttons switch to the previous / next tab, as Left and Right do.
    bool OnPadButton(std::uint32_t button) override;

    unsigned SelectedIndex = kNone;
    unsigned HoveredIndex = kNone;

private:
    void SelectByUser(unsigned index);
};

}  // namespace gui
