/*
 * Renders an error's message and turns every "[Name,123]" position into "[Name,#]", so tests
 * compare text free of line numbers.
 */
#include "tests/support/ErrorText.h"

#include <regex>

namespace test {

std::string RenderWithoutLines(const err::Error& error, const std::string& prefix,
                               const std::string& separator) {
    static const std::regex kPosition(R"(\[([A-Za-z0-9_]+),-?[0-9]+\])");
    return std::regex_replace(error.GetMessage(prefix, separator), kPosition, "[$1,#]");
}

}  // namespace test
