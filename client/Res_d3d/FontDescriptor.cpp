// The BMFont text descriptor reader. Only the keys the glyph table needs are read; every other
// token is passed over, so the info, chars and kerning lines need no special handling.
#include <cmath>
#include <limits>
#include <vector>

#include "Common/Conversions.h"
#include "Common/Error.h"
#include "client/Res_d3d/FontMetrics.h"

namespace res {

namespace {

struct Token {
    // value is filled only for Integer tokens; text holds the token's characters, without the
    // quotes for a String.
    enum Kind { Identifier, Integer, String, Equals, Comma, EndOfLine, EndOfFile } kind;
    std::string text;
    std::int32_t value = 0;
};

// Used for the cell's far edges, x + width and y + height, which are added in 64 bits before this
// check.
bool FitsInt(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

// Digits cannot start an identifier, so a token that begins with a digit is always read as an
// Integer.
bool IsIdentifierStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::vector<Token> Tokenize(const std::string& text) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '\n' || c == '\r') {
            // CRLF counts as one end of line, and so does a lone CR or LF; each gives an EndOfLine
            // token.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            tokens.push_back({Token::EndOfLine, {}});
        } else if (c == '=') {
            tokens.push_back({Token::Equals, "="});
            ++i;
        } else if (c == ',') {
            tokens.push_back({Token::Comma, ","});
            ++i;
        } else if (c == '"') {
            // There are no escapes: the string ends at the next quote, and a line break before
            // that raises.
            std::size_t start = ++i;
            while (i < text.size() && text[i] != '"') {
                if (text[i] == '\n' || text[i] == '\r')
                    RAISE(err::Error, "Nieoczekiwany koniec wiersza wewnątrz łańcucha");
                ++i;
            }
            if (i >= text.size()) RAISE(err::Error, "Nieoczekiwany koniec pliku wewnątrz łańcucha");
            // The token's text leaves out both quotes; ++i then steps past the closing one.
            tokens.push_back({Token::String, text.substr(start, i - start)});
            ++i;
        } else if (IsIdentifierStart(c)) {
            std::size_t start = i;
            while (i < text.size() && (IsIdentifierStart(text[i]) || IsDigit(text[i])))
                ++i;
            tokens.push_back({Token::Identifier, text.substr(start, i - start)});
        } else if (IsDigit(c) || (c == '-' && i + 1 < text.size() && IsDigit(text[i + 1]))) {
            std::size_t start = i++;
            // Only digits continue a number, so "12ab" becomes Integer 12 followed by Identifier
            // ab.
            while (i < text.size() && IsDigit(text[i]))
                ++i;
            Token token{Token::Integer, text.substr(start, i - start)};
            if (StrToInt(token.text, token.value) != 0)
                RAISE(err::Error, "Błędna wartość całkowita: " + token.text);
            tokens.push_back(token);
        } else {
            RAISE(err::Error, std::string("Nieznany symbol: ") + c);
        }
    }
    // Every token list ends in EndOfFile, so Peek never reads past the vector.
    tokens.push_back({Token::EndOfFile, {}});
    return tokens;
}

class DescriptorReader {
public:
    DescriptorReader(const std::string& text, const std::string& descriptorFile, FontMetrics& out,
                     std::string& textureFile)
        : tokens_(Tokenize(text)),
          descriptorFile_(descriptorFile),
          out_(out),
          textureFile_(textureFile) {}

    void Read() {
        while (Peek().kind != Token::EndOfFile) {
            const Token& token = Take();
            // Values, commas, strings and line ends are skipped here, and so is any identifier not
            // matched below, together with its "= value".
            if (token.kind != Token::Identifier) continue;
            if (token.text == "scaleW") {
                // These must come before any char line: ReadChar raises while any of them is still
                // 0.
                scaleW_ = PositiveValue();
            } else if (token.text == "scaleH") {
                scaleH_ = PositiveValue();
            } else if (token.text == "lineHeight") {
                lineHeight_ = PositiveValue();
            } else if (token.text == "page") {
                ReadPage();
            } else if (token.text == "char") {
                ReadChar();
            }
        }
        Finish();
    }

private:
    const Token& Peek() const { return tokens_[next_]; }
    const Token& Take() {
        const Token& token = tokens_[next_];
        // Take does not move past EndOfFile, so repeated Peek and Take calls at the end keep
        // returning it.
        if (token.kind != Token::EndOfFile) ++next_;
        return token;
    }
    const Token& Expect(Token::Kind kind) {
        if (Peek().kind != kind) RAISE(err::Error, "Błąd składni");
        return Take();
    }
    void ExpectIdentifier(const char* name) {
        if (Expect(Token::Identifier).text != name) RAISE(err::Error, "Błąd składni");
    }
    std::int32_t Value() {
        Expect(Token::Equals);
        return Expect(Token::Integer).value;
    }
    // Sizes divide every coordinate: zero or negative would make the table meaningless.
    std::int32_t PositiveValue() {
        Expect(Token::Equals);
        const Token& token = Expect(Token::Integer);
        if (token.value <= 0) RAISE(err::Error, "Błędna wartość całkowita: " + token.text);
        return token.value;
    }
    void ExpectLineEnd() {
        if (Peek().kind != Token::EndOfLine && Peek().kind != Token::EndOfFile)
            RAISE(err::Error, "Błąd składni");
        Take();
    }

    void ReadPage() {
        ExpectIdentifier("id");
        // Any page id other than 0 raises.
        if (Value() != 0)
            RAISE(err::Error, "Czcionki używające więcej niż jednej tekstury nie są obsługiwane.");
        ExpectIdentifier("file");
        Expect(Token::Equals);
        std::string file = Expect(Token::String).text;
        ExpectLineEnd();
        // The page's name is joined to the descriptor's path part, and it is used only when the
        // document gave no texture. After that, a later page line with id 0 changes nothing.
        if (textureFile_.empty()) textureFile_ = ExtractFilePath(descriptorFile_) + file;
    }

    void ReadChar() {
        std::int32_t id = -1, x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0,
                     xadvance = 0;
        // The raw texts of width and height are kept for the error messages below.
        std::string widthText = "0", heightText = "0";
        while (Peek().kind == Token::Identifier) {
            std::string key = Take().text;
            Expect(Token::Equals);
            const Token& token = Expect(Token::Integer);
            std::int32_t value = token.value;
            if (key == "width") widthText = token.text;
            if (key == "height") heightText = token.text;
            // Keys may come in any order; page and chnl are accepted and ignored, and any other
            // key raises.
            if (key == "id")
                id = value;
            else if (key == "x")
                x = value;
            else if (key == "y")
                y = value;
            else if (key == "width")
                width = value;
            else if (key == "height")
                height = value;
            else if (key == "xoffset")
                xoffset = value;
            else if (key == "yoffset")
                yoffset = value;
            else if (key == "xadvance")
                xadvance = value;
            else if (key != "page" && key != "chnl")
                RAISE(err::Error, "Błąd składni");
        }
        ExpectLineEnd();
        // The id indexes glyphs and defined_, so only 0 to 255 are accepted.
        if (id < 0 || id > 255) RAISE(err::Error, "Błędny id");
        // The cell's far edges are texel coordinates too: a size that carries them past the
        // integer range is no size a texture can have.
        if (!FitsInt(std::int64_t{x} + width))
            RAISE(err::Error, "Błędna wartość całkowita: " + widthText);
        // Example: y = 2147483000 with height = 1000 goes past INT32_MAX and raises.
        if (!FitsInt(std::int64_t{y} + height))
            RAISE(err::Error, "Błędna wartość całkowita: " + heightText);
        // Glyph coordinates are relative to the common line's sizes, which must come first.
        if (scaleW_ == 0 || scaleH_ == 0 || lineHeight_ == 0) RAISE(err::Error, "Błąd składni");
        float invW = 1.0f / static_cast<float>(scaleW_);
        float invH = 1.0f / static_cast<float>(scaleH_);
        float line = static_cast<float>(lineHeight_);
        Glyph& g = out_.glyphs[static_cast<std::size_t>(id)];
        // The cell is widened by half a texel on each side. With x = 10, width = 8 and scaleW =
        // 256, the glyph gets uMin 9.5 / 256 and uMax 18.5 / 256.
        g.uMin = (static_cast<float>(x) - 0.5f) * invW;
        g.vMin = (static_cast<float>(y) - 0.5f) * invH;
        g.uMax = (static_cast<float>(x + width) + 0.5f) * invW;
        g.vMax = (static_cast<float>(y + height) + 0.5f) * invH;
        // Sizes are in units of the line height: with xadvance 16 and lineHeight 32, advance is
        // 0.5.
        g.advance = static_cast<float>(xadvance) / line;
        g.xoffset = static_cast<float>(xoffset) / line;
        g.yoffset = static_cast<float>(yoffset) / line;
        g.width = static_cast<float>(width) / line;
        g.height = static_cast<float>(height) / line;
        // A second char line with the same id overwrites the first.
        defined_[static_cast<std::size_t>(id)] = true;
    }

    void Finish() {
        constexpr std::size_t question = '?', minusSign = '-';
        // '?' must be defined: every id without a char line becomes a copy of it.
        if (!defined_[question]) RAISE(err::Error, "Nie ma znaku '?'");
        for (std::size_t i = 0; i < 256; ++i)
            if (!defined_[i]) out_.glyphs[i] = out_.glyphs[question];
        // If '-' had no char line, it is already a copy of '?' by this point.
        const Glyph& minus = out_.glyphs[minusSign];
        float invW = 1.0f / static_cast<float>(scaleW_);
        float invH = 1.0f / static_cast<float>(scaleH_);
        // The line rectangle is the '-' glyph's rectangle moved one texel in on each side. After
        // the half-texel widening, that sits half a texel inside the cell's edges.
        out_.lineCoords[0] = minus.uMin + invW;
        out_.lineCoords[1] = minus.vMin + invH;
        out_.lineCoords[2] = minus.uMax - invW;
        out_.lineCoords[3] = minus.vMax - invH;
    }

    std::vector<Token> tokens_;
    std::size_t next_ = 0;
    const std::string& descriptorFile_;
    FontMetrics& out_;
    std::string& textureFile_;
    std::int32_t scaleW_ = 0, scaleH_ = 0, lineHeight_ = 0;
    bool defined_[256] = {};
};

}  // namespace

void ParseFontDescriptor(const std::string& text, const std::string& descriptorFile,
                         FontMetrics& out, std::string& textureFile) {
    // The reader writes into out while it parses, so a raise partway can leave out half filled.
    DescriptorReader(text, descriptorFile, out, textureFile).Read();
}

}  // namespace res
