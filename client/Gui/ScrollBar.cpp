// Scroll bar drawing.
#include "client/Gui/ScrollBar.h"

#include "client/Gfx2D/Canvas.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Style.h"

namespace gui {

namespace {

constexpr float kInset = 8;  // of the arrows in their buttons and of the focus frame

// Shrinks a rectangle by kInset on every side.
math::RECTF Inset(const math::RECTF& r) {
    return {r.left + kInset, r.top + kInset, r.right - kInset, r.bottom - kInset};
}

}  // namespace

// Gives the bar's thickness across its axis, so a vertical bar 20 wide has 20x20 buttons.
float ScrollBar::GetButtonSize() const {
    return IsHorizontal() ? Rect.Height() : Rect.Width();  // square buttons
}

// The panel is drawn first, so the buttons and thumb lie on top of it. The base colour greys when
// disabled. The arrows take the hover colour only while the bar is enabled and hovered.
void ScrollBar::OnDraw(const math::VEC2&) {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    std::uint32_t base = RealEnabled ? style::kWhite : style::kGrey;
    std::uint32_t arrow = RealEnabled && IsHovered() ? style::kHover : style::kWhite;
    bool horizontal = IsHorizontal();
    canvas.SetSprite(GuiSprite);
    canvas.SetColor(base);
    canvas.DrawRect(math::RECTF(0, 0, Rect.Width(), Rect.Height()), style::kPanel);

    // A button is drawn sunken while the drag mode is that button, that is, while it is held.
    auto button = [&](const math::RECTF& r, bool held, std::uint32_t arrowElement) {
        canvas.SetColor(base);
        canvas.DrawRect(r, held ? style::kSunken : style::kRaised);
        canvas.SetColor(arrow);
        canvas.DrawRect(Inset(r), arrowElement);
    };
    button(GetDecrementRect(), GetDragMode() == kDecrement,
           horizontal ? style::kArrowLeft : style::kArrowUp);
    button(GetIncrementRect(), GetDragMode() == kIncrement,
           horizontal ? style::kArrowRight : style::kArrowDown);

    math::RECTF thumb = GetThumbRect();
    canvas.SetColor(base);
    canvas.DrawRect(thumb, style::kRaised);
    // The focus frame is drawn inside the thumb only while the bar has the focus.
    if (IsFocused()) {
        canvas.SetColor(style::kWhite);
        canvas.DrawRect(Inset(thumb), style::kFocusFrame);
    }
}

}  // namespace gui
