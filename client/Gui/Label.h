// Static text.
#pragma once

#include <string>
#include <vector>

#include "client/Gui/Control.h"
#include "client/Res_d3d/FontMetrics.h"

namespace res {
class Font;
}

namespace gui {

class Label : public Control {
public:
    Label(CompositeControl* parent, const std::string& text, unsigned flags);

    std::string Text;
    unsigned Flags;

protected:
    void OnDraw(const math::VEC2& origin) override;

private:
    // The lines of the last drawn text, kept while the text, the width, the font, the size and
    // the flags it was laid out for stay the same: a long wrapped text is not broken again
    // every frame.
    struct Layout {
        std::string text;
        float width = 0;
        const res::Font* font = nullptr;
        float size = 0;
        unsigned flags = 0;
        std::vector<res::TextLine> lines;
    };
    Layout layout_;
};

}  // namespace gui
