// Track bars and scroll bars through the real input path: dragging (off-centre grabs, far
// outside the bar, releases there), clicks on the parts, the wheel and keys, degenerate ranges
// and lengths, a capture that ends without a left release, and what is drawn. The test sprite's
// elements are 8 x 8 cells of one texture, so a drawn quad's texture corner names its element.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include "client/Gfx2D/Canvas.h"
#include "client/Gfx2D/Sprite.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/ScrollBar.h"
#include "client/Gui/Style.h"
#include "client/Gui/TrackBar.h"
#include "client/Res_d3d/D3dTexture.h"
#include "client/Res_d3d/Res_d3d.h"
#include "platform/WindowSystem.h"
#include "tests/client/Gui/GuiProgram.h"
#include "tests/support/Resources.h"

namespace {

using math::RECTF;
using namespace platform;
using gui::AbstractScrollBar;
using gui::AbstractTrackBar;

// Composite element n is drawn as its centre piece, plain element 48 + n.
const char* const kSprite =
    "GUI { effect Sprite2d texture Gui matrix { 8 8 8 }\n"
    "  complex { 0 { center = 48 0 0 } 1 { center = 49 0 0 } 2 { center = 50 0 0 }\n"
    "    3 { center = 51 0 0 } 10 { center = 58 0 0 } 11 { center = 59 0 0 }\n"
    "    12 { center = 60 0 0 } 13 { center = 61 0 0 } } }\n";

// Cell index is column plus 8 times row of the 8 x 8 grid: "up" is 58, row 7 column 2, which
// kSprite gives as the centre piece of composite element 10.
const std::map<int, std::string> kElementNames = {
    {31, "htrack"}, {33, "vtrack"}, {40, "hthumb"}, {41, "vthumb"}, {48, "panel"}, {49, "raised"},
    {50, "focus"},  {51, "sunken"}, {58, "up"},     {59, "down"},   {60, "left"},  {61, "right"},
};

// Vertex colours as Drawn prints them; any other colour prints "?".
const std::map<std::uint32_t, std::string> kColourNames = {
    {gui::style::kWhite, "white"}, {gui::style::kGrey, "grey"}, {gui::style::kHover, "hover"}};

// Fixture that loads a one-texture GUI sprite, owns the bars it makes in made, and records every
// OnChange value and every unhandled key.
class Bars : public test::GuiTest {
protected:
    Bars() {
        // The repository and resource manager are destroyed first so that the ones loaded below
        // are fresh; the texture is loaded before the sprite that names it.
        gfx2d::DestroySpriteRepository();
        res::DestroyManager();
        res::RegisterD3dResourceTypes();
        // A 64 x 64 picture split by the sprite's 8 x 8 matrix gives 8-pixel cells, the grid Drawn
        // reads back.
        test::WritePng(program.Dir(), "gui.png", 64, 64, 0xFFFFFFFF);
        res::GetManager().LoadFromString(test::WriteEffects(program.Dir()) +
                                         "texture Gui gui.png;\n");
        gfx2d::GetSpriteRepository().LoadFromString(kSprite);
        gui::GuiSprite = gfx2d::GetSpriteRepository().MustGetSprite("GUI");
        // Keys the manager passes on as unhandled land here, so key tests can tell handled keys
        // from passed-on ones.
        program.Gui().OnUnhandledKeyDown.Bind(
            [this](std::uint32_t key) { unhandled.push_back(key); });
    }
    ~Bars() override {
        // Controls are deleted while the manager still exists, and the sprite pointer is cleared
        // before its repository goes.
        for (gui::Control* c : made)
            delete c;
        gui::GuiSprite = nullptr;
        gui::Manager::Destroy();
        gfx2d::DestroyCanvas();
        gfx2d::DestroySpriteRepository();
        res::DestroyManager();
    }

    // A top-level track bar (its local coordinates are the screen's minus the corner) that
    // notes every OnChange in `changes`.
    gui::TrackBar* MakeTrack(const RECTF& rect, bool isFloat, double min, double max, double step,
                             double value, int orientation = AbstractTrackBar::kHorizontal) {
        auto* bar = new gui::TrackBar(nullptr, isFloat);
        made.push_back(bar);
        bar->Orientation = orientation;
        bar->SetRect(rect);
        bar->SetRange(min, max, step);
        // Set before OnChange is bound, so the starting value never appears in changes.
        bar->SetValue(value);
        bar->OnChange.Bind([this](AbstractTrackBar* b) { changes.push_back(b->GetValue()); });
        return bar;
    }
    gui::ScrollBar* MakeScroll(const RECTF& rect, float pageCount, float value,
                               int orientation = AbstractScrollBar::kVertical,
                               bool focusable = false) {
        auto* bar = new gui::ScrollBar(nullptr, focusable);
        made.push_back(bar);
        bar->Orientation = orientation;
        bar->SetRect(rect);
        bar->Min = 0;
        bar->Max = 100;
        bar->Step = 10;
        bar->PageCount = pageCount;
        // Set after the range and page count and before OnChange is bound, so it is taken against
        // the final range and not recorded.
        bar->SetValue(value);
        bar->OnChange.Bind([this](AbstractScrollBar* b) { changes.push_back(b->GetValue()); });
        return bar;
    }
    void Forget(gui::Control* c) {
        // Removed from made first, so the destructor does not delete it a second time.
        std::erase(made, c);
        delete c;
    }

    // What the control draws, one "element left,top right,bottom colour" per quad, on the
    // screen. Call inside a frame.
    static std::vector<std::string> Drawn(gui::Control* c) {
        gfx2d::Canvas& canvas = gfx2d::GetCanvas();
        // Discarded before and after, so the vertices read are only this control's and none of
        // them stay in the batch.
        canvas.DiscardBatch();
        c->Draw(c->ClientToScreen());
        std::vector<std::string> quads;
        const auto& v = canvas.GetPendingVertices();
        // From the coordinates in the texture drawn from back to the picture's.
        const res::UvRect r =
            res::GetManager().MustGetResourceEx<res::D3dTexture>("Gui")->GetUvRect();
        // Four vertices per quad; vertex 0 and vertex 3 are printed as the left,top and
        // right,bottom corners, which the expected strings depend on.
        for (std::size_t i = 0; i + 3 < v.size(); i += 4) {
            // u and w are the first vertex's place within the texture's own region, 0 ... 1 on
            // each axis.
            float u = (v[i].u - r.u0) / (r.u1 - r.u0), w = (v[i].v - r.v0) / (r.v1 - r.v0);
            // Rounding to the nearest of 8 columns and 8 rows gives the cell index: u 0.25 and w
            // 0.875 give 2 + 8 * 7 = 58, "up".
            int element = static_cast<int>(std::lround(u * 8) + 8 * std::lround(w * 8));
            auto name = kElementNames.find(element);
            auto colour = kColourNames.find(v[i].color);
            char text[128];
            std::snprintf(text, sizeof text, "%s %g,%g %g,%g %s",
                          name == kElementNames.end() ? "?" : name->second.c_str(), v[i].x, v[i].y,
                          v[i + 3].x, v[i + 3].y,
                          colour == kColourNames.end() ? "?" : colour->second.c_str());
            quads.emplace_back(text);
        }
        canvas.DiscardBatch();
        return quads;
    }

    // Every bar made by MakeTrack or MakeScroll, deleted by the destructor unless Forget took it
    // first.
    std::vector<gui::Control*> made;
    // Each OnChange's value in order; tests compare it whole, so a missing or extra report fails.
    std::vector<double> changes;
    // Keys passed to OnUnhandledKeyDown, in order.
    std::vector<std::uint32_t> unhandled;
};

using Strings = std::vector<std::string>;
using Values = std::vector<double>;

// ---------------------------------------------------------------------------------------------
// [Track bars]
//
// A horizontal bar 140 x 28 at (100, 100) has a 10-long thumb and a 130-long track: the thumb's
// centre runs from local x 5 to 135.

constexpr RECTF kWide(100, 100, 240, 128);
// The vertical counterpart, 28 x 140, with the same 130-long track along y.
constexpr RECTF kTall(100, 100, 128, 240);

TEST_F(Bars, TrackBarThumbDraggedFromItsCentreAndReleasedFarOutside) {
    gui::TrackBar* bar = nullptr;
    Then([&] { bar = MakeTrack(kWide, false, 0, 10, 1, 0); });
    // Local x 5 is the centre of the thumb at 0 ... 10, so the grab offset is 0.
    Input([&] { program.Press(105, 114); });
    Then([&] {
        EXPECT_TRUE(bar->IsDragging());
        EXPECT_EQ(bar->GetGrabOffset(), 0);
        EXPECT_EQ(program.Gui().GetFocus(), bar);
    });
    Input([&] { program.Move(170, 114); });
    // Local 70 is (70 - 5) / 130 of the range 10, which is 5.
    Then([&] { EXPECT_EQ(bar->GetValue(), 5); });
    Input([&] { program.Move(100, 114); });
    // Local 0 lies before the centre's first place and clamps to 0.
    Then([&] { EXPECT_EQ(bar->GetValue(), 0); });
    // Far beyond the right end and below the bar: the capture still brings the moves.
    Input([&] { program.Move(700, 500); });
    Input([&] { program.Move(790, 590); });
    Input([&] { program.Release(790, 590); });
    Then([&] {
        // Far past the right end clamps to Max, and the release there leaves it.
        EXPECT_EQ(bar->GetValue(), 10);
        EXPECT_FALSE(bar->IsDragging());
        EXPECT_FALSE(program.Gui().IsDragging());
    });
    Input([&] { program.Move(150, 114); });  // over the bar again, no button held
    // Neither the second far move nor the release changed the value, so they add no entry.
    Then([&] {
        EXPECT_EQ(bar->GetValue(), 10);
        EXPECT_EQ(changes, (Values{5, 0, 10})) << "one OnChange per change, none without";
    });
    Run();
}

TEST_F(Bars, TrackBarPointerMapsOntoTheRange) {
    struct Case {
        const char* name;
        bool isFloat;
        int orientation;
        double min, max, value;
        std::vector<std::pair<int, double>> moves;  // local position along the bar, value
    };
    constexpr double kIntMin = std::numeric_limits<std::int32_t>::min();
    constexpr double kIntMax = std::numeric_limits<std::int32_t>::max();
    // The values follow min + (along - 5) / 130 * (max - min): along 76 gives 5.46, rounded to 5,
    // and along 77 gives 5.54, rounded to 6; along 31 on -1 ... 1 gives -0.6.
    const std::vector<Case> cases = {
        {"integers round to the nearest",
         false,
         AbstractTrackBar::kHorizontal,
         0,
         10,
         0,
         {{76, 5}, {77, 6}, {12, 1}, {11, 0}}},
        {"floats", true, AbstractTrackBar::kHorizontal, -1, 1, -1, {{70, 0}, {31, -0.6}, {135, 1}}},
        {"vertical", false, AbstractTrackBar::kVertical, 0, 10, 10, {{70, 5}, {-50, 0}, {77, 6}}},
        {"the whole 32-bit range, exactly at both ends",
         false,
         AbstractTrackBar::kHorizontal,
         kIntMin,
         kIntMax,
         0,
         {{1000, kIntMax}, {-1000, kIntMin}, {70, 0}}},
    };
    // The lambdas hold cases, bars and c by reference; these stay alive because Run is called
    // before this function returns.
    std::vector<gui::TrackBar*> bars(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        bool horizontal = c.orientation == AbstractTrackBar::kHorizontal;
        auto moveTo = [this, horizontal](int along) {
            if (horizontal)
                program.Move(100.0f + along, 114);
            else
                program.Move(114, 100.0f + along);
        };
        Then([&, i, horizontal] {
            bars[i] = MakeTrack(horizontal ? kWide : kTall, c.isFloat, c.min, c.max, 1, c.value,
                                c.orientation);
            // Pressing the thumb's own centre makes the grab offset 0, so each move maps straight
            // to its value.
            RECTF thumb = bars[i]->GetThumbRect();
            program.Press(100 + (thumb.left + thumb.right) / 2,
                          100 + (thumb.top + thumb.bottom) / 2);
        });
        // The press went in inside a frame, so this empty frame lets it be handled before the
        // first move.
        Then([] {});
        for (const auto& move : c.moves) {
            Input([=] { moveTo(move.first); });
            Then([&, i, move] {
                EXPECT_NEAR(bars[i]->GetValue(), move.second, 1e-6)
                    << c.name << " at " << move.first;
            });
        }
        Input([&, i, horizontal] {
            program.Release(horizontal ? 100 : 114, horizontal ? 114 : 100);
        });
        // The bars share one rectangle, so the old one is deleted before the next case presses
        // there.
        Then([&, i] { Forget(bars[i]); });
    }
    Run();
}

TEST_F(Bars, TrackBarThumbGrabbedOffCentreKeepsItsOffset) {
    gui::TrackBar* bar = nullptr;
    // A float bar 0 ... 130 reads the thumb's left edge in units; at 65 the thumb is 65 ... 75.
    Then([&] { bar = MakeTrack(kWide, true, 0, 130, 1, 65); });
    // Local 74 is 4 past the thumb's centre at 70; that offset is kept while dragging.
    Input([&] { program.Press(100 + 74, 114); });
    Then([&] {
        EXPECT_EQ(bar->GetGrabOffset(), 4);
        EXPECT_TRUE(changes.empty()) << "grabbing does not move the thumb";
    });
    Input([&] { program.Move(100 + 84, 114); });
    // Local 84 less the offset puts the centre at 80 and the left edge at 75.
    Then([&] { EXPECT_NEAR(bar->GetValue(), 75, 1e-4); });
    // Local 30 less the offset puts the centre at 26 and the left edge at 21.
    Input([&] { program.Release(100 + 30, 114); });
    Then([&] { EXPECT_NEAR(bar->GetValue(), 21, 1e-4) << "the release sets the last value"; });
    Run();
}

TEST_F(Bars, TrackBarPressOffTheThumbCapturesAndChangesNothing) {
    gui::TrackBar* bar = nullptr;
    Then([&] { bar = MakeTrack(kWide, false, 0, 10, 1, 0); });
    // Local 100 is on the track, not on the thumb at 0 ... 10.
    Input([&] { program.Press(200, 114); });
    Then([&] {
        EXPECT_FALSE(bar->IsDragging());
        EXPECT_TRUE(program.Gui().IsDragging()) << "the mouse is captured all the same";
    });
    Input([&] { program.Move(20, 20); });
    Input([&] { program.Release(20, 20); });
    Then([&] {
        EXPECT_EQ(bar->GetValue(), 0);
        EXPECT_TRUE(changes.empty());
        EXPECT_FALSE(program.Gui().IsDragging());
    });
    Run();
}

// Nothing to divide by: an empty range, a bar exactly as long as its thumb, and one shorter.
TEST_F(Bars, TrackBarWithoutRoomToMoveKeepsItsValue) {
    struct Case {
        const char* name;
        RECTF rect;
        double min, max, value;
    };
    // Track lengths are 130 with an empty range, 0 for a 10-wide bar and -4 for a 6-wide one.
    const std::vector<Case> cases = {
        {"Min equals Max", kWide, 3, 3, 3},
        {"as long as the thumb", RECTF(100, 100, 110, 128), 0, 10, 4},
        {"shorter than the thumb", RECTF(100, 100, 106, 128), 0, 10, 4},
    };
    std::vector<gui::TrackBar*> bars(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        Then([&, i] {
            bars[i] = MakeTrack(c.rect, false, c.min, c.max, 1, c.value);
            EXPECT_EQ(bars[i]->GetThumbRect().left, 0) << c.name << ": the thumb sits at the start";
        });
        // Local 3 is on the thumb in every case; the far move and the release at 0 try both ends.
        Input([&] { program.Press(103, 114); });
        Input([&] { program.Move(300, 114); });
        Input([&] { program.Release(0, 114); });
        Then([&, i] {
            EXPECT_EQ(bars[i]->GetValue(), c.value) << c.name;
            EXPECT_TRUE(changes.empty()) << c.name;
            Forget(bars[i]);
        });
    }
    Run();
}

TEST_F(Bars, TrackBarKeysMoveByStepAndAreHandledAtTheEnds) {
    gui::TrackBar* bar = nullptr;
    Then([&] {
        // Step 3 over 0 ... 10.
        bar = MakeTrack(kWide, false, 0, 10, 3, 0);
        bar->Focus();
    });
    for (std::uint32_t k :
         {VK_HOME, VK_LEFT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_END, VK_LEFT, VK_HOME})
        Key(k);
    Key(VK_UP);  // across a horizontal bar
    Then([&] {
        EXPECT_EQ(changes, (Values{3, 6, 9, 10, 7, 0})) << "Home and Left at Min call nothing";
        EXPECT_EQ(unhandled, (std::vector<std::uint32_t>{VK_UP}));
        unhandled.clear();
        changes.clear();
        bar->Orientation = AbstractTrackBar::kVertical;
        bar->SetRect(kTall);
    });
    // Upright, Down raises the value and Up lowers it, the second Up at 0 changes nothing, and
    // Left, Right and Next are passed on.
    for (std::uint32_t k : {VK_DOWN, VK_UP, VK_UP, VK_LEFT, VK_RIGHT, VK_NEXT})
        Key(k);
    Then([&] {
        EXPECT_EQ(changes, (Values{3, 0}));
        EXPECT_EQ(unhandled, (std::vector<std::uint32_t>{VK_LEFT, VK_RIGHT, VK_NEXT}));
    });
    Run();
}

TEST_F(Bars, TrackBarSettersRoundToTheKindAndClampWithoutOnChange) {
    struct Case {
        const char* name;
        bool isFloat;
        double min, max, value, expected;
    };
    // An integer bar rounds 2.5 up to 3; a float bar keeps a float, so 0.1 reads back as 0.1f
    // widened to double.
    const std::vector<Case> cases = {
        {"above the range", false, 0, 10, 15, 10},
        {"below the range", true, -1, 1, -3, -1},
        {"integers round to the nearest", false, 0, 10, 2.5, 3},
        {"floats are floats", true, 0, 1, 0.1, static_cast<double>(0.1f)},
        {"NaN is Min", true, 2, 4, std::nan(""), 2},
    };
    for (const Case& c : cases) {
        gui::TrackBar bar(nullptr, c.isFloat);
        // Each case's bar lives on the stack with no frames run; changes staying empty shows that
        // neither SetRange nor SetValue called OnChange.
        bar.OnChange.Bind([this](AbstractTrackBar*) { changes.push_back(0); });
        bar.SetRange(c.min, c.max, 1);
        bar.SetValue(c.value);
        EXPECT_EQ(bar.GetValue(), c.expected) << c.name;
    }
    gui::TrackBar bar(nullptr, false);
    bar.SetRange(0, 10, 1);
    bar.SetValue(9);
    // Narrowing to 2 ... 6 moves 9 down to 6, the top, so the ratio is 1.
    bar.SetRange(2, 6, 1);
    EXPECT_EQ(bar.GetValue(), 6) << "a new range clamps the value";
    EXPECT_FLOAT_EQ(bar.GetRatio(), 1);
    EXPECT_TRUE(changes.empty());
}

TEST_F(Bars, TrackBarDraws) {
    gui::TrackBar* bar = nullptr;
    Then([&] {
        bar = MakeTrack(kWide, false, 0, 10, 1, 5);
        bar->Focus();
        // Value 5 of 0 ... 10 puts the thumb's left edge at 5 / 10 * 130 = 65, screen 165 ... 175;
        // the track is a 4-high strip at 112 ... 116 inside the 28-high bar.
        EXPECT_EQ(Drawn(bar),
                  (Strings{"htrack 100,112 240,116 white", "hthumb 165,100 175,128 white",
                           "focus 100,100 240,128 white"}));
        bar->SetEnabled(false);  // and so loses the focus
        EXPECT_EQ(Drawn(bar),
                  (Strings{"htrack 100,112 240,116 grey", "hthumb 165,100 175,128 grey"}));
        bar->Orientation = AbstractTrackBar::kVertical;
        bar->SetRect(kTall);
        bar->SetEnabled(true);
        bar->SetValue(10);
        // Upright at 10 the thumb sits at the bottom, local 130 ... 140, and no focus quad is
        // drawn because the bar lost the focus when it was disabled.
        EXPECT_EQ(Drawn(bar),
                  (Strings{"vtrack 112,100 116,240 white", "vthumb 100,230 128,240 white"}));
    });
    Run();
}

// ---------------------------------------------------------------------------------------------
// [Scroll bars]
//
// A vertical bar 20 x 240 at (100, 100) over 0 ... 100, step 10: 20-long buttons at local
// 0 ... 20 and 220 ... 240, a 200-long track between them.

constexpr RECTF kColumn(100, 100, 120, 340);

TEST_F(Bars, ScrollBarThumbLength) {
    struct Case {
        const char* name;
        RECTF rect;
        int orientation;
        float pageCount, value;
        RECTF thumb;  // local
    };
    // The thumb is the 200-long track divided by the page count, 50 for 4; at 50 of 100 it starts
    // 75 into its 150 of travel, local 95, and at 100 it ends at 220; a page count of 1000 gives
    // 0.2, raised to 10, and a 45-tall bar has a 5-long track that caps it.
    const std::vector<Case> cases = {
        {"page count below 1: the whole track", kColumn, AbstractScrollBar::kVertical, 0.5f, 50,
         RECTF(0, 20, 20, 220)},
        {"a quarter, halfway", kColumn, AbstractScrollBar::kVertical, 4, 50, RECTF(0, 95, 20, 145)},
        {"a quarter, at the end", kColumn, AbstractScrollBar::kVertical, 4, 100,
         RECTF(0, 170, 20, 220)},
        {"never below 10", kColumn, AbstractScrollBar::kVertical, 1000, 100,
         RECTF(0, 210, 20, 220)},
        {"never longer than a short track", RECTF(100, 100, 120, 145), AbstractScrollBar::kVertical,
         1000, 100, RECTF(0, 20, 20, 25)},
        {"horizontal", RECTF(100, 100, 340, 120), AbstractScrollBar::kHorizontal, 4, 50,
         RECTF(95, 0, 145, 20)},
    };
    for (const Case& c : cases) {
        // These run before any frame; the rect and values set by MakeScroll are all GetThumbRect
        // is given here.
        gui::ScrollBar* bar = MakeScroll(c.rect, c.pageCount, c.value, c.orientation);
        EXPECT_EQ(bar->GetThumbRect(), c.thumb) << c.name;
        Forget(bar);
    }
}

TEST_F(Bars, ScrollBarButtonsStepOncePerPressAndAlwaysReport) {
    gui::ScrollBar* bar = nullptr;
    Then([&] { bar = MakeScroll(kColumn, 4, 0); });
    // Local y 10 is on the up button; at 0 the value cannot drop, yet OnChange still reports 0.
    Input([&] { program.Press(110, 110); });
    Input([] {});  // held: no repeat
    Then([&] {
        EXPECT_EQ(bar->GetDragMode(), AbstractScrollBar::kDecrement);
        EXPECT_EQ(changes, (Values{0})) << "at Min the value stays but OnChange comes";
        EXPECT_NE(program.Gui().GetFocus(), bar) << "not a tab stop";
    });
    Input([&] { program.Release(110, 110); });
    Then([&] { EXPECT_EQ(bar->GetDragMode(), AbstractScrollBar::kIdle); });
    Input([&] { program.Click(110, 339); });  // the bottom edge belongs to the button
    Then([&] {
        EXPECT_EQ(changes, (Values{0, 10}));
        // SetValue does not report, so the next entry comes from the click on the bottom button at
        // Max.
        bar->SetValue(100);
    });
    Input([&] { program.Click(110, 330); });
    Then([&] { EXPECT_EQ(changes, (Values{0, 10, 100})); });
    Run();
}

TEST_F(Bars, ScrollBarTrackPressJumpsAndDragsOnTheWholeTrack) {
    gui::ScrollBar* bar = nullptr;
    Then([&] { bar = MakeScroll(kColumn, 4, 0); });  // the thumb covers local 20 ... 70
    Input([&] { program.Press(110, 100 + 170); });   // 150 of 200 along the track
    Then([&] {
        EXPECT_EQ(bar->GetDragMode(), AbstractScrollBar::kTrack);
        EXPECT_FLOAT_EQ(bar->GetValue(), 75) << "the thumb's length is not taken off";
    });
    // Local 40 is 20 along the track, value 10; the far move then clamps to 100.
    Input([&] { program.Move(110, 100 + 40); });
    Input([&] { program.Move(700, 590); });
    Input([&] { program.Release(700, 590); });
    // After the release a move over the track adds nothing.
    Input([&] { program.Move(110, 100 + 170); });
    Then([&] {
        // The release's own move, at the last place, reports once more.
        EXPECT_EQ(changes, (Values{75, 10, 100, 100}));
        EXPECT_EQ(bar->GetDragMode(), AbstractScrollBar::kIdle);
        EXPECT_FALSE(program.Gui().IsDragging());
    });
    Run();
}

TEST_F(Bars, ScrollBarThumbGrabbedOffCentreKeepsItsOffset) {
    gui::ScrollBar* bar = nullptr;
    Then([&] { bar = MakeScroll(kColumn, 4, 0); });  // the thumb covers local 20 ... 70
    // Local (13, 50) minus the thumb's top-left (0, 20) is the grab offset (13, 30).
    Input([&] { program.Press(113, 100 + 50); });
    Then([&] {
        EXPECT_EQ(bar->GetDragMode(), AbstractScrollBar::kThumb);
        EXPECT_EQ(bar->GetGrabOffset(), math::VEC2(13, 30));
        EXPECT_TRUE(changes.empty()) << "grabbing does not move the thumb";
    });
    // The thumb's top goes to 125 - 30 = 95: 75 of the 150 it can travel.
    Input([&] { program.Move(113, 100 + 125); });
    Then([&] { EXPECT_FLOAT_EQ(bar->GetValue(), 50); });
    // Far below clamps to 100, the release reports 100 again, and the thumb sits in the last 50 of
    // the track.
    Input([&] { program.Move(790, 599); });
    Input([&] { program.Release(790, 599); });
    Then([&] {
        EXPECT_EQ(changes, (Values{50, 100, 100}));
        EXPECT_EQ(bar->GetThumbRect(), RECTF(0, 170, 20, 220));
        EXPECT_FALSE(program.Gui().IsDragging());
    });
    Run();
}

TEST_F(Bars, ScrollBarThumbAsLongAsTheTrackCannotBeDragged) {
    gui::ScrollBar* bar = nullptr;
    // A page count of 1 makes the thumb fill the track, 20 ... 220, leaving it no room to travel.
    Then([&] { bar = MakeScroll(kColumn, 1, 40); });
    // Local y 100 is on that thumb.
    Input([&] { program.Press(110, 200); });
    Input([&] { program.Move(110, 250); });
    Then([&] {
        EXPECT_EQ(bar->GetDragMode(), AbstractScrollBar::kThumb);
        EXPECT_EQ(bar->GetValue(), 40);
        EXPECT_EQ(changes, (Values{40})) << "reported as every move on the thumb is";
    });
    Input([&] { program.Release(110, 250); });
    Run();
}

TEST_F(Bars, ScrollBarWheelAndKeys) {
    gui::ScrollBar* bar = nullptr;
    // Focusable, so that Focus below can give it the keys.
    Then([&] { bar = MakeScroll(kColumn, 4, 50, AbstractScrollBar::kVertical, true); });
    // One notch away from the user is 3 lines (the null system's setting): 3 steps back.
    Input([&] {
        program.Move(110, 200);
        program.Window().InjectWheel(1, 110, 200);
    });
    Then([&] { EXPECT_EQ(bar->GetValue(), 20); });
    // Two notches toward the user are 6 steps forward: 20 to 80.
    Input([&] { program.Window().InjectWheel(-2, 110, 200); });
    Then([&] { EXPECT_EQ(bar->GetValue(), 80); });
    // Five notches back would be 15 steps; the value clamps at 0.
    Input([&] { program.Window().InjectWheel(5, 110, 200); });
    Then([&] {
        EXPECT_EQ(changes, (Values{20, 80, 0}));
        changes.clear();
        bar->Focus();
    });
    // Home gives 0, Down 10, Space 20, Up 10, End 100, and Space at Max reports 100 again; an
    // upright bar passes Left and Prior on.
    for (std::uint32_t k : {VK_HOME, VK_DOWN, VK_SPACE, VK_UP, VK_END, VK_SPACE, VK_LEFT, VK_PRIOR})
        Key(k);
    Then([&] {
        EXPECT_EQ(changes, (Values{0, 10, 20, 10, 100, 100})) << "Home at Min still reports";
        EXPECT_EQ(unhandled, (std::vector<std::uint32_t>{VK_LEFT, VK_PRIOR}));
        unhandled.clear();
        changes.clear();
        bar->Orientation = AbstractScrollBar::kHorizontal;
        bar->SetRect(RECTF(100, 100, 340, 120));
    });
    // Lying down, Left and Right step the value and Down is passed on.
    for (std::uint32_t k : {VK_LEFT, VK_RIGHT, VK_DOWN})
        Key(k);
    Then([&] {
        EXPECT_EQ(changes, (Values{90, 100}));
        EXPECT_EQ(unhandled, (std::vector<std::uint32_t>{VK_DOWN}));
    });
    Run();
}

TEST_F(Bars, ScrollBarDraws) {
    gui::ScrollBar* bar = nullptr;
    gui::ScrollBar* across = nullptr;
    Then([&] {
        bar = MakeScroll(kColumn, 4, 0, AbstractScrollBar::kVertical, true);
        // Horizontal at Max, so its thumb is at the right end; it is not focusable.
        across = MakeScroll(RECTF(100, 400, 340, 420), 4, 100, AbstractScrollBar::kHorizontal);
    });
    // A press on the up button, which draws sunken while it is held.
    Input([&] { program.Press(110, 110); });
    Then([&] {
        // Both arrows take the hover colour while the pointer is over the bar; the thumb is the
        // raised 120 ... 170 quad with a focus quad inside it.
        EXPECT_EQ(Drawn(bar), (Strings{
                                  "panel 100,100 120,340 white",
                                  "sunken 100,100 120,120 white",
                                  "up 108,108 112,112 hover",
                                  "raised 100,320 120,340 white",
                                  "down 108,328 112,332 hover",
                                  "raised 100,120 120,170 white",
                                  "focus 108,128 112,162 white",
                              }));
        EXPECT_EQ(program.Gui().GetFocus(), bar) << "a focusable bar takes it from the press";
        // Injected inside a frame, so the empty frame after it lets the manager handle them before
        // the next check.
        program.Release(110, 110);
        program.Move(500, 300);
    });
    Then([] {});
    Then([&] {
        EXPECT_EQ(Drawn(bar), (Strings{
                                  "panel 100,100 120,340 white",
                                  "raised 100,100 120,120 white",
                                  "up 108,108 112,112 white",
                                  "raised 100,320 120,340 white",
                                  "down 108,328 112,332 white",
                                  "raised 100,120 120,170 white",
                                  "focus 108,128 112,162 white",
                              }));
        across->SetEnabled(false);
        // Disabled, the panel and raised pieces turn grey while the arrows stay white, and this
        // unfocusable bar draws no focus quad.
        EXPECT_EQ(Drawn(across), (Strings{
                                     "panel 100,400 340,420 grey",
                                     "raised 100,400 120,420 grey",
                                     "left 108,408 112,412 white",
                                     "raised 320,400 340,420 grey",
                                     "right 328,408 332,412 white",
                                     "raised 270,400 320,420 grey",
                                 }));
    });
    Run();
}

// ---------------------------------------------------------------------------------------------
// [Both]

// Another button, or disabling the bar, ends the capture without a left release; the bar must
// not go on following a mouse whose button is up.
TEST_F(Bars, ADragEndedWithoutTheLeftReleaseLeavesNothingHeld) {
    gui::TrackBar* track = nullptr;
    gui::ScrollBar* scroll = nullptr;
    Then([&] {
        track = MakeTrack(kWide, false, 0, 10, 1, 0);
        scroll = MakeScroll(RECTF(300, 100, 320, 340), 4, 0);
    });
    // A left press on the thumb's centre starts a drag.
    Input([&] { program.Press(105, 114); });
    // A right press and release during the drag ends the capture.
    Input([&] { program.Press(105, 114, null::MouseButton::kRight); });
    Input([&] { program.Release(105, 114, null::MouseButton::kRight); });
    Input([&] { program.Move(170, 114); });  // the left button still held
    Then([&] {
        EXPECT_FALSE(track->IsDragging());
        EXPECT_EQ(track->GetValue(), 0);
    });
    Input([&] { program.Release(170, 114); });
    Input([&] { program.Press(310, 100 + 30); });  // on the thumb
    Then([&] {
        EXPECT_EQ(scroll->GetDragMode(), AbstractScrollBar::kThumb);
        // Disabling and re-enabling the bar ends the capture as well.
        scroll->SetEnabled(false);
        scroll->SetEnabled(true);
    });
    Input([&] { program.Move(310, 100 + 200); });
    Then([&] {
        EXPECT_EQ(scroll->GetDragMode(), AbstractScrollBar::kIdle);
        EXPECT_EQ(scroll->GetValue(), 0);
        // Neither ended drag produced an OnChange.
        EXPECT_TRUE(changes.empty());
    });
    Input([&] { program.Release(310, 100 + 200); });
    Run();
}

}  // namespace

namespace {

// While the controller is in use the manager frames the focused control, just outside it,
// over what the control draws; the mouse moving takes the frame away.
TEST_F(Bars, TheControllerLookFramesTheFocusedControl) {
    // Made before Run, outside any frame, so it exists from the first frame on.
    gui::TrackBar* bar = MakeTrack(kWide, false, 0, 10, 1, 5);
    // The bounds of what the manager draws beyond what the bar draws itself.
    auto extra = [&] {
        gfx2d::Canvas& canvas = gfx2d::GetCanvas();
        canvas.DiscardBatch();
        program.Gui().Draw();
        // own counts the vertices of the bar's own quads; the vertices after them in a full
        // manager draw are taken as what the manager adds.
        std::size_t own = 4 * Drawn(bar).size();
        canvas.DiscardBatch();
        program.Gui().Draw();
        const auto v = canvas.GetPendingVertices();
        // Starts inverted so that the first vertex sets every edge; with no extra vertices the
        // count is 0 and the bounds stay inverted.
        RECTF bounds(1e9f, 1e9f, -1e9f, -1e9f);
        for (std::size_t i = own; i < v.size(); ++i) {
            bounds.left = std::min(bounds.left, v[i].x), bounds.top = std::min(bounds.top, v[i].y);
            bounds.right = std::max(bounds.right, v[i].x);
            bounds.bottom = std::max(bounds.bottom, v[i].y);
        }
        std::size_t count = v.size() - own;
        canvas.DiscardBatch();
        return std::make_pair(count, bounds);
    };
    Then([&] { bar->Focus(); });
    // Focus alone, in the mouse look, adds nothing beyond the bar's own drawing.
    Then([&] { EXPECT_EQ(extra().first, 0u) << "the mouse look: the bar's own frame only"; });
    Input([&] {
        // A D-pad press and release switches the manager to the controller look.
        program.Window().InjectPadButton(PAD_BUTTON_DPAD_UP, true);
        program.Window().InjectPadButton(PAD_BUTTON_DPAD_UP, false);
    });
    Then([&] {
        auto [count, bounds] = extra();
        EXPECT_GT(count, 0u);
        // That is 2 outside each edge of the bar's 100,100 240,128.
        EXPECT_EQ(bounds, RECTF(98, 98, 242, 130));
    });
    // A mouse move returns to the mouse look, and the frame goes.
    Input([&] { program.Move(300, 300); });
    Then([&] { EXPECT_EQ(extra().first, 0u); });
    Run();
}

}  // namespace
