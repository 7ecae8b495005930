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

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "Common/Error.h"

namespace qen {

namespace detail {

// What each byte is to the scanning loops. Runs of plain bytes are passed with one table look-up
// per byte and copied (or shown) at once; only the byte that ends a run is looked at closely.
enum ByteClass : std::uint8_t {
    kWordStop = 0x01,    // blanks, line ends, separators, marks, quotes and braces
    kQuotedStop = 0x02,  // the closing quote, and a brace that may open an escape or comment
    kTextStop = 0x04,    // the braces
    kBlankByte = 0x08,   // space and tab
    kLineEndByte = 0x10,
};

constexpr std::array<std::uint8_t, 256> MakeByteClasses() {
    std::array<std::uint8_t, 256> classes{};
    for (unsigned char c : std::string_view(" \t\r\n,;=}{\""))
        classes[c] |= kWordStop;
    classes['"'] |= kQuotedStop;
    classes['{'] |= kQuotedStop | kTextStop;
    classes['}'] |= kTextStop;
    classes[' '] |= kBlankByte;
    classes['\t'] |= kBlankByte;
    classes['\r'] |= kLineEndByte;
    classes['\n'] |= kLineEndByte;
    return classes;
}

inline constexpr std::array<std::uint8_t, 256> kByteClasses = MakeByteClasses();

}  // namespace detail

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
    // a brace (an escape, a comment) stands inside it, its decoded text in `buffer`. Either stays
    // valid while the document and `buffer` do and are not changed; `buffer` may be changed
    // also when no element is read.
    bool TryReadElement(std::string_view& out, std::string& buffer) {
        // Most elements are one plain run ended by a blank, a line end, a separator or a mark:
        // those are read here, the rest out of line.
        const std::size_t size = document_.size();
        std::size_t end = position_;
        while (end < size && !(detail::kByteClasses[static_cast<unsigned char>(document_[end])] &
                               detail::kWordStop))
            ++end;
        if (end == position_ || (end < size && (document_[end] == '{' || document_[end] == '"')))
            return TryReadOtherElement(out, buffer);
        out = document_.substr(position_, end - position_);
        position_ = end;
        Finish();
        return true;
    }
    void ReadElement(std::string_view& out, std::string& buffer) {
        if (!TryReadElement(out, buffer)) RaiseNoElement();
    }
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
    bool TryReadOtherElement(std::string_view& out, std::string& buffer);
    [[noreturn]] void RaiseNoElement() const;
    // Decodes the escape whose '{' is at `at`; returns the offset after its '}'.
    std::size_t ReadEscape(std::size_t at, char& out) const;
    // Whether `c` ends an element: the end, a blank or line end, a separator, a mark, a section.
    bool EndsElement(const Char& c) const;
    // Appends `c` (an escape decoded) and the plain run after it up to one of `stops`; returns
    // the offset after them.
    std::size_t AppendDecoded(const Char& c, std::string& buffer, std::uint8_t stops) const;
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
