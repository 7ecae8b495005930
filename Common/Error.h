// The one error type of the system: a stack of message lines, innermost first, that every
// layer an error passes through may extend with its own context before raising it again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace err {

// The module name shown in an error line: the source file's last path component without its
// extension ("client/ResMngr/ResMngr.cpp" -> "ResMngr"). Works at compile time on __FILE__.
constexpr std::string_view ModuleName(std::string_view file) {
    std::size_t slash = file.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? file : file.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

class Error {
public:
    Error() = default;
    Error(std::string_view message, std::string_view file, int line);

    // Appends "[name,line] message" (name: `file` after its last '/' or '\'); nothing when
    // `message` is empty. An empty file and line 0 mean "no position".
    void Push(std::string_view message, std::string_view file = {}, int line = 0);

    // Renders the lines newest first: each gets `prefix`, lines are joined by `separator`.
    void GetMessage(std::string& out, std::string_view prefix, std::string_view separator) const;
    std::string GetMessage(std::string_view prefix = "", std::string_view separator = "\n") const;

    // Index 0 is the first line pushed (the innermost).
    const std::vector<std::string>& GetMessages() const { return messages_; }

private:
    std::vector<std::string> messages_;
};

// A system call failed: the first line is "(Win32API,<errno>) <system text>".
class Win32API : public Error {
public:
    Win32API(std::string_view message, std::string_view file, int line);
};

// A device call failed: the first line is "(DirectX,<code>) <name> (<description>)".
class DirectX : public Error {
public:
    DirectX(std::int32_t result, std::string_view message, std::string_view file, int line);
};

}  // namespace err

namespace qen {

// A syntax error found by the document reader, with its position. Deliberately not derived from
// err::Error: the configuration layers convert it into err::QEN2 with their own context.
class Error {
public:
    // Row and column are counted over `document` up to `index` (a CR LF pair is one line end).
    Error(int type, std::string message, std::string_view document, std::uint32_t index);

    int type;
    std::uint32_t index;
    std::uint32_t row;
    std::uint32_t column;
    std::string message;  // meaningful for type 3 only

    // The description of `type`: a fixed text for 0..2, `message` for 3, "Nieznany blad" else.
    std::string GetDescription() const;
};

}  // namespace qen

namespace err {

// Parsing a document failed: the first line carries the reader's error with its position.
class QEN2 : public Error {
public:
    QEN2(const qen::Error& cause, std::string_view message, std::string_view file, int line);
};

}  // namespace err

// The raise site's position as error constructors and Push take it: module name and line.
#define ERR_POS ::err::ModuleName(__FILE__), __LINE__

// Raises an error of the given kind with its constructor arguments and this position, e.g.
// RAISE(err::Error, "message") or RAISE(err::DirectX, result, "message").
#define RAISE(Kind, ...) throw Kind(__VA_ARGS__, ERR_POS)
