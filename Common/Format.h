// The '#'-placeholder formatter every message with variable parts is built with:
//   Format("Odczytano ze strumienia #/# B") % count % size
// Each argument fills the next '#' after the previous insertion, so a '#' inside an inserted
// value is never a placeholder. Surplus arguments are ignored; unfilled placeholders stay '#'.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class Format {
public:
    // Room for a few inserted values is reserved at once, so a typical message allocates once.
    explicit Format(std::string_view pattern) {
        text_.reserve(pattern.size() + 32);
        text_ = pattern;
    }

    Format& operator%(std::string_view value);
    Format& operator%(const std::string& value) { return *this % std::string_view(value); }
    Format& operator%(const char* value) { return *this % std::string_view(value); }
    Format& operator%(std::int32_t value);
    Format& operator%(std::uint32_t value);
    Format& operator%(float value);  // as FloatToStr(value, 'g', 6)

    const std::string& str() const { return text_; }

private:
    std::string text_;
    std::size_t searchFrom_ = 0;
};
