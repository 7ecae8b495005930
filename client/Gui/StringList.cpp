// String lists: background, row colours, text and the focus frame.
#include "client/Gui/StringList.h"

#include "client/Gfx2D/Canvas.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Style.h"
#include "client/Res_d3d/Font.h"

namespace gui {

namespace {

// Single line, left-aligned and vertically centred: DrawItem passes the cell's vertical midpoint
// as the text's y.
constexpr unsigned kTextFlags = res::TEXT_SINGLE_LINE | res::TEXT_LEFT | res::TEXT_MIDDLE;

}  // namespace

// Model points at the control's own Strings, so List reads items and the selection from it;
// UpdateLayout then runs once against that model.
StringList::StringList(CompositeControl* parent) : List(parent) {
    Model = &Strings;
    UpdateLayout();
}

void StringList::DrawBackground() {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    canvas.SetFont(GuiFont);
    canvas.SetSprite(GuiSprite);
    canvas.SetColor(RealEnabled ? style::kWhite : style::kGrey);
    canvas.DrawRect(math::RECTF(0, 0, Rect.Width(), Rect.Height()), style::kSunken);
}

// Pass 0 fills each row with its colour: the selected colour, otherwise by row parity, so row 0 is
// even. Pass 1 draws the text, and the focus frame over the selected row while the list has focus.
void StringList::DrawCell(unsigned pass, const math::RECTF& rect, unsigned row) {
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    bool selected = row == Strings.GetSelected();
    if (pass == 0) {
        canvas.SetColor(selected ? kSelectedRow : row % 2 ? kOddRow : kEvenRow);
        canvas.DrawRect(rect, style::kSolid);
        return;
    }
    DrawItem(rect, row);
    if (selected && IsFocused()) {
        canvas.SetColor(style::kWhite);
        canvas.DrawRect(rect, style::kFocusFrame);
    }
}

void StringList::DrawItem(const math::RECTF& rect, unsigned row) {
    // Rows at or past the model's count draw no text, so cells beyond the last item stay plain
    // colour.
    if (row >= Strings.GetCount()) return;
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    const std::string& text = Strings.GetItem(row);
    canvas.SetFont(GuiFont);  // a combo box calls this outside the list's own drawing
    canvas.SetColor(style::kWhite);
    // The text starts 4 units in from the cell's left edge.
    canvas.DrawText_(rect.left + 4, (rect.top + rect.bottom) / 2, text, 0,
                     static_cast<unsigned>(text.size()), style::kTextSize, kTextFlags,
                     style::kNoWrap);
}

}  // namespace gui
