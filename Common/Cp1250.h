// Code page 1250, the program's text encoding: letter classes, case mapping, and conversion to
// and from UTF-8 where text crosses into the operating system.
#pragma once

#include <string>
#include <string_view>

namespace base {

// Letters of code page 1250: ASCII letters and the Central European letters (Polish among them).
bool IsCharAlpha(char c);
// Letters and the digits '0'..'9': what counts as part of a word.
bool IsCharAlphaNumeric(char c);

// Case mapping of one byte; bytes that are not letters, or have no counterpart in the code page
// (such as the sharp s), come back unchanged.
char CharToLower(char c);
char CharToUpper(char c);

// The Unicode code point of a byte. The five bytes the code page leaves unassigned map to the
// C1 control with the same value, so that every byte survives a round trip.
char32_t Cp1250ToCodePoint(unsigned char byte);
// The byte for a code point; '?' for one the code page lacks.
char CodePointToCp1250(char32_t codePoint);

std::string Cp1250ToUtf8(std::string_view text);
// Malformed UTF-8 sequences and characters the code page lacks each become one '?'.
std::string Utf8ToCp1250(std::string_view text);

}  // namespace base
