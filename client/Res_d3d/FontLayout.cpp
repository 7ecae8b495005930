// Text layout over a glyph table: line breaking, widths, measuring and hit testing.
#include <algorithm>

#include "client/Res_d3d/FontMetrics.h"

namespace res {

namespace {

// The byte goes through unsigned char, so characters above 127 index entries 128 to 255 of the
// 256-glyph table instead of a negative index.
float Advance(const FontMetrics& metrics, char c) {
    return metrics.glyphs[static_cast<unsigned char>(c)].advance;
}

// Only `end` is capped, so a length past the string covers the whole string: end 50 on a
// 10-character text gives 10.
unsigned ClampEnd(const std::string& text, unsigned end) {
    return std::min<unsigned>(end, static_cast<unsigned>(text.size()));
}

}  // namespace

// Advances are summed unscaled over [begin, end) and multiplied by size once; an empty or inverted
// range gives 0.
float GetTextWidth(const FontMetrics& metrics, unsigned begin, unsigned end,
                   const std::string& text, float size) {
    end = ClampEnd(text, end);
    float sum = 0;
    for (unsigned i = begin; i < end; ++i)
        sum += Advance(metrics, text[i]);
    return size * sum;
}

// `end` is exclusive and `next` is where the following call starts; a dropped break character
// (newline or space) lies between them. Every return with p < end moves `next` past p, so callers
// looping on `next` always advance.
TextLine NextLine(const FontMetrics& metrics, const std::string& text, unsigned p, unsigned end,
                  float size, unsigned flags, float wrapWidth) {
    end = ClampEnd(text, end);
    TextLine line;
    line.begin = p;
    // Single-line mode ignores both newlines and the wrap width: the whole rest of the range is
    // one line.
    if (flags & TEXT_SINGLE_LINE) {
        line.width = GetTextWidth(metrics, p, end, text, size);
        line.end = line.next = end;
        return line;
    }
    // The most recent space and the line's width before it, kept so word wrapping can break back
    // at that space.
    bool spaceSeen = false;
    unsigned lastSpace = 0;
    float widthBeforeSpace = 0;
    float width = 0;
    while (p < end) {
        char c = text[p];
        if (c == '\n') {
            line.end = p;
            line.next = p + 1;
            line.width = width;
            return line;
        }
        if (c == '\r') {
            line.end = p;
            // "\r\n" is consumed as one break; a lone '\r' also ends the line.
            line.next = (p + 1 < end && text[p + 1] == '\n') ? p + 2 : p + 1;
            line.width = width;
            return line;
        }
        float a = size * Advance(metrics, c);
        // The first character of a line is always taken, however wide.
        if (!(flags & TEXT_NO_WRAP) && width + a > wrapWidth && p != line.begin) {
            // A space that overflows ends the line and is dropped, so the next line does not start
            // with it.
            if (c == ' ') {
                line.end = p;
                line.next = p + 1;
                line.width = width;
            } else if (text[p - 1] == ' ') {
                // The previous character was the last recorded space, so the line ends before it
                // with the width measured before it, and the overflowing word starts the next
                // line.
                line.end = p - 1;
                line.next = p;
                line.width = widthBeforeSpace;
            } else if ((flags & TEXT_WORD_WRAP) && spaceSeen) {
                // Word wrap breaks back at the last space. For "ab cd" where 'd' overflows: end 2,
                // next 3, width of "ab".
                line.end = lastSpace;
                line.next = lastSpace + 1;
                line.width = widthBeforeSpace;
            } else {
                // Otherwise the break falls mid-word before the overflowing character, and next
                // equals end so nothing is dropped.
                line.end = p;
                line.next = p;
                line.width = width;
            }
            return line;
        }
        if (c == ' ') {
            spaceSeen = true;
            lastSpace = p;
            widthBeforeSpace = width;
        }
        width += a;
        ++p;
    }
    line.end = line.next = end;
    line.width = width;
    return line;
}

TextExtent MeasureText(const FontMetrics& metrics, const std::string& text, unsigned length,
                       float size, unsigned flags, float width) {
    length = ClampEnd(text, length);
    TextExtent extent;
    unsigned lines = 0;
    for (unsigned p = 0; p < length;) {
        TextLine line = NextLine(metrics, text, p, length, size, flags, width);
        extent.width = std::max(extent.width, line.width);
        ++lines;
        p = line.next;
    }
    // A trailing newline adds no empty line because the loop stops at length: "a\n" is one line.
    // An empty text gives height 0.
    extent.height = static_cast<float>(lines) * size;
    return extent;
}

bool HitTest(const FontMetrics& metrics, const std::string& text, unsigned length, float size,
             float lineX, float x, unsigned& index, float& fraction) {
    // x left of the line misses, and so does x beyond the last glyph.
    if (x < lineX) return false;
    length = ClampEnd(text, length);
    float left = lineX;
    for (unsigned i = 0; i < length; ++i) {
        float w = size * Advance(metrics, text[i]);
        if (x < left + w) {
            index = i;
            // Worked example: left 100, w 10, x 104 gives a fraction of 0.4 into character i.
            fraction = w > 0 ? (x - left) / w : 0.0f;
            return true;
        }
        left += w;
    }
    return false;
}

}  // namespace res
