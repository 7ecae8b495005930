// Combo boxes through the real input path: opening and closing the drop-down list from the
// mouse and the keyboard, what each way of closing keeps, placement at the screen's edge, and a
// combo box that goes before the list its creator owns.
#include <gtest/gtest.h>

#include <functional>

#include "client/Gui/Edit.h"
#include "client/Gui/ListComboBox.h"
#include "client/Gui/ScrollBar.h"
#include "client/Gui/StringList.h"
#include "client/Gui/TextComboBox.h"
#include "platform/WindowSystem.h"
#include "tests/client/Gui/GuiProgram.h"

namespace {

using math::RECTF;
using namespace platform;

class ComboBoxTest : public test::GuiTest {
protected:
    ComboBoxTest() {
        list = new gui::StringList(nullptr);
        list->SetRect(RECTF(0, 0, 200, 120));
        list->GetStrings().Items = {"jeden", "dwa", "trzy"};
        list->UpdateLayout();
    }
    ~ComboBoxTest() override {
        delete text;
        delete box;
        delete list;
    }

    // The screen middle of a row of the open list.
    math::VEC2 Row(unsigned row) const {
        math::VEC2 corner = list->ClientToScreen();
        return corner + math::VEC2(50, 2 + 18.0f * static_cast<float>(row) + 9);
    }
    bool Open() const { return list->IsRealVisible(); }

    gui::StringList* list;
    gui::TextComboBox* text = nullptr;
    gui::ListComboBox* box = nullptr;
};

TEST_F(ComboBoxTest, TextComboBoxChoosesEntriesAndEscapeKeepsTheText) {
    Then([&] {
        text = new gui::TextComboBox(nullptr, list);
        text->SetRect(RECTF(100, 100, 324, 124));
        text->GetEdit()->SetText("własny");
        EXPECT_FALSE(Open());
    });
    Input([&] { program.Click(312, 112); });  // the drop-down button
    Then([&] {
        EXPECT_TRUE(Open());
        EXPECT_EQ(list->GetRect(), RECTF(100, 124, 300, 244)) << "under the box, its own size";
        EXPECT_EQ(list->GetStrings().GetSelected(), 0u) << "the first entry, whatever was typed";
        EXPECT_EQ(program.Gui().GetFocus(), list);
    });
    Key(VK_DOWN);
    Key(VK_ESCAPE);
    Then([&] {
        EXPECT_FALSE(Open());
        EXPECT_EQ(text->GetEdit()->GetText(), "własny");
        EXPECT_EQ(program.Gui().GetFocus(), text->GetEdit());
    });
    Key(VK_DOWN);  // from the edit box
    Key(VK_DOWN);
    Key(VK_RETURN);
    Then([&] {
        EXPECT_FALSE(Open());
        EXPECT_EQ(text->GetEdit()->GetText(), "dwa");
    });
    Key(VK_DOWN);
    Input([&] { program.Click(Row(2).x, Row(2).y + 40); });  // below the last entry
    Then([&] { EXPECT_EQ(text->GetEdit()->GetText(), "trzy"); });
    Run();
}

// A press on an entry and a release off the entries (the list's own scroll bar, just above the
// list) chooses the entry the list highlights, as Enter would: the one the drag ended on.
TEST_F(ComboBoxTest, ReleaseOffTheEntriesChoosesTheHighlightedOne) {
    struct Case {
        const char* where;
        unsigned pressRow;
        std::function<math::VEC2()> release;
        const char* chosen;
    };
    const float scrollBarX = 100 + 2 + 174 + 12;
    const std::vector<Case> cases = {
        {"on the scroll bar beside the second row", 2,
         [&] { return math::VEC2(scrollBarX, Row(1).y); }, "dwa"},
        {"just above the list", 1, [&] { return math::VEC2(Row(0).x, 121); }, "jeden"},
    };
    Then([&] {
        text = new gui::TextComboBox(nullptr, list);
        text->SetRect(RECTF(100, 100, 324, 124));
    });
    for (const Case& c : cases) {
        Then([&] {
            text->GetEdit()->SetText("własny");
            text->GetEdit()->Focus();
        });
        Key(VK_DOWN);
        Input([&] { program.Press(Row(c.pressRow).x, Row(c.pressRow).y); });
        Input([&] { program.Release(c.release().x, c.release().y); });
        Then([&] {
            EXPECT_FALSE(Open()) << c.where;
            EXPECT_EQ(text->GetEdit()->GetText(), c.chosen) << c.where;
        });
    }
    Run();
}

TEST_F(ComboBoxTest, EmptyListOpensAndEnterClosesWithoutChange) {
    Then([&] {
        list->GetStrings().Items.clear();
        list->UpdateLayout();
        text = new gui::TextComboBox(nullptr, list);
        text->SetRect(RECTF(100, 100, 324, 124));
        text->GetEdit()->SetText("bez zmian");
        text->GetEdit()->Focus();
    });
    Key(VK_DOWN);
    Input([&] { program.Click(Row(0).x, Row(0).y); });
    Then([&] { EXPECT_TRUE(Open()) << "a click on nothing chooses nothing"; });
    Key(VK_RETURN);
    Then([&] {
        EXPECT_FALSE(Open());
        EXPECT_EQ(text->GetEdit()->GetText(), "bez zmian");
    });
    Run();
}

TEST_F(ComboBoxTest, ListComboBoxMovesTheListsOwnSelection) {
    int changes = 0;
    Then([&] {
        list->OnSelectionChange.Bind([&](gui::List*) { ++changes; });
        box = new gui::ListComboBox(nullptr, list);
        box->SetRect(RECTF(100, 560, 324, 584));  // at the bottom of the screen
    });
    Input([&] { program.Click(150, 572); });  // anywhere on the box
    Then([&] {
        EXPECT_TRUE(Open());
        EXPECT_EQ(list->GetRect(), RECTF(100, 440, 300, 560)) << "above the box: no room below";
        EXPECT_EQ(list->GetStrings().GetSelected(), gui::kNone) << "opening selects nothing";
    });
    Input([&] { program.Click(Row(1).x, Row(1).y); });
    Then([&] {
        EXPECT_FALSE(Open());
        EXPECT_EQ(list->GetStrings().GetSelected(), 1u);
        EXPECT_EQ(program.Gui().GetFocus(), box);
    });
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_ESCAPE);  // handled by the list: it does not reach the box or its parent
    Then([&] {
        EXPECT_FALSE(Open());
        EXPECT_EQ(list->GetStrings().GetSelected(), 2u) << "the selection made in the list stays";
        EXPECT_EQ(changes, 2);
    });
    Run();
}

TEST_F(ComboBoxTest, DisablingTheBoxClosesItsOpenList) {
    Then([&] {
        box = new gui::ListComboBox(nullptr, list);
        box->SetRect(RECTF(100, 100, 324, 124));
        box->Focus();
    });
    Key(VK_DOWN);
    Then([&] {
        EXPECT_TRUE(Open());
        box->SetEnabled(false);
    });
    Input([] {});
    Then([&] { EXPECT_FALSE(Open()); });
    Run();
}

TEST_F(ComboBoxTest, DropDownStaysOpenWhileItsScrollBarIsUsed) {
    Then([&] {
        for (int i = 0; i < 20; ++i)
            list->GetStrings().Items.push_back("dalej");
        list->UpdateLayout();
        text = new gui::TextComboBox(nullptr, list);
        text->SetRect(RECTF(100, 100, 324, 124));
        text->GetEdit()->Focus();
    });
    Key(VK_DOWN);
    // The increment button at the bottom of the list's scroll bar (the list is 200 x 120).
    Input([&] { program.Click(100 + 2 + 174 + 12, 124 + 120 - 2 - 12); });
    Then([&] {
        EXPECT_TRUE(Open());
        EXPECT_EQ(program.Gui().GetFocus(), list);
        EXPECT_GT(list->GetScrollBar()->GetValue(), 0.0f);
    });
    Key(VK_ESCAPE);
    Then([&] { EXPECT_FALSE(Open()); });
    Key(VK_DOWN);  // and again from the keyboard
    Then([&] { EXPECT_TRUE(Open()); });
    Run();
}

TEST_F(ComboBoxTest, ListOutlivesItsComboBox) {
    Then([&] {
        text = new gui::TextComboBox(nullptr, list);
        text->SetRect(RECTF(100, 100, 324, 124));
        text->GetEdit()->Focus();
    });
    Key(VK_DOWN);
    Then([&] {
        delete text;  // the list is open and still points back at it
        text = nullptr;
    });
    Key(VK_RETURN);
    Input([&] { program.Click(Row(1).x, Row(1).y); });
    Then([&] { EXPECT_EQ(list->GetStrings().GetSelected(), 1u); });
    Run();
}

}  // namespace
