// The '#'-placeholder formatter.
#include "Common/Format.h"

#include <charconv>

#include "Common/Conversions.h"

// Searching starts after the previous insertion. For example, Format("#/#") % "a#" gives "a#/#"
// with the search resuming at 2, so the next argument fills the '#' at position 3.
Format& Format::operator%(std::string_view value) {
    std::size_t at = text_.find('#', searchFrom_);
    if (at == std::string::npos) return *this;
    text_.replace(at, 1, value);
    searchFrom_ = at + value.size();
    return *this;
}

// Decimal integers are written in place, as IntToStr and UintToStr write them.
Format& Format::operator%(std::int32_t value) {
    // Sixteen characters hold any 32-bit value with its sign, which needs at most 11.
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
    return *this % std::string_view(digits, static_cast<std::size_t>(end - digits));
}

Format& Format::operator%(std::uint32_t value) {
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
    return *this % std::string_view(digits, static_cast<std::size_t>(end - digits));
}

Format& Format::operator%(float value) {
    return *this % FloatToStr(value, 'g', 6);
}
