// Reading effect sources: stage selection and uniform declarations.
#include "platform/gpu/EffectSource.h"

#include <algorithm>
#include <regex>

namespace platform::gpu {

namespace {

// Comments become spaces (line ends kept), so that commented-out code declares nothing.
std::string WithoutComments(const std::string& source) {
    std::string out = source;
    std::size_t i = 0;
    while (i < out.size()) {
        // Blanking characters in place keeps the text the same length, so positions found in the
        // result also index the original source; StageSource relies on this.
        if (out.compare(i, 2, "//") == 0) {
            while (i < out.size() && out[i] != '\n')
                out[i++] = ' ';
        } else if (out.compare(i, 2, "/*") == 0) {
            // An unterminated block comment blanks everything to the end.
            std::size_t end = out.find("*/", i + 2);
            std::size_t stop = end == std::string::npos ? out.size() : end + 2;
            for (; i < stop; ++i)
                if (out[i] != '\n') out[i] = ' ';
        } else {
            ++i;
        }
    }
    return out;
}

}  // namespace

bool HasStageBlocks(const std::string& source) {
    // The directive must begin a line, after nothing but spaces or tabs. The \b keeps names like
    // VERTEXES from counting.
    static const std::regex kVertex(R"((^|\n)[ \t]*#[ \t]*ifdef[ \t]+VERTEX\b)");
    static const std::regex kFragment(R"((^|\n)[ \t]*#[ \t]*ifdef[ \t]+FRAGMENT\b)");
    std::string text = WithoutComments(source);
    return std::regex_search(text, kVertex) && std::regex_search(text, kFragment);
}

std::string StageSource(const std::string& source, const char* stage) {
    static const std::regex kVersion(R"((^|\n)[ \t]*#[ \t]*version[^\n]*(\n|$))");
    std::smatch match;
    std::string text = WithoutComments(source);
    if (!std::regex_search(text, match, kVersion))
        return std::string("#version 330 core\n#define ") + stage + "\n#line 1\n" + source;
    std::size_t end = static_cast<std::size_t>(match.position(0) + match.length(0));
    int nextLine = 1 + static_cast<int>(std::count(source.begin(), source.begin() + end, '\n'));
    std::string head = source.substr(0, end);
    // A #version line at the very end of the file, with no newline after it, gets one so that
    // #define starts its own line.
    if (head.empty() || head.back() != '\n') head += '\n';
    return head + "#define " + stage + "\n#line " + std::to_string(nextLine) + "\n" +
           source.substr(end);
}

std::vector<DeclaredUniform> ScanUniforms(const std::string& source) {
    // Only a plain type-and-name declaration matches; one with an array size or an extra qualifier
    // word does not.
    static const std::regex kUniform(R"(\buniform\s+(\w+)\s+(\w+)\s*;)");
    std::string text = WithoutComments(source);
    std::vector<DeclaredUniform> out;
    for (std::sregex_iterator it(text.begin(), text.end(), kUniform), end; it != end; ++it) {
        std::string name = (*it)[2];
        bool known = std::any_of(out.begin(), out.end(),
                                 [&](const DeclaredUniform& u) { return u.name == name; });
        // When a name repeats, for example when it is declared in both stage blocks, the first
        // declaration's type is kept.
        if (!known) out.push_back({(*it)[1], name});
    }
    return out;
}

}  // namespace platform::gpu
