// Code page 1250 tables.
#include "Common/Cp1250.h"

#include <array>
#include <cstdint>

namespace base {

namespace {

// Code points of the bytes 0x80..0xFF; 0 marks the bytes the code page leaves unassigned.
constexpr char16_t kHighHalf[128] = {
    0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0000, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Upper-case byte -> lower-case byte pairs outside ASCII and outside the regular block
// 0xC0..0xDE / 0xE0..0xFE.
constexpr std::uint8_t kIrregularPairs[][2] = {
    {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E}, {0x8F, 0x9F},
    {0xA3, 0xB3}, {0xA5, 0xB9}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xBC, 0xBE},
};

// Lower-case, upper-case and letter tables for all 256 bytes, filled when the constant below is
// built.
struct Tables {
    std::array<std::uint8_t, 256> lower{};
    std::array<std::uint8_t, 256> upper{};
    std::array<bool, 256> alpha{};

    constexpr Tables() {
        // Every byte maps to itself by default, so digits, punctuation and bytes in no pair come
        // back unchanged from both case maps.
        for (int i = 0; i < 256; ++i) lower[i] = upper[i] = static_cast<std::uint8_t>(i);
        // Each pair sets both directions and marks both bytes as letters; a byte in no pair is not
        // a letter unless set by hand below.
        auto pair = [this](int up, int low) {
            lower[up] = static_cast<std::uint8_t>(low);
            upper[low] = static_cast<std::uint8_t>(up);
            alpha[up] = alpha[low] = true;
        };
        for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
        // In this block upper and lower case differ by 32, as in ASCII, so 0xC0 pairs with 0xE0.
        for (int c = 0xC0; c <= 0xDE; ++c)
            if (c != 0xD7) pair(c, c + 32);  // 0xD7 and 0xF7 are the multiplication and division signs
        // Pairs outside that pattern are listed one by one, for instance 0xA5 with 0xB9.
        for (const auto& p : kIrregularPairs) pair(p[0], p[1]);
        alpha[0xB5] = true;  // micro sign: a letter with no upper case here
        alpha[0xDF] = true;  // sharp s: likewise
    }
};

constexpr Tables kTables;

// Code points reaching here come from single bytes or the 16-bit table, so at most three UTF-8
// bytes are needed; 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

bool IsCharAlpha(char c) { return kTables.alpha[static_cast<std::uint8_t>(c)]; }

bool IsCharAlphaNumeric(char c) { return IsCharAlpha(c) || (c >= '0' && c <= '9'); }

char CharToLower(char c) { return static_cast<char>(kTables.lower[static_cast<std::uint8_t>(c)]); }

char CharToUpper(char c) { return static_cast<char>(kTables.upper[static_cast<std::uint8_t>(c)]); }

char32_t Cp1250ToCodePoint(unsigned char byte) {
    if (byte < 0x80) return byte;
    char16_t cp = kHighHalf[byte - 0x80];
    // Unassigned bytes map to the code point of the same value, so they round-trip through
    // CodePointToCp1250.
    return cp ? cp : byte;
}

char CodePointToCp1250(char32_t cp) {
    if (cp < 0x80) return static_cast<char>(cp);
    // A linear search through the 128 high bytes with the same substitution for unassigned
    // entries, so the two functions are inverse on these bytes; any other code point gives '?'.
    for (int i = 0; i < 128; ++i) {
        char32_t mapped = kHighHalf[i] ? kHighHalf[i] : static_cast<char32_t>(0x80 + i);
        if (mapped == cp) return static_cast<char>(0x80 + i);
    }
    return '?';
}

std::string Cp1250ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) AppendUtf8(out, Cp1250ToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToCp1250(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the number of continuation bytes: 110xxxxx one, 1110xxxx
        // two, 11110xxx three.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2
                                    : (lead >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) {  // a stray continuation byte or an invalid lead byte
            out += '?';
            ++i;
            continue;
        }
        // 0x3F >> extra keeps the payload bits of the lead byte: 0x1F for a two-byte lead, 0x0F
        // for three, 0x07 for four.
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        std::size_t j = 1;
        for (; j <= static_cast<std::size_t>(extra); ++j) {
            if (i + j >= text.size()) break;
            auto next = static_cast<unsigned char>(text[i + j]);
            if ((next & 0xC0) != 0x80) break;
            cp = (cp << 6) | (next & 0x3F);
        }
        // The lead and the continuation bytes already read are skipped, but not the byte that
        // broke the sequence, which is examined again as a lead on the next pass.
        if (j <= static_cast<std::size_t>(extra)) {  // truncated sequence: skip what was read
            out += '?';
            i += j;
            continue;
        }
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // A value below the smallest code point for its length is an overlong form, such as C0 80
        // for 0, and gives '?'; four-byte code points find no byte in the table and also give '?'.
        bool overlong = cp < kMinimum[extra];
        out += overlong ? '?' : CodePointToCp1250(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

}  // namespace base
