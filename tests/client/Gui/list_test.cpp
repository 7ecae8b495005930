// Lists through the real input path: selection by keys and mouse, the delegates, scrolling and
// its limits when the items change, and which rows are drawn.
#include <gtest/gtest.h>

#include "client/Gui/ScrollBar.h"
#include "client/Gui/StringList.h"
#include "platform/WindowSystem.h"
#include "tests/client/Gui/GuiProgram.h"

namespace {

using math::RECTF;
using namespace platform;

// A string list that notes the rows it draws.
class RecordingList : public gui::StringList {
public:
    using StringList::StringList;
    std::vector<std::pair<unsigned, float>> cells;  // row and top, pass 0 only

protected:
    void DrawCell(unsigned pass, const RECTF& rect, unsigned row) override {
        if (pass == 0) cells.emplace_back(row, rect.top);
        StringList::DrawCell(pass, rect, row);
    }
};

// A list at (100, 100)-(300, 300): rows 18 high from y = 102, the scroll bar on the right,
// 10 whole rows in view.
class ListTest : public test::GuiTest {
protected:
    ~ListTest() override { delete list; }

    void Make(unsigned items) {
        Then([=, this] {
            list = new RecordingList(nullptr);
            list->SetRect(RECTF(100, 100, 300, 300));
            for (unsigned i = 0; i < items; ++i)
                list->GetStrings().Items.push_back("Pozycja " + std::to_string(i));
            list->UpdateLayout();
            list->OnSelectionChange.Bind([this](gui::List*) { journal.push_back("change"); });
            list->OnItemClick.Bind([this](gui::List*, const math::VEC2&, unsigned i) {
                journal.push_back("click " + std::to_string(i));
            });
            list->OnItemRightClick.Bind([this](gui::List*, const math::VEC2&, unsigned i) {
                journal.push_back("right " + std::to_string(i));
            });
            list->OnItemDoubleClick.Bind([this](gui::List*, const math::VEC2&, unsigned i) {
                journal.push_back("double " + std::to_string(i));
            });
            list->OnEscapeKey.Bind([this](gui::List*) { journal.push_back("escape"); });
            list->Focus();
        });
    }
    void ExpectSelected(unsigned index) {
        Then([=, this] { EXPECT_EQ(list->GetStrings().GetSelected(), index); });
    }
    float Scroll() const { return list->GetScrollBar()->GetValue(); }
    // The screen y of the middle of a row, as the list is scrolled now.
    float RowY(unsigned row) const {
        return 100 + 2 + 18.0f * static_cast<float>(row) + 9 - Scroll();
    }

    RecordingList* list = nullptr;
    test::Journal journal;
};

TEST_F(ListTest, KeysMoveTheSelectionAndScrollItIntoView) {
    Make(30);
    Key(VK_UP);  // none selected: the last
    ExpectSelected(29);
    Then([&] { EXPECT_FLOAT_EQ(Scroll(), 30 * 18 - 196) << "scrolled to the bottom"; });
    Key(VK_HOME);
    ExpectSelected(0);
    Then([&] { EXPECT_EQ(Scroll(), 0.0f); });
    Key(VK_UP);  // at the first: stays
    Key(VK_NEXT);
    ExpectSelected(10);
    Key(VK_NEXT);
    Key(VK_NEXT);
    Key(VK_NEXT);
    ExpectSelected(29);
    Key(VK_DOWN);  // at the last: stays
    Key(VK_PRIOR);
    ExpectSelected(19);
    Key(VK_END);
    Key(VK_PRIOR);
    Key(VK_PRIOR);
    Key(VK_PRIOR);
    ExpectSelected(0);
    Then([&] {
        EXPECT_EQ(Scroll(), 0.0f);
        EXPECT_EQ(test::Only(journal, {"change"}).size(), 10u) << "no report without a change";
        list->GetStrings().SetSelected(gui::kNone);
    });
    Key(VK_DOWN);  // none selected: the first
    ExpectSelected(0);
    Run();
}

TEST_F(ListTest, EmptyListHandlesKeysAndClicksWithoutSelecting) {
    Make(0);
    Key(VK_DOWN);
    Key(VK_END);
    Key(VK_ESCAPE);
    Input([&] { program.Click(150, 150); });
    Then([&] {
        EXPECT_EQ(list->GetStrings().GetSelected(), gui::kNone);
        EXPECT_EQ(journal, (test::Journal{"escape", "click 2"}));
    });
    Run();
}

TEST_F(ListTest, MouseSelectsReportsAndDragsWithCapture) {
    Make(5);
    Input([&] { program.Click(150, RowY(1)); });
    ExpectSelected(1);
    Input([&] { program.Click(150, 250); });  // below the last item: the last, reported as is
    ExpectSelected(4);
    Input([&] { program.Click(150, RowY(2), null::MouseButton::kRight); });
    Then([&] {
        EXPECT_EQ(journal, (test::Journal{"change", "click 1", "change", "click 8", "right 2"}));
        journal.clear();
    });
    Input([&] { program.Press(150, RowY(0)); });
    Input([&] { program.Move(150, RowY(3)); });
    ExpectSelected(3);
    Input([&] { program.Move(600, 550); });  // far outside: clamped to the last row
    ExpectSelected(4);
    Input([&] { program.Move(600, 20); });  // above the list: the first row
    ExpectSelected(0);
    Input([&] { program.Release(600, 20); });
    Input([&] { program.Move(150, RowY(2)); });  // the capture ended with the release
    ExpectSelected(0);
    Input([&] { program.DoubleClick(150, RowY(2)); });
    Then([&] {
        EXPECT_EQ(test::Only(journal, {"double"}), (test::Journal{"double 2"}));
        EXPECT_FALSE(program.Gui().IsDragging());
    });
    Run();
}

TEST_F(ListTest, WheelScrollsOnlyWhatDoesNotFit) {
    Make(5);
    Input([&] { program.Window().InjectWheel(-1, 150, 150); });
    Then([&] {
        EXPECT_EQ(list->GetScrollBar()->Max, 0.0f);
        EXPECT_EQ(Scroll(), 0.0f);
        for (int i = 5; i < 40; ++i)
            list->GetStrings().Items.push_back("Dalej");
        list->UpdateLayout();
    });
    Input([&] { program.Window().InjectWheel(-1, 150, 150); });  // one notch: three rows
    Then([&] { EXPECT_FLOAT_EQ(Scroll(), 3 * 18); });
    Input([&] { program.Window().InjectWheel(-100, 150, 150); });
    Then([&] { EXPECT_FLOAT_EQ(Scroll(), 40 * 18 - 196); });
    Run();
}

TEST_F(ListTest, RemovingItemsKeepsScrollAndKeysInRange) {
    Make(40);
    Key(VK_END);
    Then([&] {
        // The owner removes the selected item and most of the rest.
        list->GetStrings().Items.resize(12);
        list->UpdateLayout();
        EXPECT_FLOAT_EQ(Scroll(), 12 * 18 - 196);
        list->GetStrings().Items.clear();
        list->UpdateLayout();
        EXPECT_EQ(Scroll(), 0.0f);
        list->GetStrings().Items = {"a", "b", "c"};
        list->UpdateLayout();
    });
    Key(VK_UP);  // the old selection (39) is past the end: as none, so the last
    ExpectSelected(2);
    Run();
}

TEST_F(ListTest, DrawsTheVisibleRowsFromTheScrollOffset) {
    Make(40);
    Then([&] {
        list->GetScrollBar()->SetValue(27);  // one and a half rows down
        list->cells.clear();
    });
    Then([&] {
        ASSERT_FALSE(list->cells.empty());
        EXPECT_EQ(list->cells.front(), std::make_pair(1u, 2.0f - 9)) << "local coordinates";
        // The last row drawn is the first whose bottom passes the item area's bottom (198).
        EXPECT_EQ(list->cells.back().first, 12u);
        EXPECT_EQ(list->cells.size(), 12u);
    });
    Run();
}

}  // namespace
