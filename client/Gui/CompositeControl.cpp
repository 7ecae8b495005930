// Containers: owned children, recursive drawing and hit testing, tab stops.
#include "client/Gui/CompositeControl.h"

#include "client/Gfx2D/Canvas.h"
#include "client/Gui/Manager.h"

namespace gui {

CompositeControl::CompositeControl(CompositeControl* parent, const math::RECTF& rect,
                                   bool focusable)
    : Control(parent, rect, focusable) {}

CompositeControl::~CompositeControl() {
    // Out of the manager's lists first, so nothing the manager walks while the children die
    // reaches this container.
    Detach();
    // While set, Control::Detach leaves Children alone for each dying child, and HitTest answers
    // nullptr.
    Destroying = true;
    // Children skip removing themselves from the list while it is being emptied.
    for (std::size_t i = Children.size(); i-- > 0;)
        delete Children[i];
    Children.clear();
    // Reset so a later Detach by this object's own Control destructor takes the normal path.
    Destroying = false;
}

void CompositeControl::GetClientRect(math::RECTF& out) {
    out = LocalRect;
}

void CompositeControl::Draw(const math::VEC2& origin) {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    // Order: move to Rect, clip to the whole control, draw the frame, then clip and move to the
    // client area for the children; the pops below undo this in reverse order.
    canvas.PushTranslation(Rect.left, Rect.top);
    canvas.PushClip(LocalRect);
    OnDraw(origin);
    math::RECTF client;
    GetClientRect(client);
    canvas.PushClip(client);
    canvas.PushTranslation(client.left, client.top);
    float width = client.Width(), height = client.Height();
    // By index: drawing must not change the list, but a copy would hide a fault.
    for (std::size_t i = 0; i < Children.size(); ++i) {
        Control* child = Children[i];
        const math::RECTF& r = child->Rect;
        if (!child->Visible) continue;
        // Skips children wholly outside the client area, measured in client coordinates; an edge
        // that only touches, such as left equal to width, still draws.
        if (!(r.left <= width && r.right >= 0 && r.top <= height && r.bottom >= 0)) continue;
        // A child's screen origin is this control's origin plus the client offset plus the child's
        // top-left.
        child->Draw(origin + math::VEC2(client.left + r.left, client.top + r.top));
    }
    canvas.PopTranslation();
    canvas.PopClip();
    canvas.PopClip();
    canvas.PopTranslation();
}

void CompositeControl::UpdateRealState() {
    // The container first: each child's ComputeRealState reads this control's updated RealVisible
    // and RealEnabled.
    Control::UpdateRealState();
    for (std::size_t i = 0; i < Children.size(); ++i)
        Children[i]->UpdateRealState();
}

Control* CompositeControl::GetFirstTabStop() {
    // The container itself comes before any child.
    if (Control* self = Control::GetFirstTabStop()) return self;
    for (Control* child : Children)
        if (Control* stop = child->GetFirstTabStop()) return stop;
    return nullptr;
}

Control* CompositeControl::GetLastTabStop() {
    // The container itself comes first here too; only then are the children searched, last to
    // first.
    if (Control* self = Control::GetLastTabStop()) return self;
    for (std::size_t i = Children.size(); i-- > 0;)
        if (Control* stop = Children[i]->GetLastTabStop()) return stop;
    return nullptr;
}

Control* CompositeControl::HitTest(const math::VEC2& point, math::VEC2* local) {
    if (Destroying) return nullptr;
    math::RECTF client;
    GetClientRect(client);
    // Children are tested only inside the client area, the last created (drawn on top) first.
    if (client.Contains(point)) {
        math::VEC2 inner = point - math::VEC2(client.left, client.top);
        for (std::size_t i = Children.size(); i-- > 0;) {
            Control* child = Children[i];
            if (!child->Visible || !child->Rect.Contains(inner)) continue;
            if (Control* hit =
                    child->HitTest(inner - math::VEC2(child->Rect.left, child->Rect.top), local))
                return hit;
        }
    }
    // Nothing hit in a child: the frame and empty client space belong to the container, subject to
    // its ContainsPoint.
    return Control::HitTest(point, local);
}

}  // namespace gui
