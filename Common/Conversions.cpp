// Conversions and string functions.
//
// [Numbers to text] [Text to numbers] [Colours] [Strings]
#include "Common/Conversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Common/Cp1250.h"

// ---------------------------------------------------------------------------------------------
// [Numbers to text]

std::string IntToStr(std::int32_t value) {
    // Non-negative values go straight to the unsigned form; a negative one is negated in unsigned
    // arithmetic, so -42 becomes 0u - 4294967254 = 42, printed as "42" and then given its '-'.
    if (value >= 0) return UintToStr(static_cast<std::uint32_t>(value), 10);
    // The magnitude of INT32_MIN does not fit int32, but does fit uint32.
    std::string text = UintToStr(0u - static_cast<std::uint32_t>(value), 10);
    text.insert(text.begin(), '-');
    return text;
}

std::string UintToStr(std::uint32_t value, std::uint32_t base) {
    // An unusable base falls back to 10 rather than failing, so UintToStr(7, 1) gives "7".
    if (base < 2 || base > 36) base = 10;
    // Base 2 writes at most 32 digits for 0xFFFFFFFF, so 33 bytes are never overrun.
    char digits[33];
    int n = 0;
    // Digits come out least significant first and are reversed below; the do-while makes zero give
    // "0". For 255 in base 16: 255 % 16 = 15 gives 'F', 255 / 16 = 15 gives another 'F', then 0
    // ends the loop, giving "FF".
    do {
        std::uint32_t digit = value % base;
        digits[n++] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + (digit - 10));
        value /= base;
    } while (value != 0);
    std::string out;
    out.reserve(static_cast<std::size_t>(n));
    while (n > 0)
        out += digits[--n];
    return out;
}

std::string IntToStrZeroPad(std::int32_t value, std::uint32_t width) {
    std::string text = IntToStr(value);
    if (text.size() >= width) return text;
    // The zeros go after the sign: -5 at width 4 is "-5", size 2, so two zeros are inserted at
    // offset 1, giving "-005".
    std::size_t at = value < 0 ? 1 : 0;
    text.insert(at, width - text.size(), '0');
    return text;
}

std::string FloatToStr(double value, char style, int precision) {
    static constexpr std::string_view kStyles = "eEfFgGaA";
    // An unknown style becomes 'g' and the precision is clamped to 0..99, so the pattern built
    // below is always one printf accepts.
    if (kStyles.find(style) == std::string_view::npos) style = 'g';
    if (precision < 0) precision = 0;
    if (precision > 99) precision = 99;
    // std::to_chars with a precision writes what printf writes in the C locale, several times
    // faster; the upper-case styles differ only in their letters (E, INF, NAN). printf's 'a'
    // has a "0x" that to_chars leaves out, so that style stays with printf.
    if (style != 'a' && style != 'A') {
        // Setting bit 0x20 lower-cases an ASCII letter ('E' 0x45 becomes 'e' 0x65), so one test
        // covers both cases of each style; 'g' and 'G' map to general.
        char lower = static_cast<char>(style | 0x20);
        std::chars_format format = lower == 'e'   ? std::chars_format::scientific
                                   : lower == 'f' ? std::chars_format::fixed
                                                  : std::chars_format::general;
        // The longest: 'f' of -1.8e308 with 99 decimals, about 410 characters.
        char buffer[512];
        auto [end, error] =
            std::to_chars(buffer, buffer + sizeof(buffer), value, format, precision);
        // A failed to_chars, which here means the buffer was too small, falls through to snprintf
        // below instead of returning.
        if (error == std::errc()) {
            // Only the upper-case styles are changed: with style 'E' and precision 6,
            // "1.500000e+10" becomes "1.500000E+10".
            if (style != lower)
                std::transform(buffer, end, buffer, [](char c) {
                    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
                });
            return std::string(buffer, end);
        }
    }
    // The '*' takes the precision from the argument list, so style 'f' with precision 2 runs
    // "%.*f" with 2.
    char pattern[8] = {'%', '.', '*', style, 0};
    char buffer[512];
    int n = std::snprintf(buffer, sizeof(buffer), pattern, precision, value);
    // A negative count means snprintf failed, and the result is then empty text.
    if (n < 0) return {};
    // A count below the buffer size means the whole text was written.
    if (static_cast<std::size_t>(n) < sizeof(buffer)) return std::string(buffer, n);
    // Very large values with style 'f' need more room than the buffer.
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    // snprintf reports the full length even when it truncates, so this second call is given
    // exactly n + 1 bytes, the text plus its terminator.
    std::snprintf(big.data(), big.size(), pattern, precision, value);
    return std::string(big.data(), static_cast<std::size_t>(n));
}

std::string SizeToStr(std::uint64_t bytes) {
    struct Row {
        double divisor;
        const char* unit;
    };
    // Rows run from the largest unit down and the first divisor not above the count wins; each
    // result is rounded to a whole number, so 1048575 bytes, just under 1 MB, is 1023.999 kB and
    // prints as "1024 kB".
    static const Row kRows[] = {
        {std::ldexp(1.0, 60), "EB"}, {std::ldexp(1.0, 50), "PB"}, {std::ldexp(1.0, 40), "TB"},
        {std::ldexp(1.0, 30), "GB"}, {std::ldexp(1.0, 20), "MB"}, {1024.0, "kB"},
    };
    double d = static_cast<double>(bytes);
    for (const Row& row : kRows)
        if (d >= row.divisor) return FloatToStr(d / row.divisor, 'f', 0) + " " + row.unit;
    // Counts below 1024 are printed whole with the unit B.
    return FloatToStr(d, 'f', 0) + " B";
}

// ---------------------------------------------------------------------------------------------
// [Text to numbers]

namespace {

// Any character that is neither a digit nor an ASCII letter answers 99, which no base up to 36
// accepts, so callers need only compare against the base.
int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return 99;
}

// Empty parts are kept: "1,,2" gives "1", "" and "2", a trailing comma gives an empty last part,
// and text without commas gives one part.
std::vector<std::string_view> SplitAtCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

// The power of ten of the first significant digit of a sign-less decimal number with an optional
// 'e' exponent ("0.05e3" -> 1; 0 for zero). Whether an out-of-range number overflowed or
// underflowed depends on the whole of it: "1000e-1" is large although its exponent is negative.
long long DecimalMagnitude(std::string_view number) {
    // Only a lower-case 'e' is looked for, which holds because StrToFloat writes every exponent
    // marker as 'e'.
    std::size_t e = number.find('e');
    std::string_view mantissa = number.substr(0, e);
    std::size_t point = mantissa.find('.');
    if (point == std::string_view::npos) point = mantissa.size();
    // For "0.05e3" the point is at 1 and the first non-zero digit at 3, so the mantissa's
    // magnitude is -(3 - 1) = -2 and the exponent 3 brings it to 1; for "1000e-1" it is 4 - 0 - 1
    // = 3, and 3 - 1 = 2.
    std::size_t first = mantissa.find_first_of("123456789");
    // No non-zero digit means the number is zero, whose magnitude counts as 0.
    if (first == std::string_view::npos) return 0;
    long long magnitude = first < point ? static_cast<long long>(point - first - 1)
                                        : -static_cast<long long>(first - point);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        bool negative = !digits.empty() && digits[0] == '-';
        // The sign is noted before it is stripped, and the remaining characters are taken as
        // decimal digits, as StrToFloat guarantees.
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
        // Far beyond any double's range, and far from overflowing the sum below.
        constexpr long long kSaturated = 1'000'000'000'000LL;
        for (char c : digits)
            exponent = std::min(exponent * 10 + (c - '0'), kSaturated);
        if (negative) exponent = -exponent;
    }
    return magnitude + exponent;
}

}  // namespace

int StrToUint(std::string_view text, std::uint32_t& out, std::uint32_t base) {
    // out is zeroed first, so it is 0 after an empty text or a bad base; a failure part-way
    // through leaves in it the value of the digits read before the failing one.
    out = 0;
    if (text.empty() || base < 2 || base > 36) return -1;
    // A 64-bit sum holds one step past 32 bits (at most 0xFFFFFFFF * 36 + 35), so the test below
    // sees the value before it could wrap.
    std::uint64_t value = 0;
    for (char c : text) {
        int digit = DigitValue(c);
        if (digit >= static_cast<int>(base)) return -1;
        value = value * base + static_cast<std::uint64_t>(digit);
        // For "4294967296" the tenth digit makes the value 2^32, one above the limit, so -2 is
        // returned while out still holds 429496729.
        if (value > 0xFFFFFFFFull) return -2;
        out = static_cast<std::uint32_t>(value);
    }
    return 0;
}

int StrToInt(std::string_view text, std::int32_t& out) {
    out = 0;
    if (text.empty()) return -1;
    bool negative = false;
    std::size_t i = 0;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    std::int64_t value = 0;
    // A negative number may reach 2147483648, because -2147483648 fits int32 while 2147483648 does
    // not; the sign is applied to each partial value, so out follows the digits read so far.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
        if (value > limit) return -2;
        out = static_cast<std::int32_t>(negative ? -value : value);
    }
    return 0;
}

bool StrToFloat(std::string_view text, double& out) {
    std::size_t i = 0;
    // Leading spaces and tabs are skipped, but nothing after the number is, so " 1.5" parses and
    // "1.5 " does not.
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    std::size_t start = i;
    bool negative = false;
    // The sign is recorded and kept out of `number`, since from_chars takes no leading '+'; it is
    // applied to the result at the end.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::size_t digits = 0;
    std::string number;  // sign-less, with 'd' exponents rewritten, for from_chars
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        number += text[i++], ++digits;
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            number += text[i++], ++digits;
    }
    // At least one digit must stand on either side of the point, so "5." and ".5" pass while "."
    // or "e5" alone fail.
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        // Every exponent marker is written as 'e', so "1.5d3" reaches from_chars as "1.5e3".
        number += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
        std::size_t exponentDigits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            number += text[i++], ++exponentDigits;
        // An exponent marker without digits, as in "2e" or "2e+", makes the whole text invalid.
        if (exponentDigits == 0) return false;
    }
    if (i != text.size() || start == text.size()) return false;

    double value = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Out of range: from_chars leaves `value` alone; the C conversion gives inf or 0.
    if (ec == std::errc::result_out_of_range) {
        // The sign of the decimal magnitude decides the result: "1e400" has magnitude 400 and
        // becomes infinity, "1e-400" has -400 and becomes 0, before the sign is applied.
        value = DecimalMagnitude(number) >= 0 ? HUGE_VAL : 0.0;
    } else if (ec != std::errc() || end != number.data() + number.size()) {
        return false;
    }
    out = negative ? -value : value;
    return true;
}

bool StrToFloat(std::string_view text, float& out) {
    double value = 0;
    // Parsing is done in double and the result narrowed, so the float form accepts exactly the
    // same texts.
    if (!StrToFloat(text, value)) return false;
    out = static_cast<float>(value);
    return true;
}

bool StrToBool(std::string_view text, bool& out) {
    static constexpr std::string_view kFalse[] = {"0", "f", "F", "false", "False", "FALSE"};
    static constexpr std::string_view kTrue[] = {"1", "t", "T", "true", "True", "TRUE"};
    // Only the listed spellings match, so "tRUE" or " true" fail; out is assigned only on a match.
    for (std::string_view word : kFalse)
        if (text == word) return out = false, true;
    for (std::string_view word : kTrue)
        if (text == word) return out = true, true;
    return false;
}

bool StrToColor(std::string_view text, std::uint32_t& out) {
    struct Named {
        std::string_view name;
        std::uint32_t color;
    };
    static constexpr Named kNames[] = {
        {"black", 0xFF000000},  {"gray", 0xFF808080},    {"silver", 0xFFC0C0C0},
        {"white", 0xFFFFFFFF},  {"fuchsia", 0xFFFF00FF}, {"red", 0xFFFF0000},
        {"orange", 0xFFFFA500}, {"yellow", 0xFFFFFF00},  {"lime", 0xFF00FF00},
        {"aqua", 0xFF00FFFF},   {"blue", 0xFF0000FF},    {"purple", 0xFF800080},
        {"maroon", 0xFF800000}, {"olive", 0xFF808000},   {"green", 0xFF008000},
        {"teal", 0xFF008080},
    };
    // Text without a comma is a name or hexadecimal; names are compared after lower-casing, so
    // "Red" and "RED" both match.
    if (text.find(',') == std::string_view::npos) {
        std::string lower = LowerCase(text);
        for (const Named& named : kNames)
            if (lower == named.name) return out = named.color, true;
        std::uint32_t value = 0;
        // Six hex digits get a full alpha, so "FF8000" gives 0xFFFF8000; eight digits are taken as
        // AARRGGBB unchanged, so "80FF0000" keeps alpha 0x80.
        if (text.size() == 6) {
            if (StrToUint(text, value, 16) != 0) return false;
            out = value | 0xFF000000u;
            return true;
        }
        if (text.size() == 8) {
            if (StrToUint(text, value, 16) != 0) return false;
            out = value;
            return true;
        }
        return false;
    }
    std::vector<std::string_view> parts = SplitAtCommas(text);
    // Three or four comma-separated floats are required; each part may have leading blanks but no
    // trailing ones, so "1, 0.5, 0" is read while "1 ,0.5,0" is not.
    if (parts.size() < 3 || parts.size() > 4) return false;
    float values[4];
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!StrToFloat(parts[i], values[i])) return false;
    COLORF color;
    if (parts.size() == 3) {
        color = {values[0], values[1], values[2], 1.0f};
    } else {
        // With four parts the first is alpha, so "0.5,1,0,0" is half-transparent red, 0x7FFF0000.
        color = {values[1], values[2], values[3], values[0]};
    }
    out = ColorFToColor(color);
    return true;
}

// ---------------------------------------------------------------------------------------------
// [Colours]

namespace {

// Values at or below zero give 0, at or above 1 give 255, and the rest are truncated: 0.5 * 255 =
// 127.5 gives 127, not 128.
std::uint32_t ComponentToByte(float value) {
    if (!(value > 0.0f)) return 0;  // also NaN
    if (value >= 1.0f) return 255;
    return static_cast<std::uint32_t>(value * 255.0f);
}

}  // namespace

// Components are packed alpha, red, green, blue from the high byte down, each clamped by
// ComponentToByte.
std::uint32_t ColorFToColor(const COLORF& c) {
    return (ComponentToByte(c.a) << 24) | (ComponentToByte(c.r) << 16) |
           (ComponentToByte(c.g) << 8) | ComponentToByte(c.b);
}

COLORF HsvToColorF(float h, float s, float v) {
    // Only the fractional part of the hue is used, so whole turns wrap and 1.25 acts as 0.25. The
    // sector i picks which of v, p, q, t go to red, green and blue; for hue 0.5 with s = v = 1, h6
    // = 3, f = 0, p = 0 and q = 1, giving (0, 1, 1).
    float h6 = (h - std::trunc(h)) * 6.0f;
    int i = static_cast<int>(std::trunc(h6));
    float f = h6 - static_cast<float>(i);
    float p = v * (1 - s);
    float q = v * (1 - s * f);
    float t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

// ---------------------------------------------------------------------------------------------
// [Strings]

std::string TrimWhitespace(std::string_view text) {
    // Form feed is not in this set, so it is kept at either end; an all-blank text yields empty
    // text.
    static constexpr std::string_view kSpace(" \t\n\v\r");
    std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(kSpace);
    return std::string(text.substr(first, last - first + 1));
}

std::string LowerCase(std::string_view text) {
    std::string out(text);
    // Case mapping goes through the code page 1250 tables, so accented letters in the paired
    // ranges change too, not only A to Z.
    for (char& c : out)
        c = base::CharToLower(c);
    return out;
}

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = base::CharToUpper(c);
    return out;
}

int CompareNoCase(std::string_view a, std::string_view b) {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Both sides are upper-cased before comparing, so non-letters sort against upper-case
        // letters: "a_" against "aB" compares '_' (0x5F) with 'B' (0x42) and returns 1.
        auto x = static_cast<unsigned char>(base::CharToUpper(a[i]));
        auto y = static_cast<unsigned char>(base::CharToUpper(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter sorts first.
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty pattern would match at every offset without advancing, so the text is returned
    // unchanged.
    if (from.empty()) return std::string(text);
    std::string out;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(from, start);
        if (at == std::string_view::npos) break;
        out.append(text.substr(start, at - start));
        out.append(to);
        // Searching resumes after the whole match, so matches never overlap: replacing "aa" in
        // "aaa" changes only the first two characters.
        start = at + from.size();
    }
    out.append(text.substr(start));
    return out;
}

std::string ConvertLineEnds(std::string_view text, std::string_view lineEnd) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            // A CR directly followed by LF is consumed as one line end; "a\r\r\nb" therefore gets
            // two line ends, one for the lone CR and one for the pair.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out.append(lineEnd);
        } else if (c == '\n') {
            out.append(lineEnd);
        } else {
            out += c;
        }
    }
    return out;
}

std::string ExtractFilePath(std::string_view path) {
    // ':' counts as a separator too, so a drive-relative "C:file.txt" gives "C:".
    std::size_t at = path.find_last_of("\\/:");
    return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at + 1));
}
