// Static text.
#pragma once

#include <cstdint>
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
    // The lines of the last drawn text, kept while the text, the width, the font (as its
    // metrics version: another font, or the same one made again, lays out anew), the size and
    // the flags it was laid out for stay the same: a long wrapped text is not broken again
    // every frame.
    struct Layout {
        std::string text;
        float width = 0;
        std::uint64_t fontVersion = 0;
        float size = 0;
        unsigned flags = 0;
        std::vector<res::TextLine> lines;
    };
    Layout layout_;
};

}  // namespace gui
