// The QEN2 reader as first written: one byte at a time, every byte through Peek. Kept as the
// model the fast reader is checked against (same results, states and errors on any input).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Common/Error.h"

namespace qen::model {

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
    bool TryReadAttribute(std::string& name, std::string& value);
    bool TryEquals();
    void ReadEquals();
    // True when a section start ('{' not opening an escape) stands next.
    bool AtSectionStart() const { return IsSectionStart(Peek(position_)); }
    void ReadSectionStart();
    bool TrySectionEnd();
    void ReadSectionEnd();
    // The raw text from just after the last element or mark to the first unescaped '{' or '}',
    // blanks and line ends kept, escapes decoded, comments removed.
    void ReadText(std::string& out);
    void Expect(std::uint32_t flags);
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

    // The character at `at`, with comments standing there skipped.
    Char Peek(std::size_t at) const;
    bool IsEscapeStart(const Char& c) const;
    bool IsSectionStart(const Char& c) const;
    // Decodes the escape whose '{' is at `at`; returns the offset after its '}'.
    std::size_t ReadEscape(std::size_t at, char& out) const;
    bool TryReadQuoted(std::string& out);
    bool TryReadWord(std::string& out);
    void Finish();
    void SkipBlanks(bool lineEnds);
    [[noreturn]] void Raise(int type, std::size_t index, const std::string& message = {}) const;

    std::string_view document_;
    std::size_t position_ = 0;
    std::size_t tokenEnd_ = 0;
    bool newlineSeen_ = false;
    int separator_ = 0;
};

}  // namespace qen::model
