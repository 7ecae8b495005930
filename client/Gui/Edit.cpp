// Edit boxes: editing, history, scrolling, mouse selection, the clipboard and drawing.
#include "client/Gui/Edit.h"

#include <algorithm>
#include <cmath>

#include "Common/Cp1250.h"
#include "client/Framework/Framework.h"
#include "client/Gfx2D/Canvas.h"
#include "client/Gui/GuiResources.h"
#include "client/Gui/Manager.h"
#include "client/Gui/Style.h"
#include "client/Res_d3d/Font.h"
#include "platform/WindowSystem.h"

namespace gui {

namespace {

constexpr float kPasswordCharWidth = 8;
// Measure's visible width of Rect.Width() - 4 and OnDraw's clip both take this inset off each side
// of the frame.
constexpr float kTextInset = 2;  // the text starts this far inside the frame

// Modifier keys as they were when the input being handled came.
bool Held(std::uint32_t key) {
    return Manager::Get().IsKeyDown(key);
}

bool IsWhitespace(char c) {
    // WordLeft and WordRight skip runs of these characters between words.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\r';
}

// OnChar returns false for these, after handling '\b' itself, so such keys stay unhandled by the
// box.
bool IsControlCharacter(char c) {
    auto code = static_cast<unsigned char>(c);
    // 127 is what Ctrl+Backspace types; it is no more text than the codes below 32.
    return code < 32 || code == 127;
}

// The clipboard's first line; false when there is no text to paste.
bool ReadClipboardLine(std::string& line) {
    platform::IWindowSystem* system = frame::GetWindowSystem();
    if (!system) return false;
    line = system->GetClipboardText();
    if (line.empty()) return false;
    // Only the text before the first CR or LF is kept, since the box holds one line: "ab\r\ncd"
    // pastes as "ab".
    std::size_t lineEnd = line.find_first_of("\r\n");
    if (lineEnd != std::string::npos) line.erase(lineEnd);
    return true;
}

bool WriteClipboard(const std::string& text) {
    platform::IWindowSystem* system = frame::GetWindowSystem();
    // Cut relies on a false result here to leave the selection and the text as they were.
    return system && system->SetClipboardText(text);
}

}  // namespace

Edit::Edit(CompositeControl* parent, bool password)
    : Control(parent, math::RECTF(), true), Password(password) {
    SetCursor(StandardCursors[IBeam]);
    // The history starts with the empty state, so Undo, which needs at least two entries, can
    // return to it.
    UndoStack.push_back(Current(kOther));
}

void Edit::SetText(const std::string& text) {
    Text = text;
    auto length = static_cast<unsigned>(Text.size());
    Caret = std::min(Caret, length);
    SelStart = std::min(SelStart, length);
    SelEnd = std::min(SelEnd, length);
    NormalizeSelection();
    // A drag still under way would otherwise go on selecting against the old text.
    MouseSelecting = false;
    UndoStack.clear();
    RedoStack.clear();
    // The cleared history gets the new text as its only entry, so Undo cannot go back past
    // SetText.
    Update(true, kOther);
}

// ---------------------------------------------------------------------------------------------
// [Measuring]

float Edit::Width(unsigned begin, unsigned end) const {
    // An empty or reversed range measures zero.
    if (end <= begin) return 0;
    if (Password) return kPasswordCharWidth * static_cast<float>(end - begin);
    // Without a font every width is zero, so the caret, selection and scroll all stay at x = 0.
    return GuiFont ? GuiFont->GetTextWidth(begin, end, Text, style::kTextSize) : 0.0f;
}

unsigned Edit::IndexAt(float x) const {
    auto length = static_cast<unsigned>(Text.size());
    // Local x becomes a position in the text by removing the inset and adding the scroll.
    float t = x - kTextInset + ScrollX;
    if (t < 0) return 0;
    if (t > TextWidth) return length;
    unsigned index = length;
    float fraction = 0;
    if (Password) {
        // Each password character is one fixed cell: t = 21 gives cell 2.625, index 2 with
        // fraction 0.625, rounded up to 3; t = 20 gives exactly 2.5, which stays at 2.
        float cell = t / kPasswordCharWidth;
        index = static_cast<unsigned>(cell);
        fraction = cell - std::floor(cell);
    } else if (!GuiFont ||
               !GuiFont->HitTest(Text, length, style::kTextSize, 0, t, index, fraction)) {
        // With no font, or when the hit test fails, the position is the end of the text.
        return length;
    }
    // Past the middle of a character the nearer boundary is the one after it.
    if (fraction > 0.5f) ++index;
    return std::min(index, length);
}

// Skips whitespace leftwards, then a run of letters and digits or one other character: in "foo
// bar", 8 goes to 5 and 5 goes to 0.
unsigned Edit::WordLeft(unsigned p) const {
    p = std::min(p, static_cast<unsigned>(Text.size()));
    while (p > 0 && IsWhitespace(Text[p - 1]))
        --p;
    if (p == 0) return 0;
    if (base::IsCharAlphaNumeric(Text[p - 1])) {
        while (p > 0 && base::IsCharAlphaNumeric(Text[p - 1]))
            --p;
    } else {
        --p;
    }
    return p;
}

// Takes a run of letters and digits or one other character, then the whitespace after it: in "foo
// bar", 0 goes to 5. A p at or past the end comes back unchanged.
unsigned Edit::WordRight(unsigned p) const {
    auto length = static_cast<unsigned>(Text.size());
    if (p >= length) return p;
    if (base::IsCharAlphaNumeric(Text[p])) {
        while (p < length && base::IsCharAlphaNumeric(Text[p]))
            ++p;
    } else {
        ++p;
    }
    while (p < length && IsWhitespace(Text[p]))
        ++p;
    return p;
}

// ---------------------------------------------------------------------------------------------
// [Update and history]

std::uint64_t Edit::FontVersion() {
    // Zero stands for no font.
    return GuiFont ? GuiFont->GetMetricsVersion() : 0;
}

void Edit::Measure(bool textChanged) {
    // The whole text is measured again only when it or the font changed: moving the caret in a
    // long text stays cheap.
    const std::uint64_t font = FontVersion();
    if (textChanged || font != measuredFont_)
        TextWidth = Width(0, static_cast<unsigned>(Text.size()));
    measuredFont_ = font;
    // The selection's right edge is its left edge plus its own width, which is cheaper than
    // measuring from 0 again.
    SelStartX = Width(0, SelStart);
    SelEndX = SelStartX + Width(SelStart, SelEnd);
    CaretX = Width(0, Caret);
    // The caret bar is two units wide.
    CaretRightX = CaretX + 2;

    float visible = Rect.Width() - 4;
    // The order matters: first no empty space past the text's end, then never negative, and the
    // caret last so it always wins. With visible 100, TextWidth 300, CaretX 250 and ScrollX 0, the
    // last step gives 252 - 100 = 152.
    ScrollX = std::min(ScrollX, TextWidth - visible);
    ScrollX = std::max(ScrollX, 0.0f);
    ScrollX = std::min(ScrollX, CaretX);
    ScrollX = std::max(ScrollX, CaretRightX - visible);
}

void Edit::FollowFont() {
    // The mouse and drawing call this so that positions match a font made again since the last
    // update.
    if (FontVersion() != measuredFont_) Measure(false);
}

void Edit::Update(bool changed, int kind) {
    Measure(changed);

    // Restarting the blink keeps the caret visible right after any action.
    CaretBlinkStart = frame::GetTime();
    if (changed) OnChange(this);

    // Undo has already set the history itself.
    if (kind == kUndo) return;
    if (!changed) {
        if (!UndoStack.empty()) {
            UndoEntry& last = UndoStack.back();
            last.Caret = Caret;
            last.SelStart = SelStart;
            last.SelEnd = SelEnd;
            // Typing after the caret has moved is a new step, not more of the same word.
            last.Kind = kOther;
        }
    } else if (!UndoStack.empty() && UndoStack.back().Kind == kind && kind != kOther &&
               kind != kRedo) {
        UndoStack.back() = Current(kind);  // consecutive typing or deleting is one step
    } else {
        UndoStack.push_back(Current(kind));
        // Past kUndoDepth entries the oldest is dropped.
        if (UndoStack.size() > kUndoDepth) UndoStack.pop_front();
    }
    // Any edit or caret move other than Redo discards what could be redone.
    if (kind != kRedo) RedoStack.clear();
}

void Edit::Restore(const UndoEntry& entry) {
    Text = entry.Text;
    Caret = entry.Caret;
    SelStart = entry.SelStart;
    SelEnd = entry.SelEnd;
    // A drag in progress ends, since the positions it worked on are replaced.
    MouseSelecting = false;
}

void Edit::Undo() {
    // The top entry is the current state, so one earlier entry is needed to go back to.
    if (UndoStack.size() < 2) return;
    // The state being left is pushed onto the redo stack so Redo can return to it.
    RedoStack.push_back(Current(kUndo));
    UndoStack.pop_back();
    Restore(UndoStack.back());
    // The state returned to is a step of its own: typing or deleting after it must not merge
    // into it, or undoing that would skip what the user saw.
    UndoStack.back().Kind = kOther;
    Update(true, kUndo);
}

void Edit::Redo() {
    if (RedoStack.empty()) return;
    UndoEntry entry = std::move(RedoStack.back());
    RedoStack.pop_back();
    Restore(entry);
    // kRedo pushes the restored state as a new undo entry without merging and keeps the rest of
    // the redo stack.
    Update(true, kRedo);
}

// ---------------------------------------------------------------------------------------------
// [Editing]

void Edit::NormalizeSelection() {
    // Also turns a reversed selection into no selection.
    if (SelStart >= SelEnd) ClearSelection();
}

void Edit::EraseSelection() {
    // Needs a selection within the text; the caret lands where the selection began.
    Text.erase(SelStart, SelEnd - SelStart);
    Caret = SelStart;
    ClearSelection();
}

void Edit::SelectAll() {
    SelStart = 0;
    SelEnd = Caret = static_cast<unsigned>(Text.size());
    // On empty text this leaves the selection as 0, 0.
    NormalizeSelection();
    Update(false, kOther);
}

void Edit::Copy() {
    // Password text is never written to the clipboard.
    if (Password || !HasSelection()) return;
    WriteClipboard(Text.substr(SelStart, SelEnd - SelStart));
}

void Edit::Cut() {
    if (Password || !HasSelection()) return;
    if (!WriteClipboard(Text.substr(SelStart, SelEnd - SelStart))) return;
    EraseSelection();
    Update(true, kOther);
}

void Edit::Paste() {
    std::string line;
    if (!ReadClipboardLine(line)) return;
    // One disallowed character rejects the whole paste.
    if (!std::all_of(line.begin(), line.end(), [this](char c) { return IsCharAllowed(c); })) return;
    // 64-bit sums: a limit near the maximum must not wrap around.
    std::uint64_t resulting = Text.size() - (SelEnd - SelStart) + line.size();
    // With MaxLength 10, text of 8 with 2 selected and a line of 4, the result is 10 and the paste
    // goes ahead.
    if (resulting > MaxLength) return;
    // Erasing first puts the caret at the selection's start, so the line replaces the selection.
    if (HasSelection()) EraseSelection();
    Text.insert(Caret, line);
    Caret += static_cast<unsigned>(line.size());
    MouseSelecting = false;
    Update(true, kOther);
}

void Edit::DeleteForward() {
    bool changed = false;
    if (HasSelection()) {
        EraseSelection();
        changed = true;
    } else if (Caret < Text.size()) {
        Text.erase(Caret, 1);
        changed = true;
    }
    // With nothing to delete this only records the caret, like a caret move.
    Update(changed, kDeleting);
}

bool Edit::OnChar(char character) {
    if (character == '\b') {
        bool changed = false;
        if (HasSelection()) {
            EraseSelection();
            changed = true;
        } else if (Caret > 0) {
            Text.erase(--Caret, 1);
            changed = true;
        }
        // With no selection, this only sets it to 0, 0 again.
        ClearSelection();
        Update(changed, kDeleting);
        return true;
    }
    // The box consumes every other character, including those it does not insert.
    if (IsControlCharacter(character)) return false;
    if (!IsCharAllowed(character)) return true;
    if (HasSelection()) {
        // A selection is at least one character long, so replacing it with one never makes the
        // text longer.
        Text.replace(SelStart, SelEnd - SelStart, 1, character);
        Caret = SelStart + 1;
        ClearSelection();
    } else if (Text.size() < MaxLength) {
        Text.insert(Text.begin() + Caret, character);
        ++Caret;
    } else {
        // At the limit the character is consumed, and nothing is recorded.
        return true;
    }
    Update(true, kTyping);
    return true;
}

// ---------------------------------------------------------------------------------------------
// [Keys]

void Edit::MoveLeftOrRight(bool right) {
    bool shift = Held(platform::VK_SHIFT);
    bool ctrl = Held(platform::VK_CONTROL);
    auto length = static_cast<unsigned>(Text.size());
    // One step left or right: a character, or a word with Ctrl, clamped to the text's ends.
    auto step = [&](unsigned p) {
        if (right) return ctrl ? WordRight(p) : std::min(p + 1, length);
        return ctrl ? WordLeft(p) : (p > 0 ? p - 1 : 0);
    };
    if (!shift) {
        // Without Shift an arrow collapses the selection to that side; with Ctrl it then moves a
        // word from there.
        if (HasSelection()) {
            Caret = right ? SelEnd : SelStart;
            ClearSelection();
            if (ctrl) Caret = step(Caret);
        } else {
            Caret = step(Caret);
        }
    } else if (right ? Caret < length : Caret > 0) {
        unsigned target = step(Caret);
        if (!HasSelection()) {
            SelStart = std::min(Caret, target);
            SelEnd = std::max(Caret, target);
        } else if (right ? SelEnd > Caret : SelStart < Caret) {
            (right ? SelStart : SelEnd) = target;  // the end the caret sits on follows it
        } else {
            (right ? SelEnd : SelStart) = target;
        }
        Caret = target;
        // When moving across the anchor reverses the ends, they are swapped back into order.
        if (SelStart > SelEnd) std::swap(SelStart, SelEnd);
        NormalizeSelection();
    }
}

void Edit::MoveHomeOrEnd(bool end) {
    auto length = static_cast<unsigned>(Text.size());
    if (!Held(platform::VK_SHIFT)) {
        Caret = end ? length : 0;
        ClearSelection();
        return;
    }
    if (!end) {
        // Shift+Home keeps the far end: with 3..6 and the caret at 6, the selection becomes 0..3.
        unsigned oldStart = SelStart;
        if (!HasSelection())
            SelEnd = Caret;
        else if (Caret == SelEnd)
            SelEnd = oldStart;
        SelStart = Caret = 0;
    } else {
        // Shift+End keeps the far end: with 3..6 and the caret at 3, the selection becomes
        // 6..length.
        if (!HasSelection())
            SelStart = Caret;
        else if (Caret == SelStart)
            SelStart = SelEnd;
        Caret = SelEnd = length;
    }
    NormalizeSelection();
}

bool Edit::OnKeyDown(std::uint32_t key) {
    switch (key) {
        case platform::VK_LEFT:
        case platform::VK_RIGHT:
            MoveLeftOrRight(key == platform::VK_RIGHT);
            MouseSelecting = false;
            Update(false, kOther);
            return true;
        case platform::VK_HOME:
        case platform::VK_END:
            MoveHomeOrEnd(key == platform::VK_END);
            MouseSelecting = false;
            Update(false, kOther);
            return true;
        case platform::VK_DELETE:
            DeleteForward();
            return true;
        case platform::VK_RETURN:
            OnEnter(this);
            return true;
        default:
            break;
    }
    // Ctrl with Alt does not count as a shortcut, so those combinations go to the base class.
    if (Held(platform::VK_CONTROL) && !Held(platform::VK_MENU)) {
        switch (key) {
            case 'A':
                SelectAll();
                return true;
            case 'C':
                Copy();
                return true;
            case 'X':
                Cut();
                return true;
            case 'V':
                Paste();
                return true;
            case 'Z':
                // Ctrl+Shift+Z redoes, like Ctrl+Y.
                if (Held(platform::VK_SHIFT))
                    Redo();
                else
                    Undo();
                return true;
            case 'Y':
                Redo();
                return true;
            default:
                break;
        }
    }
    // Any key not handled here is passed on to the base control.
    return Control::OnKeyDown(key);
}

// ---------------------------------------------------------------------------------------------
// [Mouse and focus]

void Edit::OnMouseButton(const math::VEC2& p, int button, int action) {
    // Only button 0 selects; action 0 is a press, 1 a release and 2 selects a word.
    if (button != 0) return;
    FollowFont();  // the mouse finds characters by their widths
    if (action == 0) {
        // Presses on the top or bottom two units of the frame are ignored.
        if (p.y < 2 || p.y > Rect.Height() - 2) return;
        unsigned i = IndexAt(p.x);
        if (Held(platform::VK_SHIFT)) {
            if (HasSelection()) {
                // The caret sits on the selection's end when it is past the start.
                bool caretAtEnd = SelStart < Caret;
                // A drag that follows keeps the end the click did not move.
                Anchor = caretAtEnd ? SelStart : SelEnd;
                (caretAtEnd ? SelEnd : SelStart) = i;
                Caret = i;
                if (SelStart > SelEnd) std::swap(SelStart, SelEnd);
                NormalizeSelection();
            } else {
                Anchor = Caret;
                SelStart = std::min(Caret, i);
                SelEnd = std::max(Caret, i);
                NormalizeSelection();
            }
        } else {
            // A plain press puts both the caret and the drag's anchor at the pressed position.
            Caret = Anchor = i;
            ClearSelection();
        }
        MouseSelecting = true;
        StartDrag(boost::shared_ptr<DragData>(new DragCursor(IBeam)));
        Update(false, kOther);
    } else if (action == 1) {
        // The release finishes the selection at the point where the button came up.
        if (MouseSelecting) SelectTo(IndexAt(p.x));
        MouseSelecting = false;
        Update(false, kOther);
    } else if (action == 2) {
        unsigned i = IndexAt(p.x);
        SelStart = WordLeft(i);
        // Starting from i - 1 takes in the word just left of a boundary: in "foo bar", i = 3
        // selects 0..4, "foo" and its space.
        Caret = SelEnd = WordRight(i > 0 ? i - 1 : 0);
        NormalizeSelection();
        MouseSelecting = false;
        Update(false, kOther);
    }
}

void Edit::SelectTo(unsigned i) {
    // Keys may have shortened the text since the press that set the anchor.
    Anchor = std::min(Anchor, static_cast<unsigned>(Text.size()));
    Caret = i;
    SelStart = std::min(Anchor, i);
    SelEnd = std::max(Anchor, i);
    NormalizeSelection();
}

void Edit::OnMouseMove(const math::VEC2& p) {
    // Moves matter only between a press in the box and its release.
    if (!MouseSelecting) return;
    FollowFont();
    SelectTo(IndexAt(p.x));
    Update(false, kOther);
}

void Edit::OnFocusEnter() {
    if (!SelectAllOnFocus) return;
    MouseSelecting = false;
    SelectAll();
}

void Edit::OnRectChange() {
    // A new size changes the visible width, so the scroll is worked out again.
    Update(false, kOther);
}

// ---------------------------------------------------------------------------------------------
// [Drawing]

void Edit::OnDraw(const math::VEC2&) {
    // Widths must match the font about to draw the text.
    FollowFont();
    gfx2d::Canvas& canvas = gfx2d::GetCanvas();
    float w = Rect.Width(), h = Rect.Height();
    canvas.SetSprite(GuiSprite);
    canvas.SetFont(GuiFont);
    // The frame is grey when the control is disabled.
    canvas.SetColor(RealEnabled ? style::kWhite : style::kGrey);
    canvas.DrawRect(math::RECTF(0, 0, w, h), style::kSunken);

    canvas.PushTranslation(kTextInset, kTextInset);
    canvas.PushClip(math::RECTF(0, 0, w - 4, h - 4));
    // cy is the vertical middle of the inner area, on which text, dots and bars are centred.
    float cy = (h - 4) / 2;
    auto text = [&](float x, unsigned begin, unsigned end) {
        canvas.DrawText_(x, cy, Text, begin, end, style::kTextSize,
                         res::TEXT_SINGLE_LINE | res::TEXT_LEFT | res::TEXT_MIDDLE, style::kNoWrap);
    };
    auto bar = [&](float left, float right) {
        // Bars are 14 units tall, centred on cy, in text coordinates moved by the scroll.
        canvas.DrawRect(math::RECTF(left - ScrollX, cy - 7, right - ScrollX, cy + 7),
                        style::kSolid);
    };
    bool focused = IsFocused();
    // The selection is shown only while the box has focus.
    bool selection = focused && HasSelection();
    auto length = static_cast<unsigned>(Text.size());

    // The cue shows only while the box is empty and unfocused.
    if (Text.empty() && !focused && !CueText.empty()) {
        canvas.SetColor(style::kShortcut);
        canvas.DrawText_(-ScrollX, cy, CueText, 0, static_cast<unsigned>(CueText.size()),
                         style::kTextSize,
                         res::TEXT_SINGLE_LINE | res::TEXT_LEFT | res::TEXT_MIDDLE, style::kNoWrap);
    }
    if (Password) {
        if (selection) {
            canvas.SetColor(style::kMenuHighlight);
            bar(SelStartX, SelEndX);
        }
        canvas.SetColor(style::kWhite);
        for (unsigned i = 0; i < length; ++i) {
            float x = kPasswordCharWidth * static_cast<float>(i) - ScrollX;
            // Only dots that fall within the inner width are drawn; the loop stops past its right
            // edge.
            if (x + kPasswordCharWidth < 0) continue;
            if (x > w - 4) break;
            canvas.DrawRect(math::RECTF(x, cy - 4, x + kPasswordCharWidth, cy + 4), style::kDot);
        }
    } else if (selection) {
        canvas.SetColor(style::kWhite);
        // Text before, then the highlight, then the selected text on top of it, then the rest, so
        // the bar never covers characters.
        text(-ScrollX, 0, SelStart);
        canvas.SetColor(style::kMenuHighlight);
        bar(SelStartX, SelEndX);
        canvas.SetColor(style::kWhite);
        text(SelStartX - ScrollX, SelStart, SelEnd);
        text(SelEndX - ScrollX, SelEnd, length);
    } else {
        canvas.SetColor(style::kWhite);
        text(-ScrollX, 0, length);
    }

    float phase = frame::GetTime() - CaretBlinkStart;
    // The caret shows in the first half of each time unit after CaretBlinkStart, which Update
    // resets.
    if (focused && phase - std::floor(phase) < 0.5f) {
        canvas.SetColor(style::kWhite);
        bar(CaretX, CaretRightX);
    }
    canvas.PopClip();
    canvas.PopTranslation();
}

}  // namespace gui
