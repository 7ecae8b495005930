// A control with children: it owns them, draws them inside its client rectangle in creation
// order (the last on top), hit-tests them the other way round, and leads tab navigation.
#pragma once

#include <vector>

#include "client/Gui/Control.h"

namespace gui {

class CompositeControl : public Control {
public:
    CompositeControl(CompositeControl* parent, const math::RECTF& rect, bool focusable);
    // Deletes the children, the last created first, once the container itself is out of the
    // manager's reach: nothing a dying child sets off (hiding the popups when it had the focus,
    // a new hover) may walk into children already deleted.
    ~CompositeControl() override;

    void Draw(const math::VEC2& origin) override;
    Control* GetFirstTabStop() override;
    Control* GetLastTabStop() override;
    Control* HitTest(const math::VEC2& point, math::VEC2* local) override;
    // Where the children live, in local coordinates; the whole control unless a container
    // keeps a frame (title bar, borders, tab headers).
    virtual void GetClientRect(math::RECTF& out);

    const std::vector<Control*>& GetChildren() const { return Children; }

protected:
    friend class Control;
    void UpdateRealState() override;

    std::vector<Control*> Children;
    bool Destroying = false;
};

}  // namespace gui
