// A movable, resizable frame on the desktop: title bar, close button, 4-unit sizing borders and
// a client area for its children. It never closes itself: the owner decides what OnClose does.
#pragma once

#include <string>

#include "client/Gui/CompositeControl.h"
#include "client/Gui/Delegate.h"

namespace gui {

class Window : public CompositeControl {
public:
    enum DragModes {
        kIdle = 0,
        kMove = 1,
        kLeft = 2,
        kRight = 3,
        kTop = 4,
        kBottom = 5,
        kTopLeft = 6,
        kTopRight = 7,
        kBottomLeft = 8,
        kBottomRight = 9,
        kCloseButton = 10,
    };
    static constexpr float kTitleHeight = 16;
    static constexpr float kMinWidth = 128;
    static constexpr float kMinHeight = 64;
    // How much of the title bar's length stays on the screen, so that it can be taken again;
    // its whole height stays too. Moving, resizing by the top, left or right and a change of the
    // screen's size keep to it.
    static constexpr float kGrip = 32;

    Window(const math::RECTF& rect, const std::string& title);

    void GetClientRect(math::RECTF& out) override;

    std::string Title;
    Delegate<void(Window*)> OnClose;
    Delegate<void(Window*)> OnMoveBegin;
    Delegate<void(Window*)> OnMoveEnd;
    Delegate<void(Window*)> OnResizeBegin;
    Delegate<void(Window*)> OnResizeEnd;

    int GetDragMode() const { return DragMode; }
    // The mode a press at the window-local point would start, and the cursor kind shown there.
    int ZoneAt(const math::VEC2& p, int* cursorKind = nullptr) const;

protected:
    void OnMouseMove(const math::VEC2& p) override;
    void OnMouseButton(const math::VEC2& p, int button, int action) override;
    // Ends the mode like a release outside the close button.
    void OnCaptureLost() override;
    void OnDraw(const math::VEC2& origin) override;
    // Pulls the whole window back onto a smaller screen where it fits, and keeps a grip of the
    // title bar on it in any case.
    void OnScreenChange() override;

    int DragMode = kIdle;
    math::VEC2 PressPos;

private:
    // The rectangle moved as little as needed to keep the title bar within reach.
    static math::RECTF WithinReach(const math::RECTF& r);
};

}  // namespace gui
