// The QEN2 document reader.
#include "Common/Config/QenReader.h"

#include <array>

namespace qen {

namespace {

bool IsBlank(int c) {
    return c == ' ' || c == '\t';
}
bool IsLineEnd(int c) {
    return c == '\r' || c == '\n';
}

// Gives the digit's value in either letter case, or -1 otherwise; ReadEscape uses the -1 to choose
// between a two-digit byte and a single literal byte.
int HexValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

using namespace detail;

std::uint8_t ClassOf(char c) {
    // The cast to unsigned char keeps bytes above 127 indexing the table's upper half instead of
    // going negative.
    return kByteClasses[static_cast<unsigned char>(c)];
}

// The end of the run from `at` of bytes of none of the classes `stops`.
std::size_t RunEnd(const char* data, std::size_t at, std::size_t size, std::uint8_t stops) {
    // Returns `at` unchanged when it already stands at or past `size`, or on a stop byte.
    while (at < size && !(ClassOf(data[at]) & stops))
        ++at;
    return at;
}

// The end of the run from `at` of blanks and line ends; `lineEnd` is set when one was among them.
std::size_t SpacesEnd(const char* data, std::size_t at, std::size_t size, bool& lineEnd) {
    // Every skipped byte's class bits are collected, so one test afterwards tells whether a line
    // end was passed; `lineEnd` is only ever set here, never cleared, so callers start it false.
    std::uint8_t passed = 0;
    for (; at < size; ++at) {
        std::uint8_t c = ClassOf(data[at]);
        if (!(c & (kBlankByte | kLineEndByte))) break;
        passed |= c;
    }
    if (passed & kLineEndByte) lineEnd = true;
    return at;
}

}  // namespace

Reader::Reader(std::string_view document) : document_(document) {
    // A document that opens with a line end leaves newlineSeen_ set before the first token.
    SkipBlanks();
}

void Reader::Raise(int type, std::size_t index, const std::string& message) const {
    // The index is narrowed to 32 bits for the error.
    throw Error(type, message, document_, static_cast<std::uint32_t>(index));
}

void Reader::RaiseError(const std::string& message) const {
    Raise(3, position_, message);
}

Reader::Char Reader::PeekAtBrace(std::size_t at) const {
    // Consecutive comments are passed one after another: for "{/a/}{/b/}x" from 0, the first "/}"
    // is found at 3, so `at` becomes 5, then 8 gives 10, and 'x' at 10 is returned.
    while (at + 1 < document_.size() && document_[at] == '{' && document_[at + 1] == '/') {
        std::size_t close = document_.find("/}", at + 2);
        // An unclosed comment is reported at the document's end.
        if (close == std::string_view::npos) Raise(0, document_.size());
        at = close + 2;
    }
    if (at >= document_.size()) return {kEndOfDocument, document_.size()};
    return {static_cast<unsigned char>(document_[at]), at};
}

std::size_t Reader::ReadEscape(std::size_t at, char& out) const {
    // The escape begins one byte after `at`; after that comes either two hex digits or one literal
    // byte, then '}', and the index after '}' is returned. Peek skips comments between any of
    // these.
    Char backslash = Peek(at + 1);
    Char first = Peek(backslash.at + 1);
    if (first.ch == kEndOfDocument) Raise(1, first.at);
    Char second = Peek(first.at + 1);
    Char close = second;
    // Two hex digits "4" "1" give 4*16+1 = 65; a hex digit followed by anything else is taken
    // literally, and that next byte must then be the '}'.
    if (HexValue(first.ch) >= 0 && HexValue(second.ch) >= 0) {
        out = static_cast<char>(HexValue(first.ch) * 16 + HexValue(second.ch));
        close = Peek(second.at + 1);
    } else {
        out = static_cast<char>(first.ch);
    }
    if (close.ch != '}') Raise(1, close.at);
    return close.at + 1;
}

void Reader::SkipBlanks() {
    const char* data = document_.data();
    const std::size_t size = document_.size();
    std::size_t at = position_;
    bool lineEnd = false;
    for (;;) {
        at = SpacesEnd(data, at, size, lineEnd);
        if (!OpensComment(at)) break;
        // Comments are passed only together with the blank, line end or document end after
        // them: before anything else the position stays at the first comment.
        Char c = PeekAtBrace(at);
        if (c.at == at || !(c.ch == kEndOfDocument || IsBlank(c.ch) || IsLineEnd(c.ch))) break;
        at = c.at;
    }
    // Set but never cleared here, so a line end passed before a comment is still seen after it.
    if (lineEnd) newlineSeen_ = true;
    position_ = at;
}

void Reader::Finish() {
    const char* data = document_.data();
    const std::size_t size = document_.size();
    tokenEnd_ = position_;
    // One pass over the blanks and line ends after the token. A separator belongs to the token
    // when only blanks stand before it; it is passed, and so are the blanks and line ends after
    // it. A comment right after the blanks may have more blanks after it, which FinishAtBrace
    // sorts out; one after a line end is SkipBlanks' business.
    bool lineEnd = false;
    std::size_t at = SpacesEnd(data, position_, size, lineEnd);
    // 0 means no separator, 1 a comma, 2 a semicolon, the codes RaiseExpected checks.
    separator_ = 0;
    // A separator after a line end is not the token's: it stays for the next read to meet.
    if (!lineEnd && at < size) {
        if (data[at] == ',' || data[at] == ';') {
            separator_ = data[at] == ',' ? 1 : 2;
            at = SpacesEnd(data, at + 1, size, lineEnd);
        } else if (OpensComment(at)) {
            return FinishAtBrace();
        }
    }
    newlineSeen_ = lineEnd;
    position_ = at;
    // Comments after the separator or after a line end, and the blanks that follow them, are left
    // to SkipBlanks.
    if (OpensComment(at)) SkipBlanks();
}

void Reader::FinishAtBrace() {
    // As Finish, with every byte read through Peek so that comments among the blanks vanish.
    std::size_t afterBlanks = position_;
    Char c = Peek(afterBlanks);
    // Only blanks are passed here: a line end stops the loop, so no separator is taken across it.
    while (IsBlank(c.ch)) {
        afterBlanks = c.at + 1;
        c = Peek(afterBlanks);
    }
    if (c.ch == ',' || c.ch == ';') {
        separator_ = c.ch == ',' ? 1 : 2;
        position_ = c.at + 1;
    } else {
        separator_ = 0;
        position_ = afterBlanks;
    }
    newlineSeen_ = false;
    SkipBlanks();
}

bool Reader::EndsElement(const Char& c) const {
    // The bytes that close an unquoted word, and one of which must follow a closing quote.
    return c.ch == kEndOfDocument || IsBlank(c.ch) || IsLineEnd(c.ch) || c.ch == ',' ||
           c.ch == ';' || c.ch == '=' || c.ch == '}' || IsSectionStart(c);
}

std::size_t Reader::AppendDecoded(const Char& c, std::string& buffer, std::uint8_t stops) const {
    // Decodes one possibly escaped byte, then copies the plain run after it in a single append;
    // returns where that run ends.
    std::size_t at;
    if (IsEscapeStart(c)) {
        char decoded;
        at = ReadEscape(c.at, decoded);
        buffer += decoded;
    } else {
        buffer += static_cast<char>(c.ch);
        at = c.at + 1;
    }
    const std::size_t runEnd = RunEnd(document_.data(), at, document_.size(), stops);
    buffer.append(document_.data() + at, runEnd - at);
    return runEnd;
}

bool Reader::TryReadQuoted(std::string_view& out, std::string& buffer) {
    Char c = Peek(position_);
    if (c.ch != '"') return false;
    const char* data = document_.data();
    const std::size_t size = document_.size();
    std::size_t at = c.at + 1;
    std::size_t runEnd = RunEnd(data, at, size, kQuotedStop);
    // The fast path leaves `buffer` untouched and points `out` into the document itself.
    if (runEnd < size && data[runEnd] == '"') {
        // Nothing to decode: the element is the text between the quotes as it stands.
        out = document_.substr(at, runEnd - at);
        c = {'"', runEnd};
    } else {
        buffer.assign(data + at, runEnd - at);
        at = runEnd;
        for (;;) {
            c = Peek(at);
            // A quote never closed is reported at the document's end.
            if (c.ch == kEndOfDocument) Raise(0, size);
            if (c.ch == '"') break;
            at = AppendDecoded(c, buffer, kQuotedStop);
        }
        out = buffer;
    }
    std::size_t afterQuote = c.at + 1;
    // For "ab"c the quote must be followed by an element's end, so 'c' raises.
    if (!EndsElement(Peek(afterQuote))) Raise(2, afterQuote);
    position_ = afterQuote;
    return true;
}

bool Reader::TryReadWord(std::string_view& out, std::string& buffer) {
    const char* data = document_.data();
    const std::size_t size = document_.size();
    // Most words are one plain run ended by a blank, a line end, a separator or a mark.
    std::size_t plainEnd = RunEnd(data, position_, size, kWordStop);
    // The slow path is taken only when the run stops at '{' or '"', which may be an escape, a
    // comment or a stray quote.
    if (plainEnd == size || (data[plainEnd] != '{' && data[plainEnd] != '"')) {
        if (plainEnd == position_) return false;
        out = document_.substr(position_, plainEnd - position_);
        position_ = plainEnd;
        return true;
    }
    buffer.assign(data + position_, plainEnd - position_);
    std::size_t at = plainEnd;
    for (;;) {
        Char c = Peek(at);
        if (EndsElement(c)) break;
        if (c.ch == '"') Raise(2, c.at);  // inside or directly after a word
        at = AppendDecoded(c, buffer, kWordStop);
    }
    // Fails only when nothing was consumed; a word made only of comments consumes bytes yet yields
    // an empty element.
    if (buffer.empty() && at == position_) return false;
    out = buffer;
    position_ = at;
    return true;
}

bool Reader::TryReadOtherElement(std::string_view& out, std::string& buffer) {
    if (TryReadQuoted(out, buffer) || TryReadWord(out, buffer)) {
        Finish();
        return true;
    }
    // With no word, a separator after blanks still yields an empty element: "a, , b" reads "a", ""
    // and "b".
    Char c = Peek(position_);
    while (IsBlank(c.ch))
        c = Peek(c.at + 1);
    if (c.ch != ',' && c.ch != ';') return false;
    out = {};
    Finish();
    return true;
}

void Reader::RaiseNoElement() const {
    RaiseError("Oczekiwany element.");
}

bool Reader::TryReadElement(std::string& out) {
    // The view may point into the local buffer, which dies at return, so it is copied out first.
    std::string buffer;
    std::string_view element;
    if (!TryReadElement(element, buffer)) return false;
    out.assign(element);
    return true;
}

void Reader::ReadElement(std::string& out) {
    if (!TryReadElement(out)) RaiseNoElement();
}

bool Reader::TryReadAttribute(std::string& name, std::string& value) {
    State saved = GetState();
    // Name, '=' and value must stand on one line with no separator between them; "a\n=b" fails
    // because a line end follows "a".
    bool ok = TryReadElement(name) && !newlineSeen_ && separator_ == 0 && TryEquals() &&
              !newlineSeen_ && separator_ == 0 && TryReadElement(value);
    // Only the reader's position state is restored; `name` and `value` may already hold what was
    // read.
    if (!ok) SetState(saved);
    return ok;
}

bool Reader::TryMarkAtBrace(char mark) {
    // The mark is compared with the next byte after any comments.
    Char c = Peek(position_);
    if (c.ch != mark) return false;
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

void Reader::ReadSectionEnd() {
    if (!TrySectionEnd()) RaiseError("Oczekiwane zakonczenie sekcji '}'.");
}

void Reader::ReadText(std::string& out) {
    std::string text;
    // Starting from tokenEnd_, not position_, keeps the blanks and line ends that Finish passed
    // after the opening brace in the text.
    std::size_t at = tokenEnd_;
    for (;;) {
        std::size_t runEnd = RunEnd(document_.data(), at, document_.size(), kTextStop);
        text.append(document_.data() + at, runEnd - at);
        at = runEnd;
        Char c = Peek(at);
        // The closing '}', a section start or the document's end is left unread; a missing close
        // is raised by the ReadSectionEnd that follows.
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

void Reader::RaiseExpected(std::uint32_t flags) const {
    // Flags combine; they are checked in this order and the first unmet one raises.
    if ((flags & kEnd) && !IsEnd()) RaiseError("Oczekiwany koniec dokumentu.");
    if ((flags & kNewline) && !newlineSeen_) RaiseError("Oczekiwany koniec wiersza.");
    if ((flags & kNoNewline) && newlineSeen_) RaiseError("Oczekiwany brak konca wiersza.");
    if ((flags & kNoSeparator) && separator_ != 0) RaiseError("Oczekiwany brak separatora.");
    if ((flags & kComma) && separator_ != 1) RaiseError("Oczekiwany separator przecinek ','.");
    if ((flags & kSemicolon) && separator_ != 2) RaiseError("Oczekiwany separator srednik ';'.");
}

void Reader::SetState(const State& state) {
    // Puts back all four fields GetState captured, so a failed attempt leaves no trace in the
    // reader.
    position_ = state.position;
    tokenEnd_ = state.tokenEnd;
    newlineSeen_ = state.newlineSeen;
    separator_ = state.separator;
}

}  // namespace qen
