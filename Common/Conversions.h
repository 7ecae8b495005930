// Numbers, truth values, colours and byte counts to text and back, and small string functions.
// All text is code page 1250 bytes. Parsers report failure by their result and never raise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Four float components, nominally 0..1.
struct COLORF {
    float r = 0, g = 0, b = 0, a = 0;
};

// --- Numbers to text ---
std::string IntToStr(std::int32_t value);
// Digits above 9 are 'A', 'B', ...; `base` is 2..36 (another base is treated as 10).
std::string UintToStr(std::uint32_t value, std::uint32_t base = 10);
// Zeros go after the '-' of a negative value, which counts towards `width`. Never cuts.
std::string IntToStrZeroPad(std::int32_t value, std::uint32_t width);
// printf's "%.<precision><style>" conversion; style is one of e E f F g G a A.
std::string FloatToStr(double value, char style = 'g', int precision = 6);
// "1023 B", "1 kB", "2 kB" (printf's rounding of 1.5), ... up to "EB".
std::string SizeToStr(std::uint64_t bytes);

// --- Text to numbers ---
// 0 on success, -1 for an empty text or a character that is not a digit of `base`,
// -2 when the value does not fit 32 bits. No sign, no white space, no prefix.
int StrToUint(std::string_view text, std::uint32_t& out, std::uint32_t base = 10);
// Decimal with one optional sign; 0, -1 or -2 as above. A lone sign gives 0.
int StrToInt(std::string_view text, std::int32_t& out);
// Leading spaces and tabs, optional sign, digits with an optional '.', an optional exponent
// introduced by e, E, d or D. Nothing may follow.
bool StrToFloat(std::string_view text, double& out);
bool StrToFloat(std::string_view text, float& out);
// "0" "f" "F" "false" "False" "FALSE" / "1" "t" "T" "true" "True" "TRUE", exactly.
bool StrToBool(std::string_view text, bool& out);
// A colour name, RRGGBB, AARRGGBB, "r,g,b" or "a,r,g,b" (components 0..1).
bool StrToColor(std::string_view text, std::uint32_t& out);

// --- Colours ---
std::uint32_t ColorFToColor(const COLORF& color);
// Hue in turns (1 = full circle), saturation and value 0..1; alpha 1.
COLORF HsvToColorF(float hue, float saturation, float value);

// --- Strings ---
// Strips space, tab, LF, VT and CR (not form feed) from both ends.
std::string TrimWhitespace(std::string_view text);
std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);
// <0, 0, >0: both texts upper-cased, then compared as unsigned bytes.
int CompareNoCase(std::string_view a, std::string_view b);
// Left to right, without overlap; replaced text is not searched again. Empty `from`: unchanged.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// Every CR LF, lone CR and lone LF becomes `lineEnd`.
std::string ConvertLineEnds(std::string_view text, std::string_view lineEnd);
// Up to and including the last '\', '/' or ':'; empty when there is none.
std::string ExtractFilePath(std::string_view path);
