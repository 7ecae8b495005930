// The GUI core through the real input path: hover, clicks, focus and tab order, popups, drag
// and drop, deferred deletion, event delivery to live controls only, hints and cursors.
#include <gtest/gtest.h>

#include <boost/weak_ptr.hpp>

#include "client/Gui/Cursor.h"
#include "client/Gui/Hint.h"
#include "platform/WindowSystem.h"
#include "tests/client/Gui/GuiProgram.h"

namespace {

using math::RECTF;
using test::Journal;
using test::Only;
using test::ProbeContainer;
using test::ProbeControl;

// Records the point of each Draw call instead of drawing, so a test can count the frames that
// showed the hint and see where it was placed.
struct CountingHint : gui::PopupHint {
    std::vector<math::VEC2> drawnAt;
    void Draw(const math::VEC2& p) override { drawnAt.push_back(p); }
};

// Every test gets its own program, which runs the GUI frame by frame, and a journal that the probe
// controls append their events to; each test deletes the top-level controls it created.
class GuiCore : public ::testing::Test {
protected:
    test::GuiProgram program;
    Journal journal;
};

TEST_F(GuiCore, ClickBringsTheWindowForwardHidesPopupsAndFocuses) {
    auto* back = new ProbeContainer(nullptr, RECTF(0, 0, 200, 200), false, "back", journal);
    auto* field = new ProbeControl(back, RECTF(10, 10, 50, 30), true, "field", journal);
    auto* front = new ProbeContainer(nullptr, RECTF(100, 100, 300, 300), false, "front", journal);
    auto* popup = new ProbeContainer(nullptr, RECTF(400, 0, 500, 100), false, "popup", journal);
    auto* item = new ProbeControl(popup, RECTF(0, 0, 100, 20), true, "item", journal);
    popup->MakePopup();
    program.RunGui({
        [&] {
            // Before any click, front, created after back, is the last entry of layer 0, which is
            // where the window in front is kept.
            EXPECT_EQ(program.Gui().GetLayer(0).back(), front);
            // (20, 20) lies inside back and inside field (10..50 by 10..30), but outside front,
            // whose rect starts at 100.
            program.Click(20, 20);
        },
        [&] {
            EXPECT_EQ(program.Gui().GetLayer(0).back(), back) << "brought to the front";
            EXPECT_EQ(program.Gui().GetFocus(), field);
            EXPECT_FALSE(popup->IsVisible()) << "a click outside hides the popups";
            popup->SetVisible(true);
            // (410, 10) lands on item, which covers the top 20 units of the popup.
            program.Click(410, 10);
        },
        [&] {
            EXPECT_TRUE(popup->IsVisible()) << "a click inside a popup leaves it open";
            EXPECT_EQ(program.Gui().GetFocus(), item);
        },
    });
    // The field sees the click at 10,10, which is 20,20 less its origin 10,10, and gets the press
    // before it gets the focus; the press and the release differ only in the last number. The
    // field loses the focus only when item takes it.
    EXPECT_EQ(
        Only(journal, {"field OnMouseButton", "field OnFocus", "item OnFocus"}),
        (Journal{"field OnMouseButton 10,10 0 0", "field OnFocusEnter",
                 "field OnMouseButton 10,10 0 1", "field OnFocusLeave", "item OnFocusEnter"}));
    delete back;
    delete front;
    delete popup;
}

TEST_F(GuiCore, DropDeliversInOrder) {
    auto* window = new ProbeContainer(nullptr, RECTF(0, 0, 400, 400), false, "window", journal);
    auto* source = new ProbeControl(window, RECTF(0, 0, 50, 50), false, "source", journal);
    new ProbeControl(window, RECTF(100, 0, 150, 50), false, "target", journal);
    program.RunGui({
        [&] { program.Press(10, 10); },
        [&] {
            // The drag starts in the frame after the press, while the left button is still held.
            source->StartDrag(boost::shared_ptr<gui::DragData>(new gui::DragData));
            EXPECT_TRUE(program.Gui().IsDragging());
            program.Move(120, 10);
        },
        [] {},
        [&] {
            // Cleared so the expectation below covers only what the release causes.
            journal.clear();
            // Released one unit off the move point: the source, at the origin, sees 121,11 and the
            // target, whose rect starts at x 100, sees 21,11.
            program.Release(121, 11);
        },
        [] {},
    });
    // The hover events come after the drop even though the mouse left the source earlier, so
    // during the drag the hover stayed with the source and passed to the target only after the
    // release.
    EXPECT_EQ(Only(journal, {"source OnMouseButton", "target OnDragDrop", "source OnDragFinished",
                             "source OnMouseLeave", "target OnMouseEnter"}),
              (Journal{"source OnMouseButton 121,11 0 1", "target OnDragDrop 21,11 source",
                       "source OnDragFinished dropped target", "source OnMouseLeave",
                       "target OnMouseEnter"}));
    EXPECT_FALSE(program.Gui().IsDragging());
    delete window;
}

TEST_F(GuiCore, AnotherButtonCancelsTheDrag) {
    auto* window = new ProbeContainer(nullptr, RECTF(0, 0, 400, 400), false, "window", journal);
    auto* source = new ProbeControl(window, RECTF(0, 0, 50, 50), false, "source", journal);
    new ProbeControl(window, RECTF(100, 0, 150, 50), false, "target", journal);
    program.RunGui({
        [&] { program.Press(10, 10); },
        [&] {
            source->StartDrag(boost::shared_ptr<gui::DragData>(new gui::DragCursor(gui::SizeAll)));
            program.Move(120, 10);
        },
        [&] {
            journal.clear();
            // A second button pressed while the left is still held ends the drag as a cancel, not
            // as a drop.
            program.Press(120, 10, platform::null::MouseButton::kRight);
        },
        [] {},
    });
    // The target is told of the cancel and given the source, the source hears that nothing took
    // the payload, and no drop is delivered.
    EXPECT_EQ(Only(journal, {"target OnDragCancel", "source OnDragFinished", "target OnDragDrop"}),
              (Journal{"target OnDragCancel source", "source OnDragFinished cancelled null"}));
    EXPECT_FALSE(program.Gui().IsDragging());
    delete window;
}

TEST_F(GuiCore, HidingOrDestroyingTheDragSourceEndsTheDrag) {
    for (bool destroy : {false, true}) {
        journal.clear();
        auto* window = new ProbeContainer(nullptr, RECTF(0, 0, 400, 400), false, "window", journal);
        auto* source = new ProbeControl(window, RECTF(0, 0, 50, 50), false, "source", journal);
        new ProbeControl(window, RECTF(100, 0, 150, 50), false, "target", journal);
        // A weak pointer watches the payload without keeping it alive, so expired() at the end
        // shows the GUI let go of it.
        boost::weak_ptr<gui::DragData> payload;
        program.RunGui({
            [&] { program.Press(10, 10); },
            [&] {
                // Once this frame's lambda returns, data is gone and the GUI's copy is the only
                // owner left.
                boost::shared_ptr<gui::DragData> data(new gui::DragData);
                payload = data;
                source->StartDrag(data);
                program.Move(120, 10);
            },
            [&] {
                // While the drag runs, the payload itself serves as the current cursor.
                EXPECT_EQ(program.Gui().GetCurrentCursor(), payload.lock().get());
                if (destroy) {
                    delete source;
                } else {
                    source->SetVisible(false);
                }
                // The drag ends within the same call that hides or deletes the source, not a frame
                // later.
                EXPECT_FALSE(program.Gui().IsDragging());
                EXPECT_EQ(program.Gui().GetCurrentCursor(), nullptr) << "not the payload any more";
            },
            [] {},
        });
        EXPECT_TRUE(payload.expired()) << "the payload is released";
        // A source that is gone is not handed out: the target hears of a null source.
        EXPECT_EQ(Only(journal, {"target OnDragCancel", "source OnDragFinished"}),
                  (Journal{destroy ? "target OnDragCancel null" : "target OnDragCancel source"}));
        // In the destroy case the source is already gone, so only the window and the target are
        // deleted here.
        delete window;
    }
}

// A source disabled while the mouse is still over it stays hovered (disabled controls are hit),
// so the cursor goes back from the payload to the source's own, as for any hovered control.
TEST_F(GuiCore, DisablingTheDragSourceUnderTheMouseShowsItsCursor) {
    // Used only as the source's own cursor, so the last check can tell it apart from the payload.
    gui::DragData hand;
    auto* window = new ProbeContainer(nullptr, RECTF(0, 0, 400, 400), false, "window", journal);
    auto* source = new ProbeControl(window, RECTF(0, 0, 50, 50), false, "source", journal);
    source->SetCursor(&hand);
    program.RunGui({
        [&] { program.Press(10, 10); },
        [&] { source->StartDrag(boost::shared_ptr<gui::DragData>(new gui::DragData)); },
        [&] {
            ASSERT_TRUE(program.Gui().IsDragging());
            // Disabling the source ends the drag at once, but the mouse over it keeps it hovered.
            source->SetEnabled(false);
            EXPECT_FALSE(program.Gui().IsDragging());
            EXPECT_EQ(program.Gui().GetHover(), source);
            EXPECT_EQ(program.Gui().GetCurrentCursor(), &hand);
        },
        [] {},
    });
    delete window;
}

TEST_F(GuiCore, ControlDeletedWithQueuedEventsReceivesNone) {
    auto* window = new ProbeContainer(nullptr, RECTF(0, 0, 400, 400), false, "window", journal);
    auto* victim = new ProbeControl(window, RECTF(10, 10, 50, 50), true, "victim", journal);
    auto* later = new ProbeControl(window, RECTF(60, 10, 90, 50), true, "later", journal);
    program.RunGui({
        [&] {
            // The key is only injected here; it reaches the focused control in a later frame, by
            // which time victim is deleted.
            victim->Focus();
            program.Key('A');
        },
        [&] { delete victim; },  // its key events are queued and not delivered yet
        [&] {
            // The rect change and both deferred deletions are queued behind each other in this one
            // frame.
            later->Focus();
            later->SetRect(RECTF(60, 10, 95, 50));
            program.Gui().DeleteLater(later);
            // The second request for the same control must not lead to a second delete.
            program.Gui().DeleteLater(later);  // twice: deleted once
        },
        [] {},
    });
    // The victim's journal ends with its deletion and shows no key event, though one was queued
    // for it.
    EXPECT_EQ(Only(journal, {"victim"}), (Journal{"victim OnFocusEnter", "victim deleted"}));
    // The rect change is journalled before the deletion: the deferred delete runs only after the
    // events queued ahead of it.
    EXPECT_EQ(Only(journal, {"later"}),
              (Journal{"later OnFocusEnter", "later OnRectChange", "later deleted"}))
        << "a deferred deletion waits for the events queued before it";
    // The focused control was deleted, so nothing holds the focus.
    EXPECT_EQ(program.Gui().GetFocus(), nullptr);
    delete window;
}

TEST_F(GuiCore, HidingTheFocusMovesItOnDestroyingItLeavesNone) {
    auto* window = new ProbeContainer(nullptr, RECTF(0, 0, 400, 400), false, "window", journal);
    auto* a = new ProbeControl(window, RECTF(0, 0, 50, 50), true, "a", journal);
    auto* b = new ProbeControl(window, RECTF(60, 0, 110, 50), true, "b", journal);
    auto* popup = new ProbeContainer(nullptr, RECTF(500, 0, 600, 50), false, "popup", journal);
    popup->MakePopup();
    program.RunGui({
        [&] {
            a->Focus();
            // Hiding the focused control passes the focus to the next focusable control in the
            // window, here b.
            a->SetVisible(false);
            EXPECT_EQ(program.Gui().GetFocus(), b);
            // Deleting the focused control, unlike hiding it, leaves no control focused.
            delete b;
            EXPECT_EQ(program.Gui().GetFocus(), nullptr);
            EXPECT_FALSE(popup->IsVisible()) << "losing the focus hides the popups";
        },
    });
    delete window;
    delete popup;
}

// Hiding or disabling a container passes the focus of a child straight to a control outside
// it: no control of the container takes it on the way.
TEST_F(GuiCore, FocusInAContainerThatGoesMovesStraightOutOfIt) {
    // The same path is checked for hiding the panel and for disabling it.
    for (bool hide : {true, false}) {
        journal.clear();
        auto* window = new ProbeContainer(nullptr, RECTF(0, 0, 400, 400), false, "window", journal);
        auto* panel = new ProbeContainer(window, RECTF(0, 0, 200, 100), false, "panel", journal);
        auto* a = new ProbeControl(panel, RECTF(0, 0, 50, 50), true, "a", journal);
        new ProbeControl(panel, RECTF(60, 0, 110, 50), true, "b", journal);
        // after is the next focusable control of the window outside the panel, so it is where the
        // focus must land.
        auto* after = new ProbeControl(window, RECTF(0, 200, 50, 250), true, "after", journal);
        program.RunGui({
            [&] { a->Focus(); },
            [&] {
                if (hide)
                    panel->SetVisible(false);
                else
                    panel->SetEnabled(false);
                EXPECT_EQ(program.Gui().GetFocus(), after) << (hide ? "hidden" : "disabled");
            },
        });
        // b, the panel's other focusable control, never appears: the focus skips it on the way
        // out.
        EXPECT_EQ(Only(journal, {"a OnFocus", "b OnFocus", "after OnFocus"}),
                  (Journal{"a OnFocusEnter", "a OnFocusLeave", "after OnFocusEnter"}))
            << (hide ? "hidden" : "disabled");
        delete window;
    }
}

// A container deleted while one of its children has the focus: the child's going hides the
// popups, which must not walk into the children deleted before it (AddressSanitizer watches).
TEST_F(GuiCore, DeletingAContainerWhoseChildHasTheFocus) {
    // The first pass deletes the whole popup, the second only the panel inside it, leaving the
    // popup alive.
    for (bool wholePopup : {true, false}) {
        auto* popup = new ProbeContainer(nullptr, RECTF(400, 0, 600, 200), false, "popup", journal);
        auto* panel = new ProbeContainer(popup, RECTF(0, 0, 200, 200), false, "panel", journal);
        auto* focused = new ProbeControl(panel, RECTF(0, 0, 50, 50), true, "focused", journal);
        new ProbeControl(panel, RECTF(60, 0, 110, 50), true, "later", journal);
        popup->MakePopup();
        program.RunGui({
            [&] {
                focused->Focus();
                EXPECT_TRUE(popup->IsVisible()) << "the focus is inside the popup";
            },
            [&] {
                if (wholePopup) {
                    delete popup;
                    popup = nullptr;
                } else {
                    // The panel goes with the focused child in it; the popup stays and must be
                    // hidden because the focus left.
                    delete panel;
                    EXPECT_FALSE(popup->IsVisible()) << "losing the focus hides the popups";
                }
                EXPECT_EQ(program.Gui().GetFocus(), nullptr);
            },
        });
        // After the whole popup was deleted, popup is null here and deleting a null pointer does
        // nothing.
        delete popup;
    }
}

// The hovered control's hint and cursor go with it, whether it is deleted alone or with its
// window: the hint's owner deletes the hint next, and the frames after it draw without it.
TEST_F(GuiCore, DeletingTheHoveredControlDropsItsHintAndCursor) {
    for (bool withWindow : {false, true}) {
        gui::DragData hand;
        // Owned by the test and deleted by it in the second frame, after the GUI has dropped it.
        auto* hint = new CountingHint;
        // Alone, the link has nothing under it; in the window, the window is under it.
        auto* window = new ProbeContainer(
            nullptr, withWindow ? RECTF(0, 0, 400, 200) : RECTF(500, 300, 600, 400), false,
            "window", journal);
        // Alone the link is a top-level control; in the window it is a child whose rect overlaps
        // nothing else.
        gui::Control* link = new ProbeControl(withWindow ? window : nullptr, RECTF(300, 0, 350, 50),
                                              false, "link", journal);
        std::vector<gui::Hint*> hints;
        std::vector<gui::Cursor*> cursors;
        // Both bindings record every change, so the two vectors show the full history of hint and
        // cursor.
        program.Gui().OnHintChange.Bind([&](gui::Hint* h) { hints.push_back(h); });
        program.Gui().OnCursorChange.Bind([&](gui::Cursor* c) { cursors.push_back(c); });
        link->SetHint(hint);
        link->SetCursor(&hand);
        program.RunGui({
            [&] { program.Move(310, 10); },
            [&] {
                EXPECT_EQ(program.Gui().GetHover(), link);
                if (withWindow) {
                    delete window;
                    window = nullptr;
                } else {
                    delete link;
                }
                EXPECT_EQ(program.Gui().GetCurrentHint(), nullptr);
                EXPECT_EQ(program.Gui().GetCurrentCursor(), nullptr);
                // The frame after this one draws, and must not touch the deleted hint.
                delete hint;
            },
            [] {},  // draws
        });
        // The hint changed only twice: to the link's hint on hover and to none on deletion.
        EXPECT_EQ(hints, (std::vector<gui::Hint*>{hint, nullptr}));
        EXPECT_EQ(cursors, (std::vector<gui::Cursor*>{&hand, nullptr}));
        // The lambdas capture this pass's local vectors by reference, so they are cleared before
        // those vectors go out of scope.
        program.Gui().OnHintChange.Clear();
        program.Gui().OnCursorChange.Clear();
        // In the withWindow pass window is null and this does nothing; otherwise it deletes the
        // empty window left behind.
        delete window;
    }
}

TEST_F(GuiCore, TabAndShiftTabWrapInsideTheWindow) {
    auto* window = new ProbeContainer(nullptr, RECTF(0, 0, 400, 400), false, "window", journal);
    auto* first = new ProbeControl(window, RECTF(0, 0, 50, 20), true, "first", journal);
    auto* panel = new ProbeContainer(window, RECTF(0, 30, 200, 100), false, "panel", journal);
    auto* inner = new ProbeControl(panel, RECTF(0, 0, 50, 20), true, "inner", journal);
    auto* disabled = new ProbeControl(panel, RECTF(0, 30, 50, 50), true, "disabled", journal);
    disabled->SetEnabled(false);
    auto* last = new ProbeControl(window, RECTF(0, 200, 50, 220), true, "last", journal);
    auto* other = new ProbeContainer(nullptr, RECTF(500, 0, 600, 100), false, "other", journal);
    new ProbeControl(other, RECTF(0, 0, 10, 10), true, "elsewhere", journal);
    // A key injected in one frame reaches the focused control at the end of the next one.
    std::vector<gui::Control*> seen;
    // Each note falls two frames after a tab, once the key has reached the focused control.
    auto note = [&] { seen.push_back(program.Gui().GetFocus()); };
    auto tab = [&] { program.Key(platform::VK_TAB); };
    program.RunGui({
        [&] { first->Focus(), tab(); },
        [] {},
        [&] { note(), tab(); },
        [] {},
        [&] { note(), tab(); },
        [] {},
        [&] { note(), program.Window().InjectKeyDown(platform::VK_SHIFT); },
        [] {},
        [&] { tab(); },
        [] {},
        [&] { note(), tab(); },
        [] {},
        [&] { note(); },
    });
    // Traced: Tab goes from first to inner, past disabled to last, then wraps to first, not to
    // elsewhere in the other window; with Shift held it wraps back to last and then, skipping
    // disabled, reaches inner.
    EXPECT_EQ(seen, (std::vector<gui::Control*>{inner, last, first, last, inner}));
    delete window;
    delete other;
}

TEST_F(GuiCore, DisabledChildIsHitButGetsNoInput) {
    auto* window = new ProbeContainer(nullptr, RECTF(0, 0, 400, 400), false, "window", journal);
    auto* off = new ProbeControl(window, RECTF(5, 5, 50, 50), true, "off", journal);
    auto* hidden = new ProbeControl(window, RECTF(100, 0, 150, 50), true, "hidden", journal);
    off->SetEnabled(false);
    hidden->SetVisible(false);
    program.RunGui({
        [&] { program.Click(10, 10), program.Window().InjectWheel(1, 10, 10); },
        [&] {
            // The disabled control is still the hovered one, though the click and the wheel on it
            // leave no trace below.
            EXPECT_EQ(program.Gui().GetHover(), off);
            // (120, 10) is inside the hidden child's rect, so what is hovered next shows whether
            // hidden controls are hit.
            program.Click(120, 10);
        },
        [&] { EXPECT_EQ(program.Gui().GetHover(), window) << "a hidden child is not hit"; },
    });
    // The window's button events come from the second click only, so the click on the disabled
    // child was not passed up to the window either.
    EXPECT_EQ(Only(journal, {"off OnMouse", "off OnFocus", "window OnMouseButton"}),
              (Journal{"window OnMouseButton 120,10 0 0", "window OnMouseButton 120,10 0 1"}));
    delete window;
}

TEST_F(GuiCore, KeysBubbleUpAndUnhandledOnesReachTheDelegates) {
    auto* window = new ProbeContainer(nullptr, RECTF(0, 0, 400, 400), false, "window", journal);
    auto* field = new ProbeControl(window, RECTF(0, 0, 50, 50), true, "field", journal);
    // With handleKeys set the window handles the key-downs bubbling to it, which is why the Z
    // press never reaches the unhandled-key delegate.
    window->handleKeys = true;
    std::vector<std::string> unhandled;
    program.Gui().OnUnhandledKeyDown.Bind(
        [&](std::uint32_t k) { unhandled.push_back("down " + std::to_string(k)); });
    program.Gui().OnUnhandledChar.Bind(
        [&](char c) { unhandled.push_back(std::string("char ") + c); });
    program.RunGui({
        [&] {
            // Journal and delegate print key codes as numbers: X is 88 and Z is 90.
            program.Key('X');  // nothing focused: straight to the delegate
            program.Window().InjectText("y");
        },
        [&] {
            field->Focus();
            program.Key('Z');
            program.Window().InjectText("q");
        },
        [] {},
    });
    EXPECT_EQ(Only(journal, {"field OnKey", "field OnChar", "window OnKey", "window OnChar"}),
              (Journal{"field OnKeyDown 90", "window OnKeyDown 90", "field OnChar q",
                       "window OnChar q"}));
    // Only X, pressed with nothing focused, reaches the key delegate, while both characters do, q
    // even after field and window journalled it.
    EXPECT_EQ(unhandled, (std::vector<std::string>{"down 88", "char y", "char q"}))
        << "characters reach the delegate even when handled";
    delete window;
}

TEST_F(GuiCore, PopupHintsWaitThenFollowQuickly) {
    auto* window = new ProbeContainer(nullptr, RECTF(0, 0, 400, 400), false, "window", journal);
    auto* a = new ProbeControl(window, RECTF(5, 5, 50, 50), false, "a", journal);
    auto* b = new ProbeControl(window, RECTF(60, 5, 110, 50), false, "b", journal);
    // The hints live on the stack and outlive the window, which is deleted at the end of the test.
    CountingHint hintA, hintB;
    a->SetHint(&hintA);
    b->SetHint(&hintB);
    // Input is handled between frames at the time of the frame before.
    program.RunGui({
        [&] { program.now = 10.0f; },
        [&] { program.Move(10, 10), program.now = 10.6f; },  // hovered at 10.0
        [&] { program.now = 10.75f; },                       // drawn? 0.6 s: not yet
        [&] {
            // At the frame time of 10.6, 0.6 s after the hover began, a's hint has not been drawn
            // yet.
            EXPECT_TRUE(hintA.drawnAt.empty());
            program.now = 10.8f;
            // Moving onto b right after a's hint was shown lets b's hint appear without the full
            // wait.
            program.Move(70, 20);  // drawn at 10.75; the next hint within 0.1 s
        },
        [&] {
            // a's hint was drawn in exactly one frame, the one at 10.75, before the mouse moved to
            // b.
            EXPECT_EQ(hintA.drawnAt.size(), 1u);
            program.Move(80, 30);
        },
        [&] {
            // b's hint took over at once, within the quick follow-up window, not after the first
            // delay.
            EXPECT_EQ(program.Gui().GetCurrentHint(), &hintB);
            // The time jump shows that leaving both controls drops the hint without waiting.
            program.now = 20.0f;
            program.Move(200, 200);  // off both: the hint goes at once
        },
        [&] { EXPECT_EQ(program.Gui().GetCurrentHint(), nullptr); },
    });
    ASSERT_GE(hintB.drawnAt.size(), 2u);
    // The hint is placed at 70,20 where the mouse entered b, not at 80,30 where it moved next.
    EXPECT_EQ(hintB.drawnAt[0], math::VEC2(70, 20)) << "drawn at once where the mouse was";
    EXPECT_EQ(hintB.drawnAt[1], math::VEC2(70, 20)) << "and stays there";
    delete window;
}

TEST_F(GuiCore, CursorFollowsTheHoveredControl) {
    gui::DragData arrow, hand;
    auto* window = new ProbeContainer(nullptr, RECTF(0, 0, 400, 400), false, "window", journal);
    auto* link = new ProbeControl(window, RECTF(0, 0, 50, 50), false, "link", journal);
    window->SetCursor(&arrow);
    link->SetCursor(&hand);
    std::vector<gui::Cursor*> changes;
    program.Gui().OnCursorChange.Bind([&](gui::Cursor* c) { changes.push_back(c); });
    // The mouse goes to the window only, then onto the link, then outside every control.
    program.RunGui({[&] { program.Move(100, 100); }, [&] { program.Move(10, 10); },
                    [&] { program.Move(500, 500); }, [] {}});
    // Each change is reported once, and leaving every control sets no cursor.
    EXPECT_EQ(changes, (std::vector<gui::Cursor*>{&arrow, &hand, nullptr}));
    delete window;
}

}  // namespace

// A control hidden under a mouse that does not move gives up the hover at once: its hint and
// cursor go, and a press where it was reaches what lies below, not the hidden control.
TEST_F(GuiCore, HidingTheHoveredControlHandsTheHoverToWhatLiesBelow) {
    gui::DragData arrow, hand;
    // A plain hint, never drawn here; only whether it is current is checked.
    gui::Hint hint;
    auto* window = new ProbeContainer(nullptr, RECTF(0, 0, 400, 400), false, "window", journal);
    auto* button = new ProbeControl(window, RECTF(0, 0, 50, 50), true, "button", journal);
    window->SetCursor(&arrow);
    button->SetCursor(&hand);
    button->SetHint(&hint);
    program.RunGui({
        [&] { program.Move(10, 10); },
        [&] {
            ASSERT_EQ(program.Gui().GetHover(), button);
            // Hiding the button under a still mouse hands the hover straight to the window without
            // a move event.
            button->SetVisible(false);
            EXPECT_EQ(program.Gui().GetHover(), window);
            EXPECT_EQ(program.Gui().GetCurrentHint(), nullptr);
            EXPECT_EQ(program.Gui().GetCurrentCursor(), &arrow);
            // The mouse stays where it is: a press and a release without a move.
            program.Window().InjectMouseButton(platform::null::MouseButton::kLeft,
                                               platform::null::ButtonAction::kDown, 10, 10);
            program.Window().InjectMouseButton(platform::null::MouseButton::kLeft,
                                               platform::null::ButtonAction::kUp, 10, 10);
        },
        [] {},
    });
    // The hidden button receives neither the press nor the release.
    EXPECT_EQ(Only(journal, {"button OnMouseButton"}), Journal{});
    // Both go to the window beneath, at 10,10 as the window starts at the origin.
    EXPECT_EQ(Only(journal, {"window OnMouseButton"}),
              (Journal{"window OnMouseButton 10,10 0 0", "window OnMouseButton 10,10 0 1"}));
    delete window;
}
