// Windows: zones, moving and resizing, the close button, drawing.
#include "client/Gui/Window.h"

#include <algorithm>

#include "client/Gfx2D/Canvas.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Manager.h"
#include "client/Gui/Style.h"
#include "client/Res_d3d/Font.h"

namespace gui {

// The window is created without a parent, as a top-level control.
Window::Window(const math::RECTF& rect, const std::string& title)
    : CompositeControl(nullptr, rect, false), Title(title) {}

// The client area is inset 5 units at the left, right and bottom, with its top at kTitleHeight + 7
// = 23, one unit below the sunken area that starts at 22. A 200×150 window gives (5,23)-(195,145).
void Window::GetClientRect(math::RECTF& out) {
    float w = Rect.Width(), h = Rect.Height();
    out = math::RECTF(5, kTitleHeight + 7, w - 5, h - 5);
}

// Zones use window-local coordinates. The close button lies inside the title strip and is listed
// first, so it wins there.
int Window::ZoneAt(const math::VEC2& p, int* cursorKind) const {
    float w = Rect.Width(), h = Rect.Height(), t = kTitleHeight;
    struct Zone {
        math::RECTF a, b;
        int mode, cursor;
    };
    // First match wins: the title bar before the left border, and so on.
    const Zone zones[] = {
        {{w - 20, 4, w - 4, 20}, {}, kCloseButton, Arrow},
        {{4, 4, w - 4, t + 4}, {}, kMove, SizeAll},
        {{0, 16, 4, h - 16}, {}, kLeft, SizeWE},
        {{w - 4, 16, w, h - 16}, {}, kRight, SizeWE},
        {{16, 0, w - 16, 4}, {}, kTop, SizeNS},
        {{16, h - 4, w - 16, h}, {}, kBottom, SizeNS},
        {{0, 0, 16, 4}, {0, 0, 4, 16}, kTopLeft, SizeNWSE},
        {{w - 16, 0, w, 4}, {w - 4, 0, w, 16}, kTopRight, SizeNESW},
        {{0, h - 4, 16, h}, {0, h - 16, 4, h}, kBottomLeft, SizeNESW},
        {{w - 16, h - 4, w, h}, {w - 4, h - 16, w, h}, kBottomRight, SizeNWSE},
    };
    for (const Zone& zone : zones) {
        // Corner zones are an L of two 16-long strips, and b is tested only when it has width, so
        // edge zones match on a alone. (10,2) misses the title and top strips and falls in the
        // top-left a; (2,10) falls in its b.
        bool second = zone.b.right > zone.b.left && zone.b.Contains(p);
        if (zone.a.Contains(p) || second) {
            if (cursorKind) *cursorKind = zone.cursor;
            return zone.mode;
        }
    }
    // A point in the client area, or in no zone at all, starts no mode and shows the arrow.
    if (cursorKind) *cursorKind = Arrow;
    return kIdle;
}

void Window::OnMouseButton(const math::VEC2& p, int button, int action) {
    if (button != 0) return;
    // Actions 0 and 2 start a mode. A press outside every zone starts none, and PressPos keeps the
    // local press point that later moves are measured from.
    if (action == 0 || action == 2) {
        int kind = Arrow;
        int mode = ZoneAt(p, &kind);
        if (mode == kIdle) return;
        DragMode = mode;
        PressPos = p;
        // The drag's payload carries the zone's cursor kind.
        StartDrag(boost::shared_ptr<DragData>(new DragCursor(kind)));
        if (mode == kMove) OnMoveBegin(this);
        // The range kLeft..kBottomRight relies on the enum order, in which the resize modes are 2
        // to 9.
        if (mode >= kLeft && mode <= kBottomRight) OnResizeBegin(this);
        return;
    }
    // On action 1, OnClose fires only if the press began on the close button and the pointer is
    // still over it. Either way the mode ends through OnCaptureLost.
    if (action == 1) {
        math::RECTF close(Rect.Width() - 20, 4, Rect.Width() - 4, 20);
        if (DragMode == kCloseButton && close.Contains(p)) OnClose(this);
        OnCaptureLost();
    }
}

void Window::OnCaptureLost() {
    // The mode is cleared before the delegates run, so their handlers already see GetDragMode()
    // return kIdle.
    int mode = DragMode;
    DragMode = kIdle;
    if (mode == kMove) OnMoveEnd(this);
    if (mode >= kLeft && mode <= kBottomRight) OnResizeEnd(this);
}

void Window::OnMouseMove(const math::VEC2& p) {
    // p is window-local. When the window's origin moves with the pointer (move, left or top edge),
    // p returns to PressPos after each SetRect, so d stays the step since the last move.
    math::VEC2 d = p - PressPos;
    if (DragMode == kIdle) {
        int kind = Arrow;
        ZoneAt(p, &kind);
        // While idle the cursor follows the zone under the pointer, and is set only when it
        // differs from the current one.
        if (StandardCursors[kind] != GetCursor()) SetCursor(StandardCursors[kind]);
        return;
    }
    // While a mode runs the drag's payload is the cursor; the window's own goes back to the arrow.
    SetCursor(StandardCursors[Arrow]);
    // In close-button mode nothing moves; only the release position matters.
    if (DragMode == kCloseButton) return;
    if (DragMode == kMove) {
        // A move shifts the whole rect by d, and WithinReach keeps a grip of the title bar on
        // screen.
        SetRect(WithinReach(
            math::RECTF(Rect.left + d.x, Rect.top + d.y, Rect.right + d.x, Rect.bottom + d.y)));
        return;
    }
    // Each axis on its own; a step below the minimum size is skipped whole, not clamped. An
    // edge that would take the title bar out of reach stops at the screen's limit.
    float screenWidth = frame::GetScreenWidth(), screenHeight = frame::GetScreenHeight();
    int m = DragMode;
    if (m == kLeft || m == kTopLeft || m == kBottomLeft) {
        // The left edge stops at screenWidth - 4 - kGrip so that kGrip of the title bar, which
        // starts 4 in, stays on screen; on a 1024-wide screen that is 988. A left edge moving away
        // from the left side has no lower limit.
        float left = std::min(Rect.left + d.x, screenWidth - 4 - kGrip);
        if (Rect.right - left >= kMinWidth)
            SetRect(math::RECTF(left, Rect.top, Rect.right, Rect.bottom));
    }
    if (m == kRight || m == kTopRight || m == kBottomRight) {
        // The right edge stays at 36 or more, so 32 of the title bar, which ends 4 before it,
        // stays at x ≥ 0. The origin does not move here, so PressPos takes p to keep d relative to
        // the last step.
        float right = std::max(Rect.right + d.x, 4 + kGrip);
        if (right - Rect.left >= kMinWidth) {
            SetRect(math::RECTF(Rect.left, Rect.top, right, Rect.bottom));
            PressPos.x = p.x;
        }
    }
    if (m == kTop || m == kTopLeft || m == kTopRight) {
        // The top edge is kept between 0 and screenHeight - 20, so the whole title bar height (4 +
        // 16) stays visible; on a 768-high screen the top is at most 748.
        float top = std::max(std::min(Rect.top + d.y, screenHeight - (kTitleHeight + 4)), 0.0f);
        if (Rect.bottom - top >= kMinHeight)
            SetRect(math::RECTF(Rect.left, top, Rect.right, Rect.bottom));
    }
    if (m == kBottom || m == kBottomLeft || m == kBottomRight) {
        // The bottom edge has no screen limit, only the minimum height.
        float bottom = Rect.bottom + d.y;
        if (bottom - Rect.top >= kMinHeight) {
            SetRect(math::RECTF(Rect.left, Rect.top, Rect.right, bottom));
            PressPos.y = p.y;
        }
    }
}

math::RECTF Window::WithinReach(const math::RECTF& r) {
    float screenWidth = frame::GetScreenWidth(), screenHeight = frame::GetScreenHeight();
    float w = r.Width(), h = r.Height();
    // The title bar spans (left + 4, top + 4) to (right - 4, top + 4 + title height).
    float left = std::max(std::min(r.left, screenWidth - 4 - kGrip), 4 + kGrip - w);
    float top = std::max(std::min(r.top, screenHeight - (kTitleHeight + 4)), 0.0f);
    // The size is kept and only the position changes.
    return math::RECTF(left, top, left + w, top + h);
}

void Window::OnScreenChange() {
    float screenWidth = frame::GetScreenWidth(), screenHeight = frame::GetScreenHeight();
    math::RECTF r = Rect;
    // Back by what sticks out past the right or bottom edge, but not past the left or top one.
    float dx = std::min(std::max(r.right - screenWidth, 0.0f), std::max(r.left, 0.0f));
    float dy = std::min(std::max(r.bottom - screenHeight, 0.0f), std::max(r.top, 0.0f));
    r = WithinReach(math::RECTF(r.left - dx, r.top - dy, r.right - dx, r.bottom - dy));
    // SetRect is skipped when the window already fits.
    if (!(r == Rect)) SetRect(r);
}

void Window::OnDraw(const math::VEC2&) {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    float w = Rect.Width(), h = Rect.Height();
    canvas.SetSprite(GuiSprite);
    canvas.SetFont(GuiFont);
    canvas.SetColor(RealEnabled ? style::kWhite : style::kGrey);
    // Only the panel background is drawn at 75% of the current alpha; PopAlpha restores it for the
    // rest.
    canvas.PushAlpha(0.75f * canvas.GetAlpha());
    canvas.DrawRect(math::RECTF(0, 0, w, h), style::kPanel);
    canvas.PopAlpha();
    canvas.DrawRect(math::RECTF(4, kTitleHeight + 6, w - 4, h - 4), style::kSunken);
    // The close button stays sunken for the whole close mode, even while the pointer is off it.
    canvas.DrawRect(math::RECTF(w - 20, 4, w - 4, 20),
                    DragMode == kCloseButton ? style::kSunken : style::kRaised);
    canvas.SetColor(style::kWhite);
    canvas.DrawRect(math::RECTF(w - 16, 8, w - 8, 16), style::kCloseGlyph);
    // The title starts at x 4, centred on y 12, the middle of the title bar from 4 to 20.
    canvas.DrawText_(4, 12, Title, 0, static_cast<unsigned>(Title.size()), style::kTextSize,
                     res::TEXT_SINGLE_LINE | res::TEXT_LEFT | res::TEXT_MIDDLE, style::kNoWrap);
}

}  // namespace gui
