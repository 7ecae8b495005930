// What every button shares: a left press captures the mouse and a release over the button
// clicks; Enter clicks at once, Space on its release. The look is the derived class's.
#pragma once

#include "client/Gui/Control.h"
#include "client/Gui/Delegate.h"

namespace gui {

class AbstractButton : public Control {
public:
    AbstractButton(CompositeControl* parent, bool focusable);

    bool IsPressed() const { return Pressed; }
    Delegate<void(AbstractButton*)> OnClick;

    // The button's action; buttons call OnClick, check boxes and radio buttons change first.
    virtual void Click() = 0;

protected:
    void OnMouseButton(const math::VEC2& p, int button, int action) override;
    bool OnKeyDown(std::uint32_t key) override;
    bool OnKeyUp(std::uint32_t key) override;
    void OnDisable() override { Pressed = false; }
    void OnHide() override { Pressed = false; }
    void OnFocusLeave() override { Pressed = false; }
    void OnCaptureLost() override { Pressed = false; }

    // Highlighted: the hovered control, and usable.
    bool IsHot() const { return IsHovered() && RealEnabled; }
    // The face every push button shares: raised, or sunken while pressed, with the focus frame
    // `focusInset` inside the edge. While pressed the content is moved down-right: the caller
    // draws it, then calls EndFace.
    void BeginFace(float focusInset);
    void EndFace();

    bool Pressed = false;
};

}  // namespace gui
