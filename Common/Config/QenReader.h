// The QEN2 document reader: the lexical layer every document of the system is read through.
// It imposes no structure; consumers drive it with their own grammar and raise positioned
// errors through Expect and RaiseError. Lexical errors are qen::Error of types 0..2.
//
//   comment   {/ ... /}            invisible everywhere, also inside words and quoted text
//   escape    {\41}  {\}}          a byte in hexadecimal, or any one character
//   element   word  or  "quoted"   an empty element stands before a ',' or ';'
//   marks     =  {  }              a '{' directly followed by '\' starts an escape instead
//   separator ,  ;                 belongs to the element before it when only blanks are between
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Common/Error.h"

namespace qen {

class Reader {
public:
    // Expect() bits, checked in this order.
    enum ExpectFlags : std::uint32_t {
        kEnd = 0x01,
        kNewline = 0x02,
        kNoNewline = 0x04,
        kNoSeparator = 0x08,
        kComma = 0x10,
        kSemicolon = 0x20,
    };

    // What a consumer saves to put back something it read.
    struct State {
        std::size_t position = 0;
        std::size_t tokenEnd = 0;
        bool newlineSeen = false;
        int separator = 0;
    };

    // The document must outlive the reader. Skips leading blanks, line ends and comments.
    explicit Reader(std::string_view document);

    bool IsEnd() const { return position_ == document_.size(); }

    bool TryReadElement(std::string& out);
    void ReadElement(std::string& out);
    // As above without a copy: `out` shows the element where it stands in the document, or, when
    // it is quoted with escapes or comments inside or is a word holding them, its decoded text in
    // `buffer`. Either stays valid while the document and `buffer` do and are not changed.
    bool TryReadElement(std::string_view& out, std::string& buffer);
    void ReadElement(std::string_view& out, std::string& buffer);
    bool TryReadAttribute(std::string& name, std::string& value);
    bool TryEquals() { return TryMark('='); }
    void ReadEquals();
    // True when a section start ('{' not opening an escape) stands next.
    bool AtSectionStart() const {
        if (position_ < document_.size() && document_[position_] != '{') return false;
        return IsSectionStart(Peek(position_));
    }
    void ReadSectionStart();
    bool TrySectionEnd() { return TryMark('}'); }
    void ReadSectionEnd();
    // The raw text from just after the last element or mark to the first unescaped '{' or '}',
    // blanks and line ends kept, escapes decoded, comments removed.
    void ReadText(std::string& out);
    void Expect(std::uint32_t flags) {
        bool met = !((flags & kEnd) && !IsEnd()) && !((flags & kNewline) && !newlineSeen_) &&
                   !((flags & kNoNewline) && newlineSeen_) &&
                   !((flags & kNoSeparator) && separator_ != 0) &&
                   !((flags & kComma) && separator_ != 1) &&
                   !((flags & kSemicolon) && separator_ != 2);
        if (!met) RaiseExpected(flags);
    }
    [[noreturn]] void RaiseError(const std::string& message) const;

    bool NewlineSeen() const { return newlineSeen_; }
    int Separator() const { return separator_; }  // 0 none, 1 ',', 2 ';'
    std::size_t Position() const { return position_; }
    State GetState() const { return {position_, tokenEnd_, newlineSeen_, separator_}; }
    void SetState(const State& state);

private:
    static constexpr int kEndOfDocument = -1;
    struct Char {
        int ch;          // the byte (0..255), or kEndOfDocument
        std::size_t at;  // its offset; the document's length at the end
    };

    // The character at `at`, with comments standing there skipped. Only a '{' can open a
    // comment, so every other byte is answered at once and the rest goes to PeekAtBrace.
    Char Peek(std::size_t at) const {
        if (at < document_.size() && document_[at] != '{')
            return {static_cast<unsigned char>(document_[at]), at};
        return PeekAtBrace(at);
    }
    Char PeekAtBrace(std::size_t at) const;
    bool OpensComment(std::size_t at) const {
        return at + 1 < document_.size() && document_[at] == '{' && document_[at + 1] == '/';
    }
    bool IsEscapeStart(const Char& c) const { return c.ch == '{' && Peek(c.at + 1).ch == '\\'; }
    bool IsSectionStart(const Char& c) const { return c.ch == '{' && Peek(c.at + 1).ch != '\\'; }
    // Takes `mark` ('=' or '}') when it stands next. Marks are read between every two elements,
    // so the usual case, no comment before the mark, is answered here.
    bool TryMark(char mark) {
        if (position_ < document_.size() && document_[position_] != '{') {
            if (document_[position_] != mark) return false;
            ++position_;
            Finish();
            return true;
        }
        return TryMarkAtBrace(mark);
    }
    bool TryMarkAtBrace(char mark);
    // Decodes the escape whose '{' is at `at`; returns the offset after its '}'.
    std::size_t ReadEscape(std::size_t at, char& out) const;
    bool TryReadQuoted(std::string_view& out, std::string& buffer);
    bool TryReadWord(std::string_view& out, std::string& buffer);
    // Raises the first expectation of `flags` that is not met.
    void RaiseExpected(std::uint32_t flags) const;
    // Sets tokenEnd, takes a separator that belongs to the token and passes the blanks, line
    // ends and comments after it.
    void Finish();
    void FinishAtBrace();
    void SkipBlanks();
    [[noreturn]] void Raise(int type, std::size_t index, const std::string& message = {}) const;

    std::string_view document_;
    std::size_t position_ = 0;
    std::size_t tokenEnd_ = 0;
    bool newlineSeen_ = false;
    int separator_ = 0;
};

}  // namespace qen
