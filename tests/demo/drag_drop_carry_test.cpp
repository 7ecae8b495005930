// The drag-and-drop window without a mouse: a character picked up with A (or Enter, or Space),
// carried by moving the focus and put down with A under the mouse's rules; B (Escape), the
// focus leaving the cells, the mouse and closing the window put it back or end it cleanly.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "client/Gfx2D/Canvas.h"
#include "client/Gui/CompositeControl.h"
#include "client/Gui/Manager.h"
#include "client/Gui/Menu.h"
#include "client/Gui/Style.h"
#include "demo/Application.h"
#include "demo/DragDropWindow.h"
#include "platform/WindowSystem.h"
#include "tests/demo/DemoApplication.h"
#include "tests/support/NullProgram.h"

namespace {

using namespace platform;

// What picks up and puts down: the controller's A, or a key of the keyboard. Directions and
// cancelling come from the same device.
enum class Via { kController, kEnter, kSpace };

std::string ViaName(const ::testing::TestParamInfo<Via>& info) {
    switch (info.param) {
        case Via::kController:
            return "Controller";
        case Via::kEnter:
            return "Enter";
        case Via::kSpace:
            return "Space";
    }
    return "?";
}

class DragDropCarryTest : public ::testing::TestWithParam<Via> {
protected:
    void Then(test::NullProgram::Step step) { demo.Then(std::move(step)); }
    void Pad(std::uint32_t button) { demo.Pad(button); }
    void Key(std::uint32_t key) {
        Then([this, key] { program.Key(key); });
    }
    void Act() {
        switch (GetParam()) {
            case Via::kController:
                return Pad(PAD_BUTTON_A);
            case Via::kEnter:
                return Key(VK_RETURN);
            case Via::kSpace:
                return Key(VK_SPACE);
        }
    }
    void Cancel() {
        if (GetParam() == Via::kController) return Pad(PAD_BUTTON_B);
        Key(VK_ESCAPE);
    }
    void Move(std::uint32_t arrow, int times = 1) {
        static const std::pair<std::uint32_t, std::uint32_t> kPad[] = {
            {VK_LEFT, PAD_BUTTON_DPAD_LEFT},
            {VK_UP, PAD_BUTTON_DPAD_UP},
            {VK_RIGHT, PAD_BUTTON_DPAD_RIGHT},
            {VK_DOWN, PAD_BUTTON_DPAD_DOWN}};
        for (int i = 0; i < times; ++i) {
            if (GetParam() != Via::kController) {
                Key(arrow);
                continue;
            }
            for (auto [key, button] : kPad)
                if (key == arrow) Pad(button);
        }
    }
    // With the controller alone: Start, down to "Test przeciągania", A. The window's first
    // cell has the focus then.
    void OpenWindow() {
        Pad(PAD_BUTTON_START);
        for (int i = 0; i < 5; ++i)  // the first press lands on "Statystyki"
            Pad(PAD_BUTTON_DPAD_DOWN);
        Pad(PAD_BUTTON_A);
        Then([this] {
            ASSERT_NE(Window(), nullptr);
            EXPECT_EQ(Focused(), "0,0");
        });
    }

    gui::CompositeControl* Window() {
        return static_cast<gui::CompositeControl*>(application->GetWindow(kDragDrop));
    }
    // The cell shown in row `row` and column `column`: letters in columns 0 to 3, digits in 4 to 7.
    DragDropControl* Cell(int row, int column) {
        std::size_t i = column < 4 ? 4 * row + column : 16 + 4 * row + column - 4;
        return static_cast<DragDropControl*>(Window()->GetChildren()[i]);
    }
    math::VEC2 Middle(int row, int column) {
        DragDropControl* c = Cell(row, column);
        return c->ClientToScreen() +
               math::VEC2(c->GetRect().Width() / 2, c->GetRect().Height() / 2);
    }
    // The characters row by row, '.' for an empty cell; the carried cell's in brackets, one
    // dragged with the mouse in angle brackets.
    std::string Grid() {
        std::string text;
        for (int row = 0; row < 4; ++row) {
            if (row) text += '/';
            for (int column = 0; column < 8; ++column) {
                DragDropControl* c = Cell(row, column);
                std::string ch(1, c->Char ? c->Char : '.');
                text += c->IsCarried() ? "[" + ch + "]" : c->Dragging ? "<" + ch + ">" : ch;
            }
        }
        return text;
    }
    // "row,column" of the focused cell, or what else has the focus.
    std::string Focused() {
        gui::Control* focus = gui::Manager::Get().GetFocus();
        if (!focus) return "nothing";
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 8; ++column)
                if (Cell(row, column) == focus)
                    return std::to_string(row) + "," + std::to_string(column);
        return "another control";
    }

    // What the cell draws, in its own coordinates (to a hundredth of a unit): position,
    // texture coordinates and colour of every vertex; text has the font effect's colour.
    std::vector<std::tuple<float, float, float, float, std::uint32_t>> Look(DragDropControl* c) {
        auto& record = program.Device()->Record();
        record.Clear();
        c->Draw(c->ClientToScreen());
        gfx2d::GetCanvas().Flush();
        auto round = [](float x) { return std::round(x * 100) / 100; };
        std::vector<std::tuple<float, float, float, float, std::uint32_t>> out;
        for (const auto& draw : record.draws) {
            const gpu::EffectParameter* text = draw.Parameter("Color1");
            std::uint32_t textColour = 0;
            if (text)
                for (int i : {3, 0, 1, 2})
                    textColour = textColour << 8 |
                                 static_cast<std::uint32_t>(std::lround(text->committed[i] * 255));
            for (std::uint32_t index : draw.indices) {
                auto v = draw.Vertex(index);
                out.emplace_back(round(v.x - c->GetRect().left), round(v.y - c->GetRect().top), v.u,
                                 v.v, text ? textColour : v.color);
            }
        }
        return out;
    }

    test::NullProgram program;
    test::DemoApplication demo{program};
    Application* application = &demo.App();
};

const char* const kStart = "ABCD1234/EFGH5678/......../........";

TEST_P(DragDropCarryTest, CarriedCharactersMoveReplaceStayOrGoBack) {
    OpenWindow();
    Then([this] { EXPECT_EQ(Grid(), kStart); });
    Act();  // picks up 'A'
    Then([this] { EXPECT_EQ(Grid(), "[A]BCD1234/EFGH5678/......../........"); });
    Move(VK_DOWN, 2);
    Then([this] {
        EXPECT_EQ(Focused(), "2,0") << "the focus moves from cell to cell";
        EXPECT_EQ(Grid(), "[A]BCD1234/EFGH5678/......../........") << "and carries it";
    });
    Act();  // onto an empty cell
    Then([this] { EXPECT_EQ(Grid(), ".BCD1234/EFGH5678/A......./........"); });
    Move(VK_DOWN);
    Act();  // an empty cell has nothing to pick up
    Then([this] {
        EXPECT_EQ(Focused(), "3,0");
        EXPECT_EQ(Grid(), ".BCD1234/EFGH5678/A......./........");
    });
    Move(VK_UP);
    Act();
    Move(VK_UP);
    Act();  // onto 'E': replaced, as a mouse drop replaces
    Then([this] {
        EXPECT_EQ(Focused(), "1,0");
        EXPECT_EQ(Grid(), ".BCD1234/AFGH5678/......../........");
    });
    Act();
    Move(VK_RIGHT, 4);
    Cancel();  // back where it was
    Then([this] {
        EXPECT_EQ(Focused(), "1,4");
        EXPECT_EQ(Grid(), ".BCD1234/AFGH5678/......../........");
    });
    Act();
    Act();  // put down where it was picked up: it stays
    Then([this] { EXPECT_EQ(Grid(), ".BCD1234/AFGH5678/......../........"); });
    // The mouse takes over: the carried '5' goes back before 'B' is dragged.
    Act();
    Move(VK_LEFT);
    Then([this] {
        EXPECT_EQ(Grid(), ".BCD1234/AFGH[5]678/......../........");
        program.Press(Middle(0, 1).x, Middle(0, 1).y);
    });
    Then([this] {
        EXPECT_EQ(Grid(), ".<B>CD1234/AFGH5678/......../........");
        program.Release(Middle(3, 7).x, Middle(3, 7).y);
    });
    Then([this] {
        EXPECT_EQ(Grid(), "..CD1234/AFGH5678/......../.......B");
        EXPECT_EQ(Focused(), "0,1") << "the press moved the focus";
    });
    // The focus leaving the cells (to the main menu) puts the carried character back.
    Move(VK_DOWN);
    Act();
    Then([this] { EXPECT_EQ(Grid(), "..CD1234/A[F]GH5678/......../.......B"); });
    Pad(PAD_BUTTON_START);
    Then([this] {
        EXPECT_NE(dynamic_cast<gui::Menu*>(gui::Manager::Get().GetFocus()), nullptr);
        EXPECT_EQ(Grid(), "..CD1234/AFGH5678/......../.......B");
    });
    Pad(PAD_BUTTON_B);
    Then([this] { EXPECT_EQ(Grid(), "..CD1234/AFGH5678/......../.......B"); });
    EXPECT_EQ(demo.Run(), 0);
}

// The picked-up character leaves its cell empty and shows on the focused cell, in the hover
// colour, where the cell's own character was.
TEST_P(DragDropCarryTest, CarriedCharacterShowsOnTheFocusedCell) {
    using Vertices = std::vector<std::tuple<float, float, float, float, std::uint32_t>>;
    auto colourless = [](Vertices v) {
        for (auto& x : v)
            std::get<4>(x) = 0;
        return v;
    };
    auto hovered = [](const Vertices& v) {
        for (const auto& x : v)
            if (std::get<4>(x) == gui::style::kHover) return true;
        return false;
    };
    Vertices focusedA, emptyCell;
    OpenWindow();
    Then([&] {
        focusedA = Look(Cell(0, 0));
        emptyCell = Look(Cell(3, 3));
        EXPECT_GT(focusedA.size(), emptyCell.size()) << "a frame and 'A' are drawn";
        EXPECT_FALSE(hovered(focusedA));
    });
    Act();
    Then([&] {
        EXPECT_EQ(Grid(), "[A]BCD1234/EFGH5678/......../........");
        Vertices source = Look(Cell(0, 0));
        EXPECT_EQ(colourless(source), colourless(focusedA))
            << "picked up where it is focused: shown there, as it would be put down";
        EXPECT_TRUE(hovered(source)) << "in the hover colour";
    });
    Move(VK_DOWN, 3);
    Move(VK_RIGHT, 3);
    Then([&] {
        ASSERT_EQ(Focused(), "3,3");
        EXPECT_EQ(Look(Cell(0, 0)), emptyCell) << "the cell it came from looks empty";
        Vertices target = Look(Cell(3, 3));
        EXPECT_EQ(colourless(target), colourless(focusedA)) << "the focused cell shows 'A'";
        EXPECT_TRUE(hovered(target)) << "in the hover colour";
    });
    Cancel();
    Then([&] {
        EXPECT_EQ(Grid(), kStart);
        EXPECT_NE(Look(Cell(0, 0)), emptyCell) << "back in its cell";
    });
    EXPECT_EQ(demo.Run(), 0);
}

// Closing the window while a character is carried leaves nothing behind: no focus on a deleted
// cell, and the window opens again whole and usable.
TEST_P(DragDropCarryTest, WindowClosedWhileCarrying) {
    OpenWindow();
    Act();
    Move(VK_RIGHT);
    Then([this] {
        EXPECT_EQ(Grid(), "[A]BCD1234/EFGH5678/......../........");
        const math::RECTF& r = Window()->GetRect();
        program.Press(r.right - 12, r.top + 12);  // the close button
    });
    Then([this] {
        EXPECT_EQ(Focused(), "0,1") << "a press on the window's frame leaves the focus";
        EXPECT_EQ(Grid(), "[A]BCD1234/EFGH5678/......../........");
        const math::RECTF& r = Window()->GetRect();
        program.Release(r.right - 12, r.top + 12);
    });
    Then([this] {
        EXPECT_EQ(Window(), nullptr);
        EXPECT_EQ(gui::Manager::Get().GetFocus(), nullptr);
    });
    OpenWindow();
    Then([this] { EXPECT_EQ(Grid(), kStart); });
    Act();
    Move(VK_DOWN, 3);
    Act();
    Then([this] { EXPECT_EQ(Grid(), ".BCD1234/EFGH5678/......../A......."); });
    EXPECT_EQ(demo.Run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Input, DragDropCarryTest,
                         ::testing::Values(Via::kController, Via::kEnter, Via::kSpace), ViaName);

}  // namespace
