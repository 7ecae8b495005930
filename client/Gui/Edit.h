// The single-line text input: caret and selection, word-wise movement, the clipboard, a
// 64-step undo history, horizontal scrolling that keeps the caret in view, a password mode, a
// length limit and a cue text shown while it is empty. Text is cp1250 bytes; positions are byte
// indices between characters (0 ... length).
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "client/Gui/Control.h"
#include "client/Gui/Delegate.h"

namespace gui {

class Edit : public Control {
public:
    static constexpr unsigned kUnlimited = 0xFFFFFFFF;
    static constexpr std::size_t kUndoDepth = 64;

    Edit(CompositeControl* parent, bool password);

    // Replaces the text and starts the history afresh; fires OnChange.
    void SetText(const std::string& text);
    const std::string& GetText() const { return Text; }

    // The editing commands, also bound to their keys.
    void SelectAll();
    void Copy();
    void Cut();
    void Paste();
    void Undo();
    void Redo();

    unsigned GetCaret() const { return Caret; }
    unsigned GetSelStart() const { return SelStart; }
    unsigned GetSelEnd() const { return SelEnd; }
    bool HasSelection() const { return SelStart < SelEnd; }
    float GetScrollX() const { return ScrollX; }
    // A press in the box is selecting with the mouse until its release.
    bool IsMouseSelecting() const { return MouseSelecting; }

    // Written by the owner; they take effect at the next update or frame.
    unsigned MaxLength = kUnlimited;
    std::string CueText;
    bool SelectAllOnFocus = true;

    Delegate<void(Edit*)> OnChange;
    Delegate<void(Edit*)> OnEnter;

protected:
    // Asked for every typed and pasted character.
    virtual bool IsCharAllowed(char /*character*/) { return true; }

    void OnDraw(const math::VEC2& origin) override;
    void OnFocusEnter() override;
    void OnRectChange() override;
    void OnMouseMove(const math::VEC2& p) override;
    void OnMouseButton(const math::VEC2& p, int button, int action) override;
    void OnCaptureLost() override { MouseSelecting = false; }
    bool OnKeyDown(std::uint32_t key) override;
    bool OnChar(char character) override;

private:
    enum Kind { kOther = 0, kTyping = 1, kDeleting = 2, kUndo = 3, kRedo = 4 };
    struct UndoEntry {
        std::string Text;
        unsigned Caret = 0, SelStart = 0, SelEnd = 0;
        int Kind = kOther;
    };

    // Recomputes widths and scrolling, restarts the caret blink, fires OnChange and keeps the
    // history; called after every operation.
    // The widths of the selection and the caret and the scroll that keeps the caret in view; of
    // the whole text too when it changed or the font did (another one, or one made again).
    void Measure(bool textChanged);
    // Measure when the font changed since the last one.
    void FollowFont();
    static std::uint64_t FontVersion();
    void Update(bool changed, int kind);
    float Width(unsigned begin, unsigned end) const;
    // The index nearest a local x coordinate.
    unsigned IndexAt(float x) const;
    unsigned WordLeft(unsigned p) const;
    unsigned WordRight(unsigned p) const;
    // The selection from Anchor to i, the caret at i.
    void SelectTo(unsigned i);
    void ClearSelection() { SelStart = SelEnd = 0; }
    // Stores an empty selection as 0, 0.
    void NormalizeSelection();
    void EraseSelection();
    void MoveLeftOrRight(bool right);
    void MoveHomeOrEnd(bool end);
    void DeleteForward();
    void Restore(const UndoEntry& entry);
    UndoEntry Current(int kind) const { return {Text, Caret, SelStart, SelEnd, kind}; }

    std::string Text;
    unsigned Caret = 0;
    unsigned SelStart = 0, SelEnd = 0;
    bool MouseSelecting = false;
    unsigned Anchor = 0;
    float ScrollX = 0;
    float CaretBlinkStart = 0;
    bool Password;
    float TextWidth = 0;
    float SelStartX = 0, SelEndX = 0, CaretX = 0, CaretRightX = 2;
    std::uint64_t measuredFont_ = 0;  // the font's metrics version the widths above are of
    std::deque<UndoEntry> UndoStack;
    std::deque<UndoEntry> RedoStack;
};

}  // namespace gui
