// Code page 1250: the letter test, the case tables, and conversion to and from UTF-8 (checked
// against the C library's own CP1250 converter).
#include "Common/Cp1250.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

namespace {

std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// The system's CP1250 -> UTF-8 conversion of one byte; empty when it has none for the byte.
std::string SystemUtf8Of(unsigned char byte) {
    iconv_t cd = iconv_open("UTF-8", "CP1250");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "<no converter>";
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 1, outLeft = sizeof(out);
    std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1)) return {};
    return std::string(out, sizeof(out) - outLeft);
}

// The letters of the upper half of the code page, as (upper, lower) pairs.
const std::pair<const char8_t*, const char8_t*> kLetterPairs[] = {
    {u8"Š", u8"š"}, {u8"Ś", u8"ś"}, {u8"Ť", u8"ť"}, {u8"Ž", u8"ž"}, {u8"Ź", u8"ź"}, {u8"Ł", u8"ł"},
    {u8"Ą", u8"ą"}, {u8"Ş", u8"ş"}, {u8"Ż", u8"ż"}, {u8"Ľ", u8"ľ"}, {u8"Ŕ", u8"ŕ"}, {u8"Á", u8"á"},
    {u8"Â", u8"â"}, {u8"Ă", u8"ă"}, {u8"Ä", u8"ä"}, {u8"Ĺ", u8"ĺ"}, {u8"Ć", u8"ć"}, {u8"Ç", u8"ç"},
    {u8"Č", u8"č"}, {u8"É", u8"é"}, {u8"Ę", u8"ę"}, {u8"Ë", u8"ë"}, {u8"Ě", u8"ě"}, {u8"Í", u8"í"},
    {u8"Î", u8"î"}, {u8"Ď", u8"ď"}, {u8"Đ", u8"đ"}, {u8"Ń", u8"ń"}, {u8"Ň", u8"ň"}, {u8"Ó", u8"ó"},
    {u8"Ô", u8"ô"}, {u8"Ő", u8"ő"}, {u8"Ö", u8"ö"}, {u8"Ř", u8"ř"}, {u8"Ů", u8"ů"}, {u8"Ú", u8"ú"},
    {u8"Ű", u8"ű"}, {u8"Ü", u8"ü"}, {u8"Ý", u8"ý"}, {u8"Ţ", u8"ţ"},
};

char Byte(const char8_t* utf8) {
    std::string bytes = base::Utf8ToCp1250(Utf8(utf8));
    EXPECT_EQ(bytes.size(), 1u) << Utf8(utf8);
    return bytes.empty() ? '\0' : bytes[0];
}

TEST(Cp1250Case, PairsMapBothWays) {
    for (const auto& [upperUtf8, lowerUtf8] : kLetterPairs) {
        char upper = Byte(upperUtf8), lower = Byte(lowerUtf8);
        ASSERT_NE(upper, '?') << Utf8(upperUtf8);
        ASSERT_NE(lower, '?') << Utf8(lowerUtf8);
        EXPECT_EQ(base::CharToLower(upper), lower) << Utf8(upperUtf8);
        EXPECT_EQ(base::CharToUpper(lower), upper) << Utf8(lowerUtf8);
        EXPECT_EQ(base::CharToUpper(upper), upper) << Utf8(upperUtf8);
        EXPECT_EQ(base::CharToLower(lower), lower) << Utf8(lowerUtf8);
        EXPECT_TRUE(base::IsCharAlpha(upper) && base::IsCharAlpha(lower)) << Utf8(upperUtf8);
    }
    for (char c = 'A'; c <= 'Z'; ++c) {
        EXPECT_EQ(base::CharToLower(c), c + 32);
        EXPECT_EQ(base::CharToUpper(static_cast<char>(c + 32)), c);
    }
}

TEST(Cp1250Case, EveryOtherByteStaysAsItIs) {
    // 40 pairs above plus 26 ASCII pairs; nothing else may change case.
    int changedUp = 0, changedDown = 0;
    for (int i = 0; i < 256; ++i) {
        char c = static_cast<char>(i);
        if (base::CharToUpper(c) != c) ++changedUp;
        if (base::CharToLower(c) != c) ++changedDown;
        // A byte that changes case must come back from the opposite mapping.
        EXPECT_EQ(base::CharToLower(base::CharToUpper(c)), base::CharToLower(c)) << i;
    }
    EXPECT_EQ(changedUp, 66);
    EXPECT_EQ(changedDown, 66);
    const char8_t* unchanged[] = {u8"ß", u8"µ", u8"×", u8"÷", u8"§", u8"€", u8"˙", u8"ˇ"};
    for (const char8_t* text : unchanged) {
        char c = Byte(text);
        EXPECT_EQ(base::CharToUpper(c), c) << Utf8(text);
        EXPECT_EQ(base::CharToLower(c), c) << Utf8(text);
    }
}

TEST(Cp1250Letters, LettersDigitsAndSymbols) {
    EXPECT_TRUE(base::IsCharAlpha('a'));
    EXPECT_TRUE(base::IsCharAlpha('Z'));
    EXPECT_TRUE(base::IsCharAlpha(Byte(u8"ß")));
    EXPECT_TRUE(base::IsCharAlpha(Byte(u8"µ")));
    const char8_t* notLetters[] = {u8"×", u8"÷", u8"§", u8"€", u8"ˇ", u8"˘",      u8"˛", u8"˝",
                                   u8"˙", u8"´", u8"¨", u8"¸", u8"°", u8"\u00A0", u8"«", u8"–"};
    for (const char8_t* text : notLetters)
        EXPECT_FALSE(base::IsCharAlpha(Byte(text))) << Utf8(text);
    for (char c : std::string(" _-@[`{~0129\t\n"))
        EXPECT_FALSE(base::IsCharAlpha(c)) << c;
    EXPECT_TRUE(base::IsCharAlphaNumeric('0'));
    EXPECT_TRUE(base::IsCharAlphaNumeric('9'));
    EXPECT_TRUE(base::IsCharAlphaNumeric(Byte(u8"ą")));
    EXPECT_FALSE(base::IsCharAlphaNumeric('_'));
}

TEST(Cp1250Utf8, EveryByteMatchesTheSystemConverter) {
    for (int i = 1; i < 256; ++i) {
        auto byte = static_cast<unsigned char>(i);
        std::string expected = SystemUtf8Of(byte);
        std::string ours = base::Cp1250ToUtf8(std::string(1, static_cast<char>(byte)));
        if (expected.empty()) {
            // Unassigned in the code page: kept as the C1 control of the same value.
            EXPECT_EQ(ours, std::string({static_cast<char>(0xC2), static_cast<char>(byte)})) << i;
        } else {
            EXPECT_EQ(ours, expected) << "byte " << i;
        }
        EXPECT_EQ(base::Utf8ToCp1250(ours), std::string(1, static_cast<char>(byte))) << i;
    }
}

TEST(Cp1250Utf8, PolishTextRoundTrips) {
    std::string cp1250 = "Zażółć gęślą jaźń – „cytat” € 100%";
    std::string utf8 = Utf8(u8"Zażółć gęślą jaźń – „cytat” € 100%");
    EXPECT_EQ(base::Cp1250ToUtf8(cp1250), utf8);
    EXPECT_EQ(base::Utf8ToCp1250(utf8), cp1250);
    EXPECT_EQ(base::Cp1250ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(base::Cp1250ToUtf8(""), "");
}

TEST(Cp1250Utf8, UnknownAndMalformedInputBecomesQuestionMarks) {
    struct Case {
        std::string utf8;
        std::string expected;
    };
    const Case cases[] = {
        {Utf8(u8"ĉ"), "?"},      // Latin, but not in the code page
        {Utf8(u8"日本"), "??"},  // three-byte characters
        {Utf8(u8"a😀b"), "a?b"},  // a four-byte character
        {"\x80", "?"},           // a stray continuation byte
        {"a\xBF\xBF"
         "b",
         "a??b"},
        {"\xC4", "?"},  // truncated at the end
        {"\xE2\x82", "?"},
        {"\xE2\x82"
         "A",
         "?A"},  // truncated before an ASCII byte
        {"\xC4\xC4\x85",
         "?"
         "\xB9"},           // truncated before a valid sequence
        {"\xC0\x80", "?"},  // overlong NUL
        {"\xC1\xBF", "?"},
        {"\xE0\x80\xAF", "?"},  // overlong '/'
        {"\xF0\x80\x80\x80", "?"},
        {"\xED\xA0\x80", "?"},              // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", "?"},          // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", "?????"},  // five-byte forms do not exist
        {"\xFF\xFE", "??"},
        {Utf8(u8"\u0080"), "?"},     // a C1 control the code page uses for €
        {Utf8(u8"\u0081"), "\x81"},  // one it leaves unassigned
        {std::string("\0", 1), std::string("\0", 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(base::Utf8ToCp1250(c.utf8), c.expected) << testing::PrintToString(c.utf8);
}

TEST(Cp1250Utf8, CodePointLookupBothWays) {
    EXPECT_EQ(base::Cp1250ToCodePoint(0xB9), U'ą');
    EXPECT_EQ(base::Cp1250ToCodePoint('A'), U'A');
    EXPECT_EQ(base::Cp1250ToCodePoint(0x98), U'\u0098');
    EXPECT_EQ(base::CodePointToCp1250(U'Ż'), static_cast<char>(0xAF));
    EXPECT_EQ(base::CodePointToCp1250(U'€'), static_cast<char>(0x80));
    EXPECT_EQ(base::CodePointToCp1250(U'ß'), static_cast<char>(0xDF));
    EXPECT_EQ(base::CodePointToCp1250(char32_t{0xF1}), '?');
    EXPECT_EQ(base::CodePointToCp1250(0x110000), '?');
}

}  // namespace
