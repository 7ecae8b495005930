// The stock list: strings in alternating row colours, the selected row highlighted.
#pragma once

#include "client/Gui/List.h"

namespace gui {

class StringList : public List {
public:
    explicit StringList(CompositeControl* parent);

    // The owner edits the items and the selection here, then calls UpdateLayout.
    StringListModel& GetStrings() { return Strings; }
    void DrawItem(const math::RECTF& rect, unsigned row) override;

    static constexpr std::uint32_t kSelectedRow = 0xFF85A0E9;
    static constexpr std::uint32_t kOddRow = 0xFF4D80B4;
    static constexpr std::uint32_t kEvenRow = 0xFF3D70A4;

protected:
    float GetMargin() override { return 2; }
    float GetHeaderHeight() override { return 0; }
    float GetScrollBarWidth() override { return 24; }
    float GetItemHeight() override { return 18; }
    void BeginDraw() override {}
    void EndDraw() override {}
    unsigned GetPassCount() override { return 2; }
    void DrawBackground() override;
    void DrawHeader(const math::RECTF&) override {}
    void BeginPass(unsigned) override {}
    void EndPass(unsigned) override {}
    void DrawCell(unsigned pass, const math::RECTF& rect, unsigned row) override;

private:
    StringListModel Strings;
};

}  // namespace gui
