// Error lines, their rendering and the machine-specific first lines of the derived kinds.
#include "Common/Error.h"

#include <cerrno>

#include "Common/Conversions.h"
#include "Common/ResultCodes.h"
#include "platform/System.h"

namespace err {

// Delegates to Push, so an empty message leaves the error with no lines at all.
Error::Error(std::string_view message, std::string_view file, int line) {
    Push(message, file, line);
}

void Error::Push(std::string_view message, std::string_view file, int line) {
    // Every call with an empty message is ignored, so a layer may push an optional context line
    // without checking it first.
    if (message.empty()) return;
    std::size_t slash = file.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? file : file.substr(slash + 1);

    std::string text;
    if (!name.empty() || line != 0) {
        text += '[';
        text += name;
        if (!name.empty() && line != 0) text += ',';
        if (line != 0) text += IntToStr(line);
        text += "] ";
    }
    text += message;
    messages_.push_back(std::move(text));
}

void Error::GetMessage(std::string& out, std::string_view prefix,
                       std::string_view separator) const {
    out.clear();
    // Walks backwards so the outermost context comes first and the innermost cause comes last.
    for (auto it = messages_.rbegin(); it != messages_.rend(); ++it) {
        if (!out.empty()) out += separator;
        out += prefix;
        out += *it;
    }
}

std::string Error::GetMessage(std::string_view prefix, std::string_view separator) const {
    std::string out;
    GetMessage(out, prefix, separator);
    return out;
}

Win32API::Win32API(std::string_view message, std::string_view file, int line) {
    int code = errno;  // first, before anything below can change it
    std::string text = "(Win32API,";
    text += UintToStr(static_cast<unsigned>(code), 10);
    text += ") ";
    text += platform::GetErrorText(code);
    // The system line is pushed before the caller's message, so it becomes the innermost line and
    // is rendered last.
    Push(text);
    Push(message, file, line);
}

DirectX::DirectX(std::int32_t result, std::string_view message, std::string_view file,
                 int line) {
    // A code missing from the table yields the texts "Unknown" and "n/a".
    ResultCodeText names = LookupResultCode(result);
    std::string text = "(DirectX,";
    // The result is printed as a signed value, so E_FAIL appears as -2147467259.
    text += IntToStr(result);
    text += ") ";
    text += names.name;
    text += " (";
    text += names.description;
    text += ")";
    Push(text);
    Push(message, file, line);
}

QEN2::QEN2(const qen::Error& cause, std::string_view message, std::string_view file, int line) {
    std::string text = "(QEN2,";
    text += IntToStr(cause.type);
    text += ") char ";
    text += UintToStr(cause.index, 10);
    text += " row ";
    text += UintToStr(cause.row, 10);
    text += " col ";
    text += UintToStr(cause.column, 10);
    text += ": ";
    text += cause.GetDescription();
    Push(text);
    Push(message, file, line);
}

}  // namespace err

namespace qen {

Error::Error(int type, std::string message, std::string_view document, std::uint32_t index)
    : type(type), index(index), row(1), column(1), message(std::move(message)) {
    // The index is clamped to the document's length. Row and column start at 1; for "a\r\nbc" with
    // index 4, the CR raises the row, the LF after it is skipped, and 'b' advances the column,
    // giving row 2, column 2.
    std::size_t end = index < document.size() ? index : document.size();
    for (std::size_t i = 0; i < end; ++i) {
        char c = document[i];
        if (c == '\r') {
            ++row;
            column = 1;
        } else if (c == '\n') {
            if (i > 0 && document[i - 1] == '\r') continue;  // CR LF counts once
            ++row;
            column = 1;
        } else {
            ++column;
        }
    }
}

std::string Error::GetDescription() const {
    switch (type) {
        case 0: return "Niespodziewany koniec dokumentu";
        case 1: return "Blad skladni znaku specjalnego";
        case 2: return "Polaczone elementy";
        // Only type 3 carries its own text; the other types ignore `message`.
        case 3: return message;
        default: return "Nieznany blad";
    }
}

}  // namespace qen
