// The '#'-placeholder formatter.
#include "Common/Format.h"

#include "Common/Conversions.h"

Format& Format::operator%(std::string_view value) {
    std::size_t at = text_.find('#', searchFrom_);
    if (at == std::string::npos) return *this;
    text_.replace(at, 1, value);
    searchFrom_ = at + value.size();
    return *this;
}

Format& Format::operator%(std::int32_t value) { return *this % IntToStr(value); }

Format& Format::operator%(std::uint32_t value) { return *this % UintToStr(value, 10); }

Format& Format::operator%(float value) { return *this % FloatToStr(value, 'g', 6); }
