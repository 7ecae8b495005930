// Numbers, truth values, colours and sizes to text and back, the string helpers and the
// '#'-placeholder formatter.
#include "Common/Conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Common/Format.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Format

TEST(Format, FillsPlaceholdersLeftToRight) {
    // Each % fills the next unfilled '#' of the pattern in order, so three arguments against three
    // placeholders give "2006-12-5"; the cases below try fewer and more arguments than
    // placeholders.
    EXPECT_EQ((Format("#-#-#") % 2006 % 12 % 5).str(), "2006-12-5");
    EXPECT_EQ((Format("Odczytano ze strumienia #/# B") % 10u % 20u).str(),
              "Odczytano ze strumienia 10/20 B");
    // With one argument for two placeholders, the second '#' is left in the text as written rather
    // than removed or blanked.
    EXPECT_EQ((Format("Odczytano ze strumienia #/# B") % 10u).str(),
              "Odczytano ze strumienia 10/# B");
    // Arguments beyond the last placeholder are dropped without error, and a pattern with no '#'
    // comes back unchanged.
    EXPECT_EQ((Format("no placeholder") % 1 % "x").str(), "no placeholder");
    EXPECT_EQ((Format("") % 1).str(), "");
    // An empty argument still uses up a placeholder: "" fills the first '#' and "b" the second, so
    // the result is just "b".
    EXPECT_EQ((Format("##") % "" % "b").str(), "b");
}

// Placeholders are found in the pattern, not in the growing result, so a '#' that an argument
// brings in must never be filled by a later argument.
TEST(Format, InsertedTextIsNeverAPlaceholder) {
    EXPECT_EQ((Format("a#b") % "#").str(), "a#b");
    // After "#" fills the only placeholder of the pattern, "X" finds none left and is discarded,
    // even though the result now holds a '#'.
    EXPECT_EQ((Format("a#b") % "#" % "X").str(), "a#b");
    // "##" fills the first placeholder and 7 the second; if inserted text were scanned again, 7
    // would land inside "##" instead.
    EXPECT_EQ((Format("#/#") % "##" % 7).str(), "##/7");
    EXPECT_EQ((Format("Plik \"#\" (#)") % std::string("c#d") % 3).str(), "Plik \"c#d\" (3)");
}

TEST(Format, ConvertsEachArgumentType) {
    // The minimum is spelled -2147483647 - 1 because 2147483648 does not fit in int, and the
    // unsigned maximum must print as 4294967295, not as -1.
    EXPECT_EQ(
        (Format("# # # #") % std::int32_t{-2147483647 - 1} % std::uint32_t{4294967295u} % 0 % -7)
            .str(),
        "-2147483648 4294967295 0 -7");
    // Floats come out as %g with default precision would write them: 1e7f becomes "1e+07" and
    // -2.0f loses its fraction.
    EXPECT_EQ((Format("# # # #") % 1.5f % 0.1f % 1e7f % -2.0f).str(), "1.5 0.1 1e+07 -2");
    // std::string_view, std::string and plain const char* arguments are all inserted verbatim.
    EXPECT_EQ((Format("#|#") % std::string_view("sv") % std::string("str")).str(), "sv|str");
    const char* cString = "c";
    EXPECT_EQ((Format("#") % cString).str(), "c");
}

// Ties Format to IntToStr and UintToStr so both paths write integers alike; casting to uint32_t
// keeps the bit pattern, so -1 is also checked as 4294967295.
TEST(Format, IntegersAsIntToStrWritesThem) {
    for (std::int32_t value : {0, 1, -1, 9, 10, -10, 2147483647, -2147483647 - 1, 123456789}) {
        EXPECT_EQ((Format("<#>") % value).str(), "<" + IntToStr(value) + ">");
        auto u = static_cast<std::uint32_t>(value);
        EXPECT_EQ((Format("<#>") % u).str(), "<" + UintToStr(u) + ">");
    }
}

// ---------------------------------------------------------------------------------------------
// Numbers to text

TEST(NumbersToText, IntegersInEveryBase) {
    // The minimum value must work even though its magnitude cannot be negated inside int32_t.
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-1), "-1");
    EXPECT_EQ(IntToStr(2147483647), "2147483647");
    EXPECT_EQ(IntToStr(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(UintToStr(0, 10), "0");
    // Digits above 9 are upper-case letters: 255 in base 16 is "FF", 35 in base 36 is "Z", and 36
    // is "10".
    EXPECT_EQ(UintToStr(255, 16), "FF");
    // The all-ones value in base 2 gives the longest output, 32 '1' characters.
    EXPECT_EQ(UintToStr(4294967295u, 2), std::string(32, '1'));
    EXPECT_EQ(UintToStr(35, 36), "Z");
    EXPECT_EQ(UintToStr(36, 36), "10");
    EXPECT_EQ(UintToStr(4294967295u), "4294967295");
}

// The width counts the sign and the zeros go between sign and digits, so -5 at width 3 is "-05"; a
// width at or below the text length, including 0, leaves the number unpadded.
TEST(NumbersToText, ZeroPaddingKeepsTheSignInFront) {
    struct Case {
        std::int32_t value;
        std::uint32_t width;
        const char* expected;
    };
    // The minimum value, 11 characters as "-2147483648", is padded to 12 as "-02147483648".
    const Case cases[] = {
        {5, 2, "05"},  {-5, 3, "-05"}, {2006, 2, "2006"}, {0, 4, "0000"},
        {-5, 2, "-5"}, {-5, 1, "-5"},  {7, 0, "7"},       {-2147483647 - 1, 12, "-02147483648"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntToStrZeroPad(c.value, c.width), c.expected) << c.value << "/" << c.width;
}

TEST(NumbersToText, FloatsAsPrintfWritesThem) {
    EXPECT_EQ(FloatToStr(1.5, 'g', 6), "1.5");
    EXPECT_EQ(FloatToStr(2.5, 'f', 0), "2");  // printf rounds half to even
    EXPECT_EQ(FloatToStr(3.14159, 'f', 2), "3.14");
    EXPECT_EQ(FloatToStr(1234567.0, 'g', 6), "1.23457e+06");
    EXPECT_EQ(FloatToStr(0.5, 'e', 1), "5.0e-01");
    // At precision 0 with 'f', 1e300 prints as 301 integer digits and no decimal point.
    EXPECT_EQ(FloatToStr(1e300, 'f', 0).size(), 301u);  // longer than any fixed buffer
    EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity(), 'g', 6), "-inf");
}

// FloatToStr writes most styles without printf; whatever the value, style and precision, the
// text must be printf's: ties, subnormals, the extremes, infinities, NaNs of either sign, and
// random bit patterns of doubles and of floats widened to double.
TEST(NumbersToText, FloatsMatchPrintfForEveryStyle) {
    // The fixed values cover ties at several magnitudes, the %g switch between fixed and exponent
    // near 1e-4 and 1e15, the smallest subnormal, the smallest normal, the largest finite, and the
    // floats 0.1f and 2^24 widened to double.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.5,
                                  1.5,
                                  2.5,
                                  0.125,
                                  0.0625,
                                  1e-5,
                                  1e-4,
                                  123456.5,
                                  999999.5,
                                  9.9999995,
                                  1e15,
                                  1e16,
                                  1e21,
                                  1e22,
                                  5e-324,
                                  2.2250738585072014e-308,
                                  1.7976931348623157e308,
                                  -1.7976931348623157e308,
                                  0.1f,
                                  16777216.0f,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  -std::numeric_limits<double>::quiet_NaN()};
    // The fixed seed makes the 400 random rounds the same on every run, so a failure reappears
    // with the same values.
    std::mt19937_64 random(12);
    for (int i = 0; i < 400; ++i) {
        // Each round adds three values: all 64 bits read as a double, the low 32 bits read as a
        // float, and the low 32 bits as a signed integer divided by 1000, giving values near
        // three-place decimals.
        std::uint64_t bits = random();
        double d;
        // memcpy reinterprets the bits without breaking aliasing rules; random patterns may also
        // be NaNs, infinities or subnormals.
        std::memcpy(&d, &bits, sizeof d);
        values.push_back(d);
        float f;
        auto low = static_cast<std::uint32_t>(bits);
        std::memcpy(&f, &low, sizeof f);
        values.push_back(f);
        values.push_back(static_cast<double>(static_cast<std::int32_t>(low)) / 1000.0);
    }
    for (char style : std::string_view("eEfFgGaA"))
        for (int precision : {0, 1, 2, 3, 6, 9, 17, 40, 99}) {
            // The pattern is "%.*" plus the style letter, so the precision is passed as an
            // argument; the zero byte ends the string.
            char pattern[8] = {'%', '.', '*', style, 0};
            for (double value : values) {
                // snprintf with a null buffer and size 0 returns the length it would write; one
                // more byte holds the terminator for the second call.
                std::vector<char> expected(std::snprintf(nullptr, 0, pattern, precision, value) +
                                           1);
                std::snprintf(expected.data(), expected.size(), pattern, precision, value);
                // ASSERT stops at the first mismatch, because a broken style would otherwise
                // report over many thousands of style, precision and value combinations.
                ASSERT_EQ(FloatToStr(value, style, precision), expected.data())
                    << style << " " << precision << " " << value;
            }
        }
}

TEST(NumbersToText, SizesPickTheLargestUnit) {
    struct Case {
        std::uint64_t bytes;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0 B"},           {1023, "1023 B"},     {1024, "1 kB"},       {1536, "2 kB"},
        {2560, "2 kB"},       {1048575, "1024 kB"}, {1048576, "1 MB"},    {1ull << 30, "1 GB"},
        {5ull << 40, "5 TB"}, {1ull << 50, "1 PB"}, {1ull << 60, "1 EB"}, {~0ull, "16 EB"},
    };
    // The largest 64-bit value is just under 16 EB and rounds up to "16 EB" in the top unit.
    for (const Case& c : cases)
        EXPECT_EQ(SizeToStr(c.bytes), c.expected) << c.bytes;
}

// ---------------------------------------------------------------------------------------------
// Text to numbers

TEST(TextToNumbers, UnsignedWithResultCodes) {
    // Result codes: 0 on success, -1 for text that is not a number in the base, -2 for a
    // well-formed number too big for 32 bits.
    struct Case {
        const char* text;
        std::uint32_t base;
        int result;
        std::uint32_t value;  // checked on success only
    };
    // No sign, prefix or white space is accepted, digits may be either case and leading zeros are
    // fine; the 20-digit case must report -2 rather than wrap around.
    const Case cases[] = {
        {"0", 10, 0, 0},
        {"4294967295", 10, 0, 4294967295u},
        {"4294967296", 10, -2, 0},
        {"99999999999999999999", 10, -2, 0},
        {"12a", 10, -1, 0},
        {"", 10, -1, 0},
        {"-1", 10, -1, 0},
        {"+1", 10, -1, 0},
        {" 1", 10, -1, 0},
        {"1 ", 10, -1, 0},
        {"0x1F", 16, -1, 0},
        {"fF", 16, 0, 255},
        {"FFFFFFFF", 16, 0, 4294967295u},
        {"100000000", 16, -2, 0},
        {"g", 16, -1, 0},
        {"z", 36, 0, 35},
        {"Zz", 36, 0, 35 * 36 + 35},
        {"102", 2, -1, 0},
        {"0007", 8, 0, 7},
        {"\xB9", 36, -1, 0},  // a cp1250 letter is no digit
    };
    for (const Case& c : cases) {
        // 12345 is a sentinel; out is checked only on success, so a failure may leave any value
        // there.
        std::uint32_t out = 12345;
        EXPECT_EQ(StrToUint(c.text, out, c.base), c.result) << c.text << " base " << c.base;
        if (c.result == 0) {
            EXPECT_EQ(out, c.value) << c.text;
        }
    }
}

// One leading '+' or '-' is accepted, and "-2147483648" must parse although its magnitude exceeds
// the largest positive value.
TEST(TextToNumbers, SignedWithResultCodes) {
    struct Case {
        const char* text;
        int result;
        std::int32_t value;
    };
    const Case cases[] = {
        {"0", 0, 0},
        {"-0", 0, 0},
        {"+42", 0, 42},
        {"-42", 0, -42},
        {"2147483647", 0, 2147483647},
        {"-2147483648", 0, -2147483647 - 1},
        {"2147483648", -2, 0},
        {"-2147483649", -2, 0},
        {"99999999999999999999999", -2, 0},
        {"+", 0, 0},  // a lone sign reads as 0
        {"-", 0, 0},
        {"", -1, 0},
        {"+-1", -1, 0},
        {"1-", -1, 0},
        {" 1", -1, 0},
        {"1.0", -1, 0},
        {"0x10", -1, 0},
    };
    for (const Case& c : cases) {
        std::int32_t out = 12345;
        EXPECT_EQ(StrToInt(c.text, out), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(out, c.value) << c.text;
        }
    }
}

// Leading spaces and tabs are skipped but trailing ones fail; the exponent letter may be e, E, d
// or D and needs digits; inf, nan, hex and a decimal comma are rejected.
TEST(TextToNumbers, FloatsInTheStrictDecimalForm) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // "2d3" reads as 2 times 10^3 = 2000 and "2D-1" as 0.2; out-of-range values succeed as
    // HUGE_VAL or 0, and even a 20-digit exponent must not break the exponent reading.
    const Case cases[] = {
        {"1.5", true, 1.5},
        {" 1.5", true, 1.5},
        {"\t 2", true, 2},
        {"1.5 ", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"1e+5", true, 1e5},
        {"1E-2", true, 0.01},
        {"2d3", true, 2000},
        {"2D-1", true, 0.2},
        {"-.5", true, -0.5},
        {"5.", true, 5},
        {".5", true, 0.5},
        {".", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"+-1", false, 0},
        {"1.2.3", false, 0},
        {"e5", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {"0x1p3", false, 0},
        {"1,5", false, 0},
        {"1e400", true, HUGE_VAL},
        {"-1e400", true, -HUGE_VAL},
        {"1e-400", true, 0},
        {"1e99999999999999999999", true, HUGE_VAL},
    };
    for (const Case& c : cases) {
        double out = -777;
        EXPECT_EQ(StrToFloat(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(out, c.value) << c.text;
        }
    }
    // The float overload accepts the same text and narrows the result.
    float narrow = 0;
    EXPECT_TRUE(StrToFloat("0.25", narrow));
    EXPECT_EQ(narrow, 0.25f);
}

// "huge" is 10^400 times 10^-1 = 10^399, which overflows; "tiny" is 10^-401 times 10^10 = 10^-391,
// which underflows to 0.
TEST(TextToNumbers, OutOfRangeFloatsGoTheWayTheirMagnitudeSays) {
    // The exponent alone does not tell: a long mantissa can outweigh a negative exponent.
    std::string huge = "1" + std::string(400, '0') + "e-1";
    std::string tiny = "0." + std::string(400, '0') + "1e+10";
    double out = 0;
    ASSERT_TRUE(StrToFloat(huge, out));
    EXPECT_EQ(out, HUGE_VAL);
    ASSERT_TRUE(StrToFloat(tiny, out));
    EXPECT_EQ(out, 0.0);
    // The sign carries through to the overflowed result, giving -HUGE_VAL.
    ASSERT_TRUE(StrToFloat("-" + huge, out));
    EXPECT_EQ(out, -HUGE_VAL);
}

// Only exact spellings pass: all lower, all upper or capitalised, with no white space trimmed, and
// "00" is not "0".
TEST(TextToNumbers, TruthValuesMatchExactly) {
    const char* falses[] = {"0", "f", "F", "false", "False", "FALSE"};
    const char* trues[] = {"1", "t", "T", "true", "True", "TRUE"};
    const char* invalid[] = {"yes", "no", "tRUE", "fALSE", "", " true", "true ", "2", "00"};
    for (const char* text : falses) {
        // out starts at the opposite value to prove the call writes it.
        bool out = true;
        EXPECT_TRUE(StrToBool(text, out)) << text;
        EXPECT_FALSE(out) << text;
    }
    for (const char* text : trues) {
        bool out = false;
        EXPECT_TRUE(StrToBool(text, out)) << text;
        EXPECT_TRUE(out) << text;
    }
    for (const char* text : invalid) {
        bool out = false;
        EXPECT_FALSE(StrToBool(text, out)) << text;
    }
}

// ---------------------------------------------------------------------------------------------
// Colours

TEST(Colors, ParsesNamesHexAndComponents) {
    // Colours are 32-bit values with alpha in the top byte, then red, green and blue.
    struct Case {
        const char* text;
        bool ok;
        std::uint32_t color;
    };
    // Names match in any case and give alpha FF; six hex digits are opaque and eight carry alpha
    // first; "r,g,b" or "a,r,g,b" floats are scaled by 255, truncated and clamped, so 0.5 gives
    // 0x7F and 2 gives 0xFF, and a space may follow a comma but not precede one.
    const Case cases[] = {
        {"black", true, 0xFF000000},
        {"gray", true, 0xFF808080},
        {"silver", true, 0xFFC0C0C0},
        {"white", true, 0xFFFFFFFF},
        {"fuchsia", true, 0xFFFF00FF},
        {"red", true, 0xFFFF0000},
        {"orange", true, 0xFFFFA500},
        {"yellow", true, 0xFFFFFF00},
        {"lime", true, 0xFF00FF00},
        {"aqua", true, 0xFF00FFFF},
        {"blue", true, 0xFF0000FF},
        {"purple", true, 0xFF800080},
        {"maroon", true, 0xFF800000},
        {"olive", true, 0xFF808000},
        {"green", true, 0xFF008000},
        {"teal", true, 0xFF008080},
        {"Red", true, 0xFFFF0000},
        {"RED", true, 0xFFFF0000},
        {"ff8000", true, 0xFFFF8000},
        {"80FF8000", true, 0x80FF8000},
        {"000000", true, 0xFF000000},
        {"00000000", true, 0x00000000},
        {"1,0.5,0", true, 0xFFFF7F00},
        {"0.5,1,1,1", true, 0x7FFFFFFF},
        {"2,-1,0", true, 0xFFFF0000},
        {"1, 0, 0", true, 0xFFFF0000},
        {"1 ,0,0", false, 0},
        {"1,0", false, 0},
        {"1,0,0,0,0", false, 0},
        {"1,,0", false, 0},
        {"1,0,x", false, 0},
        {"", false, 0},
        {"fff", false, 0},
        {"ff800", false, 0},
        {"ff80000", false, 0},
        {"gg8000", false, 0},
        {"rouge", false, 0},
        {"0x8000", false, 0},
        {" red", false, 0},
    };
    for (const Case& c : cases) {
        // The sentinel is overwritten only on success; on failure out is not checked.
        std::uint32_t out = 0x12345678;
        EXPECT_EQ(StrToColor(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.color) << c.text << std::hex << " got 0x" << out;
        }
    }
}

// Components are clamped to 0..1 and scaled by 255 with truncation: 0.999 gives 254.7, stored as
// 0xFE; NaN becomes 0 and infinity clamps to 0xFF.
TEST(Colors, ComponentsAreClampedAndTruncated) {
    EXPECT_EQ(ColorFToColor({1, 0.5f, 0, 1}), 0xFFFF7F00u);
    EXPECT_EQ(ColorFToColor({-1, 2, 0, 0.999f}), 0xFE00FF00u);
    float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(ColorFToColor({nan, nan, nan, nan}), 0u);
    EXPECT_EQ(ColorFToColor({std::numeric_limits<float>::infinity(), 0, 0, 1}), 0xFFFF0000u);
}

// Hue runs from 0 to 1 around the circle and wraps beyond it, so 1.5 gives the cyan of 0.5; at
// 0.25 red is 0.5, and 0.501 times 255 truncates to 0x7F.
TEST(Colors, HsvCoversEachSixthOfTheCircle) {
    struct Case {
        float hue;
        std::uint32_t color;
    };
    const Case cases[] = {
        {0.0f, 0xFFFF0000},     {1.0f / 6, 0xFFFFFF00}, {2.0f / 6, 0xFF00FF00},
        {3.0f / 6, 0xFF00FFFF}, {4.0f / 6, 0xFF0000FF}, {5.0f / 6, 0xFFFF00FF},
        {1.0f, 0xFFFF0000},     {1.5f, 0xFF00FFFF},     {0.25f, 0xFF7FFF00},
    };
    for (const Case& c : cases) {
        COLORF color = HsvToColorF(c.hue, 1, 1);
        // Exact sixths land on 0 or 1 up to rounding; nudge them into the byte's middle.
        COLORF nudged{color.r + 0.001f, color.g + 0.001f, color.b + 0.001f, color.a};
        EXPECT_EQ(ColorFToColor(nudged), c.color) << c.hue;
    }
    // Zero saturation gives grey equal to the value in every channel with alpha 1, whatever the
    // hue.
    COLORF grey = HsvToColorF(0.3f, 0, 0.5f);
    EXPECT_FLOAT_EQ(grey.r, 0.5f);
    EXPECT_FLOAT_EQ(grey.g, 0.5f);
    EXPECT_FLOAT_EQ(grey.b, 0.5f);
    EXPECT_FLOAT_EQ(grey.a, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Strings

TEST(Strings, TrimRemovesOnlyItsFiveBytes) {
    // Only space, tab, CR, LF and vertical tab are trimmed, from both ends; inner white space
    // stays.
    EXPECT_EQ(TrimWhitespace(" \t\r\n\v x y \v\n\r\t "), "x y");
    // Form feed is not one of the five, so trimming stops at once and nothing is removed.
    EXPECT_EQ(TrimWhitespace("\f x \f"), "\f x \f");
    EXPECT_EQ(TrimWhitespace(" \t\n"), "");
    EXPECT_EQ(TrimWhitespace(""), "");
    EXPECT_EQ(TrimWhitespace("\xA0x\xA0"), "\xA0x\xA0");  // no-break space is not white space
}

TEST(Strings, CaseConversionCoversPolishLetters) {
    EXPECT_EQ(UpperCase("zażółć gęślą jaźń 1!"), "ZAŻÓŁĆ GĘŚLĄ JAŹŃ 1!");
    EXPECT_EQ(LowerCase("ZAŻÓŁĆ GĘŚLĄ JAŹŃ 1!"), "zażółć gęślą jaźń 1!");
    // The string's length is used, not its first zero byte, so text after an embedded NUL is
    // converted too.
    EXPECT_EQ(UpperCase(std::string("a\0b", 3)), std::string("A\0B", 3));
}

// Both sides are upper-cased and compared as unsigned bytes; a string that is a prefix of another
// sorts first.
TEST(Strings, CompareNoCaseOrdersAsUnsignedUpperCase) {
    EXPECT_EQ(CompareNoCase("abc", "ABC"), 0);
    EXPECT_EQ(CompareNoCase("ąb", "ĄB"), 0);
    EXPECT_LT(CompareNoCase("ab", "abc"), 0);
    EXPECT_GT(CompareNoCase("abc", "AB"), 0);
    EXPECT_LT(CompareNoCase("", "a"), 0);
    EXPECT_EQ(CompareNoCase("", ""), 0);
    EXPECT_LT(CompareNoCase("z", "ą"), 0);  // 0x5A < 0xA5: bytes compare unsigned
    EXPECT_GT(CompareNoCase("_", "a"), 0);  // '_' (0x5F) after 'A' (0x41) once upper-cased
}

// Matches are found left to right without overlap and scanning resumes after the inserted text, so
// "aaa" with "aa" to "b" gives "ba"; an empty search string leaves the text unchanged.
TEST(Strings, ReplaceAllDoesNotRescanInsertedText) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    };
    const Case cases[] = {
        {"aaa", "a", "aa", "aaaaaa"}, {"aaaa", "aa", "b", "bb"}, {"aaa", "aa", "b", "ba"},
        {"abc", "", "x", "abc"},      {"%%D", "%D", "X", "%X"},  {"", "a", "b", ""},
        {"abab", "ab", "", ""},       {"xyz", "q", "r", "xyz"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceAll(c.text, c.from, c.to), c.expected) << c.text << " " << c.from;
}

// CR LF, a lone CR and a lone LF each count as one break and become the given line end.
TEST(Strings, ConvertLineEndsTreatsEveryBreakKindAlike) {
    struct Case {
        const char* text;
        const char* lineEnd;
        const char* expected;
    };
    const Case cases[] = {
        {"a\r\nb\rc\n", "\r\n", "a\r\nb\r\nc\r\n"},
        {"a\r\nb\rc\n", "\n", "a\nb\nc\n"},
        {"a\n\r", "\r", "a\r\r"},  // LF then CR is two breaks
        {"\r", "\n", "\n"},        // a CR at the very end is a break
        {"\r\n\r\n", "|", "||"},
        {"no breaks", "\r\n", "no breaks"},
        {"", "\r\n", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertLineEnds(c.text, c.lineEnd), c.expected)
            << testing::PrintToString(std::string(c.text));
}

// Both slash kinds and ':' count as separators and the result keeps the last one; a name with no
// separator, or empty text, gives "".
TEST(Strings, ExtractFilePathKeepsTheLastSeparator) {
    EXPECT_EQ(ExtractFilePath("data\\tex.png"), "data\\");
    EXPECT_EQ(ExtractFilePath("c:x"), "c:");
    EXPECT_EQ(ExtractFilePath("x"), "");
    EXPECT_EQ(ExtractFilePath("/usr/share/a.qen"), "/usr/share/");
    EXPECT_EQ(ExtractFilePath("a/b\\c"), "a/b\\");
    EXPECT_EQ(ExtractFilePath("dir/"), "dir/");
    EXPECT_EQ(ExtractFilePath(""), "");
}

}  // namespace
