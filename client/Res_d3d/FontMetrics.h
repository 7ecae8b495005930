// A bitmap font's glyph table and the text layout built on it: measuring, line breaking and
// hit testing. No device is involved, so everything here is plain computation.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace res {

// Text flags: alignment, wrapping and decorations of a text run.
inline constexpr unsigned TEXT_SINGLE_LINE = 0x0001;
inline constexpr unsigned TEXT_NO_WRAP = 0x0002;
inline constexpr unsigned TEXT_CHAR_WRAP = 0x0004;
inline constexpr unsigned TEXT_WORD_WRAP = 0x0008;
inline constexpr unsigned TEXT_UNDERLINE = 0x0010;
inline constexpr unsigned TEXT_DOUBLE_UNDERLINE = 0x0020;
inline constexpr unsigned TEXT_OVERLINE = 0x0040;
inline constexpr unsigned TEXT_STRIKEOUT = 0x0080;
inline constexpr unsigned TEXT_LEFT = 0x0100;
inline constexpr unsigned TEXT_CENTER = 0x0200;
inline constexpr unsigned TEXT_RIGHT = 0x0400;
inline constexpr unsigned TEXT_TOP = 0x0800;
inline constexpr unsigned TEXT_MIDDLE = 0x1000;
inline constexpr unsigned TEXT_BOTTOM = 0x2000;

// One glyph: its texture cell and its placement, the latter in line heights (a text of size S
// draws it S times larger).
struct Glyph {
    float uMin = 0, vMin = 0, uMax = 0, vMax = 0;
    float advance = 0, xoffset = 0, yoffset = 0, width = 0, height = 0;
};

struct FontMetrics {
    std::array<Glyph, 256> glyphs{};
    // The solid middle of the '-' glyph, used to draw decoration lines.
    float lineCoords[4] = {};
};

// Reads a BMFont text descriptor. Bytes without a glyph get the glyph of '?', which must exist.
// `textureFile` is set from the page line when it is empty (relative to the descriptor's
// folder). Raises err::Error with the reason; the caller adds which file it was.
void ParseFontDescriptor(const std::string& text, const std::string& descriptorFile,
                         FontMetrics& out, std::string& textureFile);

struct TextLine {
    unsigned begin = 0;
    unsigned end = 0;
    float width = 0;
    unsigned next = 0;  // where the following line starts
};

// Breaks one line off [p, end) of `text` at size S with the flags' wrapping rules and width w.
TextLine NextLine(const FontMetrics& metrics, const std::string& text, unsigned p, unsigned end,
                  float size, unsigned flags, float width);

float GetTextWidth(const FontMetrics& metrics, unsigned begin, unsigned end,
                   const std::string& text, float size);

struct TextExtent {
    float width = 0;   // of the widest line
    float height = 0;  // lines x size
};
TextExtent MeasureText(const FontMetrics& metrics, const std::string& text, unsigned length,
                       float size, unsigned flags, float width);

// The character under x on a line drawn from lineX, and how far into it x lies (0..1).
bool HitTest(const FontMetrics& metrics, const std::string& text, unsigned length, float size,
             float lineX, float x, unsigned& index, float& fraction);

}  // namespace res
