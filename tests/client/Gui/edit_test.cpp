// Edit boxes driven through the real input path: typing and the history, keys with modifiers,
// limits and the clipboard, the mouse, scrolling and what is drawn. The test font gives every
// character the same width, so positions read as character counts.
#include <gtest/gtest.h>

#include "client/Gfx2D/Canvas.h"
#include "client/Gui/Button.h"
#include "client/Gui/Edit.h"
#include "client/Gui/GuiResources.h"
#include "client/Res_d3d/Font.h"
#include "client/Res_d3d/Res_d3d.h"
#include "platform/WindowSystem.h"
#include "tests/client/Gui/GuiProgram.h"
#include "tests/support/Resources.h"

namespace {

using math::RECTF;
using namespace platform;

constexpr std::uint32_t kCtrl = VK_CONTROL;
constexpr std::uint32_t kShift = VK_SHIFT;

// Accepts digits only, as a numeric field would.
class DigitEdit : public gui::Edit {
public:
    using Edit::Edit;

protected:
    bool IsCharAllowed(char c) override { return c >= '0' && c <= '9'; }
};

class EditTest : public test::GuiTest {
protected:
    EditTest() {
        res::DestroyManager();
        res::RegisterD3dResourceTypes();
        res::GetManager().LoadFromString(test::WriteEffects(program.Dir()) +
                                         test::WriteMonoFont(program.Dir()));
        gui::GuiFont = res::GetManager().MustGetResourceEx<res::Font>("Mono");
        charWidth = gui::GuiFont->GetTextWidth(0, 1, "a", 14);  // 8 at the GUI's size 14
    }
    ~EditTest() override {
        delete edit;
        gui::GuiFont = nullptr;
        gui::Manager::Destroy();
        gfx2d::DestroyCanvas();
        res::DestroyManager();
    }

    // An edit 100 wide at (100, 100) with the focus, its whole text typed in.
    void Make(bool password = false, const std::string& text = "") {
        Then([=, this] {
            edit = new gui::Edit(nullptr, password);
            edit->SetRect(RECTF(100, 100, 200, 124));
            edit->SetText(text);
            edit->Focus();
        });
    }
    void Type(const std::string& text) {
        Input([=, this] { program.Window().InjectText(text); });
    }
    // A key as Windows sends it when it also types a character (Enter, Tab, Backspace).
    void KeyWithChar(std::uint32_t key, char c) {
        Input([=, this] {
            program.Window().InjectKeyDown(key);
            program.Window().InjectText(std::string(1, c));
            program.Window().InjectKeyUp(key);
        });
    }

    // "text|caret [start,end)" for comparisons that show everything at once.
    std::string State() const {
        return edit->GetText() + "|" + std::to_string(edit->GetCaret()) + " [" +
               std::to_string(edit->GetSelStart()) + "," + std::to_string(edit->GetSelEnd()) + ")";
    }
    void Expect(const std::string& state) {
        Then([=, this] { EXPECT_EQ(State(), state); });
    }
    // Screen x of the boundary before character `index` (the text starts 2 inside the edit).
    float XOf(float index) const { return 100 + 2 + index * charWidth; }

    gui::Edit* edit = nullptr;
    float charWidth = 0;
};

TEST_F(EditTest, TypingIsOneUndoStepUntilTheCaretMoves) {
    Make();
    Type("abc");
    Expect("abc|3 [0,0)");
    Key('Z', {kCtrl});
    Expect("|0 [0,0)");
    Key('Y', {kCtrl});
    Expect("abc|3 [0,0)");
    Key(VK_LEFT);
    Type("X");
    Expect("abXc|3 [0,0)");
    Key('Z', {kCtrl});
    Expect("abc|2 [0,0)");
    Key('Z', {kShift, kCtrl});  // redo
    Expect("abXc|3 [0,0)");
    Key('Z', {kCtrl});
    Key(VK_RIGHT);  // any update but a redo empties the redo stack
    Key('Y', {kCtrl});
    Expect("abc|3 [0,0)");
    Key('Z', {kCtrl});
    Key('Z', {kCtrl});
    Expect("|0 [0,0)");
    Key('Z', {kCtrl});  // the first state cannot be undone
    Expect("|0 [0,0)");
    Run();
}

// The state an undo returns to is a step of its own: typing or deleting after it starts a new
// step, so undoing that returns to the state the user saw, not to an older one.
TEST_F(EditTest, EditingAfterAnUndoIsANewStep) {
    Make();
    Type("abc");
    KeyWithChar(VK_BACK, '\b');
    Key('Z', {kCtrl});
    Expect("abc|3 [0,0)");
    Type("x");
    Expect("abcx|4 [0,0)");
    Key('Z', {kCtrl});
    Expect("abc|3 [0,0)");
    Key('Z', {kCtrl});
    Expect("|0 [0,0)");

    Then([&] { edit->SetText(""); });
    Type("ab");
    KeyWithChar(VK_BACK, '\b');
    Type("c");
    Key('Z', {kCtrl});
    Expect("a|1 [0,0)");
    KeyWithChar(VK_BACK, '\b');
    Expect("|0 [0,0)");
    Key('Z', {kCtrl});
    Expect("a|1 [0,0)");
    Key('Z', {kCtrl});
    Expect("ab|2 [0,0)");
    Run();
}

TEST_F(EditTest, HistoryKeepsTheLast64States) {
    Make();
    // A caret movement between characters makes each character a step of its own.
    const std::string letters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/";
    for (int i = 0; i < 70; ++i) {
        Type(std::string(1, letters[i % letters.size()]));
        Key(VK_END);
    }
    for (int i = 0; i < 80; ++i)
        Key('Z', {kCtrl});
    // 71 states were made; the oldest that is kept is the 64th from the end.
    Then([&] { EXPECT_EQ(edit->GetText(), letters.substr(0, 7)); });
    Run();
}

TEST_F(EditTest, MovementAndSelectionKeys) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> keys;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"Ctrl+Left stops before the comma, then at the start",
         "foo, bar",
         {{VK_HOME, {}},
          {VK_RIGHT, {}},
          {VK_RIGHT, {}},
          {VK_RIGHT, {}},
          {VK_RIGHT, {}},
          {VK_RIGHT, {}},
          {VK_LEFT, {kCtrl}}},
         "foo, bar|3 [0,0)"},
        {"second Ctrl+Left",
         "foo, bar",
         {{VK_END, {}}, {VK_LEFT, {kCtrl}}, {VK_LEFT, {kCtrl}}, {VK_LEFT, {kCtrl}}},
         "foo, bar|0 [0,0)"},
        {"Ctrl+Right ends after the spaces",
         "foo bar",
         {{VK_HOME, {}}, {VK_RIGHT, {kCtrl}}},
         "foo bar|4 [0,0)"},
        {"Shift+Left selects one character", "abc", {{VK_LEFT, {kShift}}}, "abc|2 [2,3)"},
        {"Shift+Left back over the selection unselects",
         "abc",
         {{VK_HOME, {}}, {VK_RIGHT, {kShift}}, {VK_LEFT, {kShift}}},
         "abc|0 [0,0)"},
        {"Left collapses a selection to its start",
         "abcd",
         {{VK_LEFT, {kShift}}, {VK_LEFT, {kShift}}, {VK_LEFT, {}}},
         "abcd|2 [0,0)"},
        {"Right collapses a selection to its end",
         "abcd",
         {{VK_HOME, {}}, {VK_RIGHT, {kShift}}, {VK_RIGHT, {}}},
         "abcd|1 [0,0)"},
        {"Shift+Ctrl+Left across the anchor swaps the ends",
         "ab cd",
         {{VK_HOME, {}},
          {VK_RIGHT, {}},
          {VK_RIGHT, {}},
          {VK_RIGHT, {}},
          {VK_RIGHT, {kShift}},
          {VK_LEFT, {kShift, kCtrl}},
          {VK_LEFT, {kShift, kCtrl}}},
         "ab cd|0 [0,3)"},
        {"Shift+Home from the middle",
         "abcd",
         {{VK_LEFT, {}}, {VK_HOME, {kShift}}},
         "abcd|0 [0,3)"},
        {"Shift+End after Shift+Home keeps the far end",
         "abcd",
         {{VK_LEFT, {}}, {VK_HOME, {kShift}}, {VK_END, {kShift}}},
         "abcd|4 [3,4)"},
        {"Ctrl+A selects everything", "abcd", {{VK_HOME, {}}, {'A', {kCtrl}}}, "abcd|4 [0,4)"},
        {"Delete erases the selection",
         "abcd",
         {{VK_LEFT, {kShift}}, {VK_DELETE, {}}},
         "abc|3 [0,0)"},
        {"Delete at the end does nothing", "abcd", {{VK_END, {}}, {VK_DELETE, {}}}, "abcd|4 [0,0)"},
        {"Nothing moves left of the start",
         "ab",
         {{VK_HOME, {}}, {VK_LEFT, {kShift}}},
         "ab|0 [0,0)"},
    };
    for (const Case& c : cases) {
        Make(false, c.text);
        Key(VK_END);
        for (const auto& [key, modifiers] : c.keys)
            Key(key, modifiers);
        Then([&, this] {
            EXPECT_EQ(State(), c.expected) << c.name;
            delete edit;
            edit = nullptr;
        });
    }
    Run();
}

TEST_F(EditTest, TheCharacterOfAKeyActsOnce) {
    int enters = 0;
    gui::CompositeControl* panel = nullptr;
    Then([&] {
        panel = new gui::CompositeControl(nullptr, RECTF(0, 0, 400, 300), false);
        edit = new gui::Edit(panel, false);
        edit->SetRect(RECTF(100, 100, 200, 124));
        edit->OnEnter.Bind([&](gui::Edit*) { ++enters; });
        new gui::Button(panel, "Dalej", true);
        edit->Focus();
    });
    Type("ab");
    KeyWithChar(VK_BACK, '\b');
    KeyWithChar(VK_RETURN, '\r');
    Then([&] {
        EXPECT_EQ(edit->GetText(), "a");
        EXPECT_EQ(enters, 1);
    });
    KeyWithChar(VK_TAB, '\t');
    Then([&] {
        EXPECT_EQ(edit->GetText(), "a");
        EXPECT_FALSE(edit->IsFocused()) << "Tab moved the focus on";
        delete panel;
        edit = nullptr;
    });
    Run();
}

TEST_F(EditTest, ManyCharactersInOneFrameArriveInOrder) {
    Make();
    // Polish letters arrive as one cp1250 byte each.
    Type("Zażółć gęślą");
    Expect("Zażółć gęślą|12 [0,0)");
    Run();
}

TEST_F(EditTest, LengthLimitAndCharacterFilter) {
    Make(false, "abcde");
    Then([&] {
        edit->MaxLength = 5;
        program.Window().SetClipboardText("XY");
    });
    Key(VK_END);
    Type("f");
    Expect("abcde|5 [0,0)");
    Key(VK_LEFT, {kShift});
    Type("E");
    Expect("abcdE|5 [0,0)");
    Key(VK_LEFT, {kShift});
    Key('V', {kCtrl});  // two characters over one: six
    Expect("abcdE|4 [4,5)");
    Then([&] { program.Window().SetClipboardText("Z"); });
    Key('V', {kCtrl});
    Expect("abcdZ|5 [0,0)");
    Then([&] {
        delete edit;
        edit = new DigitEdit(nullptr, false);
        edit->SetRect(RECTF(100, 100, 200, 124));
        edit->Focus();
        program.Window().SetClipboardText("12a");
    });
    Type("1x2");
    Key('V', {kCtrl});
    Expect("12|2 [0,0)");
    Run();
}

TEST_F(EditTest, ClipboardCopyCutPasteAndPasswords) {
    Make(false, "one two");
    Then([&] { program.Window().SetClipboardText(""); });
    Key(VK_END);
    Key(VK_LEFT, {kShift, kCtrl});
    Key('C', {kCtrl});
    Then([&] { EXPECT_EQ(program.Window().GetClipboardText(), "two"); });
    Key('X', {kCtrl});
    Expect("one |4 [0,0)");
    Then([&] { program.Window().SetClipboardText("first\r\nsecond"); });
    Key('V', {kCtrl});
    Expect("one first|9 [0,0)");
    Then([&] { program.Window().SetClipboardFails(true); });
    Key(VK_LEFT, {kShift});
    Key('X', {kCtrl});
    Expect("one first|8 [8,9)");  // the text stays when the clipboard refuses it
    Then([&] {
        program.Window().SetClipboardFails(false);
        program.Window().SetClipboardText("kept");
        delete edit;
        edit = nullptr;
    });
    Make(true, "secret");
    Key('A', {kCtrl});
    Key('C', {kCtrl});
    Key('X', {kCtrl});
    Then([&] {
        EXPECT_EQ(program.Window().GetClipboardText(), "kept");
        EXPECT_EQ(edit->GetText(), "secret");
    });
    Key('V', {kCtrl});
    Expect("kept|4 [0,0)");
    Run();
}

TEST_F(EditTest, MouseClicksAndTheFirstClickSelectsAll) {
    Then([&] {
        edit = new gui::Edit(nullptr, false);
        edit->SetRect(RECTF(100, 100, 200, 124));
        edit->SetText("abcdef");
    });
    Input([&] { program.Click(XOf(2), 112); });
    Expect("abcdef|6 [0,6)");  // the focus came after the press and selected everything
    Input([&] { program.Click(XOf(2), 112); });
    Expect("abcdef|2 [0,0)");
    Input([&] { program.Click(XOf(4), 101); });  // the top 2 units are the frame
    Expect("abcdef|2 [0,0)");
    Input([&] { program.Click(XOf(3.5f), 112); });  // the middle of a character: its left edge
    Expect("abcdef|3 [0,0)");
    Input([&] { program.Click(XOf(3.625f), 112); });
    Expect("abcdef|4 [0,0)");
    Input([&] { program.Click(195, 112); });  // right of the text
    Expect("abcdef|6 [0,0)");
    Run();
}

// The font made again from an edited descriptor (a skin being edited) with glyphs twice as
// wide: the edit measures its text again, and a click finds the character under it.
TEST_F(EditTest, AFontMadeAgainIsMeasuredAgain) {
    Make(false, "abcd");
    Then([&] {
        program.Dir().Write("mono.fnt",
                            "common lineHeight=7 scaleW=16 scaleH=16\n"
                            "page id=0 file=\"glyphs.png\"\n"
                            "char id=63 x=0 y=0 width=4 height=7 xoffset=0 yoffset=0 xadvance=8\n");
        gui::GuiFont->Reload();
        charWidth *= 2;
    });
    Input([&] { program.Click(XOf(3), 112); });
    Expect("abcd|3 [0,0)");
    Run();
}

TEST_F(EditTest, DragSelectionFollowsTheMouseOutsideAndEndsWithTheRelease) {
    Make(false, "abcdef");
    Input([&] { program.Click(XOf(4), 112); });
    Input([&] { program.Press(XOf(4), 112); });
    Input([&] { program.Move(XOf(1), 112); });
    Expect("abcdef|1 [1,4)");
    Input([&] { program.Move(20, 300); });  // far outside, the capture keeps it coming
    Expect("abcdef|0 [0,4)");
    Input([&] { program.Release(20, 300); });
    Input([&] { program.Move(XOf(5), 112); });
    Expect("abcdef|0 [0,4)");
    // Cut while the button is still held: the drag goes on over a shorter text.
    Input([&] { program.Press(XOf(6), 112); });
    Input([&] { program.Move(XOf(2), 112); });
    Key('X', {kCtrl});
    Input([&] { program.Move(20, 112); });
    Expect("ab|0 [0,2)");
    Input([&] { program.Release(20, 112); });
    Run();
}

TEST_F(EditTest, ShiftClickExtendsAndDoubleClickSelectsAWord) {
    Make(false, "one two six");
    Input([&] { program.Click(XOf(5), 112); });
    Input([&] {
        program.Window().InjectKeyDown(kShift);
        program.Click(XOf(9), 112);
    });
    Then([&] { program.Window().InjectKeyUp(kShift); });
    Expect("one two six|9 [5,9)");
    Input([&] { program.Move(XOf(2), 112); });  // no drag after the release
    Expect("one two six|9 [5,9)");
    Input([&] { program.DoubleClick(XOf(5.2f), 112); });
    Expect("one two six|8 [4,8)");
    Run();
}

TEST_F(EditTest, TheCaretStaysInView) {
    Make();
    Type(std::string(30, 'x'));  // far wider than the 96 visible units
    Then([&] {
        float caretX = 30 * charWidth - edit->GetScrollX();
        EXPECT_LE(caretX + 2, 96.0f + 1e-3f);
        EXPECT_GT(caretX, 80.0f);
    });
    Key(VK_HOME);
    Then([&] { EXPECT_EQ(edit->GetScrollX(), 0.0f); });
    Key(VK_END);
    Then([&] {
        EXPECT_FLOAT_EQ(edit->GetScrollX(), 30 * charWidth + 2 - 96);
        edit->SetRect(RECTF(100, 100, 150, 124));  // narrower: still in view
    });
    Input([] {});
    Then([&] { EXPECT_FLOAT_EQ(edit->GetScrollX(), 30 * charWidth + 2 - 46); });
    KeyWithChar(VK_BACK, '\b');
    Key('A', {kCtrl});
    KeyWithChar(VK_BACK, '\b');
    Then([&] { EXPECT_EQ(edit->GetScrollX(), 0.0f) << "no scrolling past the text"; });
    Run();
}

}  // namespace
