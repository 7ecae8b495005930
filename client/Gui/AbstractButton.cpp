// Press, release and key handling shared by the buttons.
#include "client/Gui/AbstractButton.h"

#include "client/Gfx2D/Canvas.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Style.h"
#include "platform/WindowSystem.h"

namespace gui {

AbstractButton::AbstractButton(CompositeControl* parent, bool focusable)
    : Control(parent, math::RECTF(), focusable) {}

// Only the left button (0) counts. Actions 0 and 2 both start a press and action 1 ends it; any
// other action is ignored.
void AbstractButton::OnMouseButton(const math::VEC2&, int button, int action) {
    if (button != 0) return;
    if (action == 0 || action == 2) {
        Pressed = true;
        StartDrag(boost::shared_ptr<DragData>());  // keeps the mouse while the button is held
    } else if (action == 1) {
        // The click needs the press to have started here and the release to land over the enabled
        // button. Pressed is cleared either way, so releasing off the button cancels the click.
        if (Pressed && IsHovered() && RealEnabled) Click();
        Pressed = false;
    }
}

bool AbstractButton::OnKeyDown(std::uint32_t key) {
    if (key == platform::VK_RETURN) {
        if (RealEnabled) Click();
        return true;
    }
    // Space only shows the button sunken; the click waits for OnKeyUp.
    if (key == platform::VK_SPACE) {
        Pressed = true;
        return true;
    }
    return Control::OnKeyDown(key);
}

bool AbstractButton::OnKeyUp(std::uint32_t key) {
    // The Enter release is consumed here because its press already clicked.
    if (key == platform::VK_RETURN) return true;
    if (key == platform::VK_SPACE) {
        if (Pressed && RealEnabled) Click();
        Pressed = false;
        return true;
    }
    return false;
}

void AbstractButton::BeginFace(float focusInset) {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    float w = Rect.Width(), h = Rect.Height();
    canvas.SetSprite(GuiSprite);
    canvas.SetColor(RealEnabled ? style::kWhite : style::kGrey);
    canvas.DrawRect(math::RECTF(0, 0, w, h), Pressed ? style::kSunken : style::kRaised);
    if (IsFocused()) {
        canvas.SetColor(style::kWhite);
        canvas.DrawRect(math::RECTF(focusInset, focusInset, w - focusInset, h - focusInset),
                        style::kFocusFrame);
    }
    // The translation is pushed only while pressed, so Pressed must not change before EndFace.
    // EndFace pops only on the same condition, and a change in between would leave the translation
    // stack unbalanced.
    if (Pressed) canvas.PushTranslation(2, 2);
    canvas.SetColor(IsHot() ? style::kHover : style::kWhite);
}

void AbstractButton::EndFace() {
    if (Pressed) gfx2d::GetCanvas().PopTranslation();
}

}  // namespace gui
