// The model QEN2 reader (see QenModel.h).
#include "QenModel.h"

namespace qen::model {

namespace {

// Only space and tab are blanks. Line ends are tested apart so that Finish can scan past blanks
// alone.
bool IsBlank(int c) {
    return c == ' ' || c == '\t';
}
bool IsLineEnd(int c) {
    return c == '\r' || c == '\n';
}

// The value of one hex digit, or -1: 'D' gives 13, '7' gives 7.
int HexValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// position_ starts on the first token. tokenEnd_ stays 0, so a ReadText before any token reads
// from the document's start.
Reader::Reader(std::string_view document) : document_(document) {
    SkipBlanks(true);
}

// Type 0 is raised for an end inside a comment or quoted element, and type 1 for a bad escape.
// Type 2 is for a quote joined to other element bytes, and type 3 comes through RaiseError.
void Reader::Raise(int type, std::size_t index, const std::string& message) const {
    throw Error(type, message, document_, static_cast<std::uint32_t>(index));
}

void Reader::RaiseError(const std::string& message) const {
    Raise(3, position_, message);
}

// "{/" opens a comment that the next "/}" closes, with no nesting. Back-to-back comments are all
// passed, so "{/a/}{/b/}x" peeked at 0 gives 'x' at 10.
Reader::Char Reader::Peek(std::size_t at) const {
    while (at + 1 < document_.size() && document_[at] == '{' && document_[at + 1] == '/') {
        std::size_t close = document_.find("/}", at + 2);
        if (close == std::string_view::npos) Raise(0, document_.size());
        at = close + 2;
    }
    if (at >= document_.size()) return {kEndOfDocument, document_.size()};
    return {static_cast<unsigned char>(document_[at]), at};
}

bool Reader::IsEscapeStart(const Char& c) const {
    return c.ch == '{' && Peek(c.at + 1).ch == '\\';
}

bool Reader::IsSectionStart(const Char& c) const {
    return c.ch == '{' && Peek(c.at + 1).ch != '\\';
}

// Two hex digits give one byte, "{\7D}" being 7*16+13 = 125. Otherwise the first character stands
// as it is, so "{\}}" gives '}'. In "{\4x}" the '4' is taken and 'x' stands where '}' must be,
// which raises type 1 at the 'x'.
std::size_t Reader::ReadEscape(std::size_t at, char& out) const {
    Char backslash = Peek(at + 1);
    Char first = Peek(backslash.at + 1);
    if (first.ch == kEndOfDocument) Raise(1, first.at);
    Char second = Peek(first.at + 1);
    Char close = second;
    if (HexValue(first.ch) >= 0 && HexValue(second.ch) >= 0) {
        out = static_cast<char>(HexValue(first.ch) * 16 + HexValue(second.ch));
        close = Peek(second.at + 1);
    } else {
        out = static_cast<char>(first.ch);
    }
    if (close.ch != '}') Raise(1, close.at);
    return close.at + 1;
}

// This loop sets newlineSeen_ but never clears it; Finish clears it before calling.
void Reader::SkipBlanks(bool lineEnds) {
    for (;;) {
        Char c = Peek(position_);
        // Comments before the end of the document are passed too, so a document that ends
        // in a comment is still read to its end.
        if (c.ch == kEndOfDocument) {
            position_ = c.at;
            return;
        }
        if (IsBlank(c.ch)) {
            position_ = c.at + 1;
        } else if (lineEnds && IsLineEnd(c.ch)) {
            newlineSeen_ = true;
            position_ = c.at + 1;
        } else {
            return;
        }
    }
}

// Runs after each token. Blanks, but not line ends, are scanned for one ',' or ';', which is
// consumed and kept as 1 or 2. A separator after a line end stays for TryReadElement, which reads
// it as an empty element. For "a ,\n b" after "a": tokenEnd_ 1, separator 1, newlineSeen_ true,
// position_ 5.
void Reader::Finish() {
    tokenEnd_ = position_;
    std::size_t afterBlanks = position_;
    Char c = Peek(afterBlanks);
    while (IsBlank(c.ch))
        c = Peek(c.at + 1);
    if (c.ch == ',' || c.ch == ';') {
        separator_ = c.ch == ',' ? 1 : 2;
        position_ = c.at + 1;
    } else {
        separator_ = 0;
        position_ = tokenEnd_;
    }
    newlineSeen_ = false;
    SkipBlanks(true);
}

// Inside quotes every byte but '"' is kept, line ends and braces too. The closing quote must meet
// a delimiter, or type 2 is raised at the byte after it.
bool Reader::TryReadQuoted(std::string& out) {
    Char c = Peek(position_);
    if (c.ch != '"') return false;
    std::string text;
    std::size_t at = c.at + 1;
    for (;;) {
        c = Peek(at);
        if (c.ch == kEndOfDocument) Raise(0, document_.size());
        if (c.ch == '"') break;
        if (IsEscapeStart(c)) {
            char decoded;
            at = ReadEscape(c.at, decoded);
            text += decoded;
        } else {
            text += static_cast<char>(c.ch);
            at = c.at + 1;
        }
    }
    std::size_t afterQuote = c.at + 1;
    Char next = Peek(afterQuote);
    bool separated = next.ch == kEndOfDocument || IsBlank(next.ch) || IsLineEnd(next.ch) ||
                     next.ch == ',' || next.ch == ';' || next.ch == '=' || next.ch == '}' ||
                     IsSectionStart(next);
    if (!separated) Raise(2, afterQuote);
    out = std::move(text);
    position_ = afterQuote;
    return true;
}

// Each byte appended moves `at`, so an empty text means nothing was consumed.
bool Reader::TryReadWord(std::string& out) {
    std::string text;
    std::size_t at = position_;
    for (;;) {
        Char c = Peek(at);
        if (c.ch == kEndOfDocument || IsBlank(c.ch) || IsLineEnd(c.ch) || c.ch == ',' ||
            c.ch == ';' || c.ch == '=' || c.ch == '}' || IsSectionStart(c))
            break;
        if (c.ch == '"') Raise(2, c.at);  // inside or directly after a word
        if (IsEscapeStart(c)) {
            char decoded;
            at = ReadEscape(c.at, decoded);
            text += decoded;
        } else {
            text += static_cast<char>(c.ch);
            at = c.at + 1;
        }
    }
    if (text.empty() && at == position_) return false;
    out = std::move(text);
    position_ = at;
    return true;
}

// A lone ',' or ';' reads as an empty element, and Finish takes it as the separator. So "d,,"
// gives "d" and then "".
bool Reader::TryReadElement(std::string& out) {
    if (TryReadQuoted(out) || TryReadWord(out)) {
        Finish();
        return true;
    }
    Char c = Peek(position_);
    while (IsBlank(c.ch))
        c = Peek(c.at + 1);
    if (c.ch != ',' && c.ch != ';') return false;
    out.clear();
    Finish();
    return true;
}

void Reader::ReadElement(std::string& out) {
    if (!TryReadElement(out)) RaiseError("Oczekiwany element.");
}

// Name, '=' and value must share a line with no separator between them. Any failing test restores
// the saved state, though errors raised inside still propagate. The value's own separator is left
// to the caller.
bool Reader::TryReadAttribute(std::string& name, std::string& value) {
    State saved = GetState();
    bool ok = TryReadElement(name) && !newlineSeen_ && separator_ == 0 && TryEquals() &&
              !newlineSeen_ && separator_ == 0 && TryReadElement(value);
    if (!ok) SetState(saved);
    return ok;
}

bool Reader::TryEquals() {
    Char c = Peek(position_);
    if (c.ch != '=') return false;
    position_ = c.at + 1;
    Finish();
    return true;
}

void Reader::ReadEquals() {
    if (!TryEquals()) RaiseError("Oczekiwany separator atrybutow '='.");
}

void Reader::ReadSectionStart() {
    Char c = Peek(position_);
    if (!IsSectionStart(c)) RaiseError("Oczekiwane rozpoczecie sekcji '{'.");
    position_ = c.at + 1;
    Finish();
}

bool Reader::TrySectionEnd() {
    Char c = Peek(position_);
    if (c.ch != '}') return false;
    position_ = c.at + 1;
    Finish();
    return true;
}

void Reader::ReadSectionEnd() {
    if (!TrySectionEnd()) RaiseError("Oczekiwane zakonczenie sekcji '}'.");
}

// Starts at tokenEnd_, so blanks, line ends and any separator Finish passed after the last token
// belong to the text. After the second '{' of "{{ two\n lines }}" the text is " two\n lines ". The
// stopping brace is not consumed.
void Reader::ReadText(std::string& out) {
    std::string text;
    std::size_t at = tokenEnd_;
    for (;;) {
        Char c = Peek(at);
        if (c.ch == kEndOfDocument || c.ch == '}' || IsSectionStart(c)) {
            at = c.at;
            break;
        }
        if (IsEscapeStart(c)) {
            char decoded;
            at = ReadEscape(c.at, decoded);
            text += decoded;
        } else {
            text += static_cast<char>(c.ch);
            at = c.at + 1;
        }
    }
    out = std::move(text);
    position_ = at;
    Finish();
}

// The first failing flag raises, so kNewline together with kNoNewline always raises.
void Reader::Expect(std::uint32_t flags) {
    if ((flags & kEnd) && !IsEnd()) RaiseError("Oczekiwany koniec dokumentu.");
    if ((flags & kNewline) && !newlineSeen_) RaiseError("Oczekiwany koniec wiersza.");
    if ((flags & kNoNewline) && newlineSeen_) RaiseError("Oczekiwany brak konca wiersza.");
    if ((flags & kNoSeparator) && separator_ != 0) RaiseError("Oczekiwany brak separatora.");
    if ((flags & kComma) && separator_ != 1) RaiseError("Oczekiwany separator przecinek ','.");
    if ((flags & kSemicolon) && separator_ != 2) RaiseError("Oczekiwany separator srednik ';'.");
}

void Reader::SetState(const State& state) {
    position_ = state.position;
    tokenEnd_ = state.tokenEnd;
    newlineSeen_ = state.newlineSeen;
    separator_ = state.separator;
}

}  // namespace qen::model
