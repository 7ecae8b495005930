// The QEN2 reader: elements, separators and line ends between them, escapes, comments, marks,
// raw text blocks, expectations, attribute look-ahead and the positions of lexical errors.
#include "Common/Config/QenReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One element as the reader reports it: its text, the separator after it (0 none, 1 ',', 2 ';' in
// the cases below) and whether a line end followed. The defaulted == lets whole vectors be
// compared.
struct Element {
    std::string text;
    int separator;
    bool newlineSeen;
    bool operator==(const Element&) const = default;
};

// Found by gtest through argument-dependent lookup, so mismatching vectors print each element's
// text, separator and line-end flag instead of raw bytes.
void PrintTo(const Element& e, std::ostream* os) {
    *os << testing::PrintToString(e.text) << " sep " << e.separator << (e.newlineSeen ? " nl" : "");
}

// Every element TryReadElement yields from the start of `document`.
std::vector<Element> ReadElements(qen::Reader& reader) {
    std::vector<Element> out;
    // The sentinel is reset before every call, so anything a failing TryReadElement wrote would
    // still show in the check after the loop.
    std::string text = "untouched";
    while (reader.TryReadElement(text)) {
        out.push_back({text, reader.Separator(), reader.NewlineSeen()});
        text = "untouched";
    }
    // After the loop, text holds whatever the last, failing call left in it.
    EXPECT_EQ(text, "untouched") << "a failed TryReadElement changed its output";
    return out;
}

// Runs `steps` and returns the reader error it raises; fails the test when none is raised.
qen::Error ErrorOf(const std::string& document, const std::function<void(qen::Reader&)>& steps) {
    // The reader is constructed inside the try because the constructor already skips the
    // document's start and can raise, as the unclosed-comment case reporting index 15 shows.
    try {
        qen::Reader reader(document);
        steps(reader);
    } catch (const qen::Error& e) {
        return e;
    }
    // Reached only when steps returned normally. The dummy error's type -1 matches no expected
    // type, so the caller's checks fail as well.
    ADD_FAILURE() << "no error for " << testing::PrintToString(document);
    return qen::Error(-1, "", "", 0);
}

void ReadAllElements(qen::Reader& reader) {
    // Drives the lexer over the whole document so that any lexical error in it surfaces.
    std::string ignored;
    while (reader.TryReadElement(ignored)) {
    }
}

TEST(QenReaderElements, WordsQuotedStringsAndEmptyElements) {
    struct Case {
        std::string document;
        std::vector<Element> elements;
        std::size_t stopsAt;  // the position after the last element
    };
    // Worked through "a\n,b": the line end after a sets newlineSeen with no separator, the comma
    // then stands alone as an empty element with separator 1, and b ends the document at 4. Marks
    // such as '=', '{' and '}' stop reading without being consumed, so "a=b" stops at 1 with a
    // single element.
    const Case cases[] = {
        {"a,,b", {{"a", 1, false}, {"", 1, false}, {"b", 0, false}}, 4},
        {"a ,b", {{"a", 1, false}, {"b", 0, false}}, 4},
        {"a\n,b", {{"a", 0, true}, {"", 1, false}, {"b", 0, false}}, 4},
        {"a , b;c", {{"a", 1, false}, {"b", 2, false}, {"c", 0, false}}, 7},
        {"a\tb \r\n\r\n c", {{"a", 0, false}, {"b", 0, true}, {"c", 0, false}}, 10},
        {",", {{"", 1, false}}, 1},
        {" ; ,", {{"", 2, false}, {"", 1, false}}, 4},
        {"ab{/note/}cd", {{"abcd", 0, false}}, 12},
        {"\"a{/c/}b\"", {{"ab", 0, false}}, 9},
        {"{\\41}{\\7B}{\\}}", {{"A{}", 0, false}}, 14},
        {"{\\4}", {{"4", 0, false}}, 4},
        {"{\\ }{\\\"}x{\\,}", {{" \"x,", 0, false}}, 13},
        {"{\\ff}{\\0A}", {{"\xFF\n", 0, false}}, 10},
        {"{{/c/}\\41}", {{"A", 0, false}}, 10},  // a comment inside an escape
        {"\"\"", {{"", 0, false}}, 2},
        {"\"\",x", {{"", 1, false}, {"x", 0, false}}, 4},
        {"\"a b\" c", {{"a b", 0, false}, {"c", 0, false}}, 7},
        {"\"line\r\nbreak\"\n", {{"line\r\nbreak", 0, true}}, 14},
        {"\"{\\22}q{\\22}\"", {{"\"q\"", 0, false}}, 13},
        {"\"a=b{}\";", {{"a=b{}", 2, false}}, 8},
        {"a {/c/}\nb", {{"a", 0, true}, {"b", 0, false}}, 9},
        {"a{/c/} ,b", {{"a", 1, false}, {"b", 0, false}}, 9},
        {"a=b", {{"a", 0, false}}, 1},
        {"a{b}", {{"a", 0, false}}, 1},
        {"a}", {{"a", 0, false}}, 1},
        {"\"a\"{", {{"a", 0, false}}, 3},
        {"\"a\"}", {{"a", 0, false}}, 3},
        {"\"a\"=", {{"a", 0, false}}, 3},
        {"zażółć", {{"zażółć", 0, false}}, 6},
        {"", {}, 0},
        {"=", {}, 0},
    };
    for (const Case& c : cases) {
        qen::Reader reader(c.document);
        EXPECT_EQ(ReadElements(reader), c.elements) << testing::PrintToString(c.document);
        // Position shows where the reader halted, which is before any mark it refused to read as
        // an element.
        EXPECT_EQ(reader.Position(), c.stopsAt) << testing::PrintToString(c.document);
    }
}

TEST(QenReaderElements, ReadElementRaisesWhenNoneStandsThere) {
    // Each document runs out of elements within three reads: "a b" fails on the third read, while
    // "{ x" fails on the first because a section start is not an element.
    for (const char* document : {"", "}", "=", "{ x", "a b"}) {
        qen::Error e = ErrorOf(document, [](qen::Reader& r) {
            std::string out;
            r.ReadElement(out);
            r.ReadElement(out);
            r.ReadElement(out);
        });
        // Type 3 is the kind these tests expect from every unmet expectation, as distinct from the
        // lexical types 0, 1 and 2 below.
        EXPECT_EQ(e.type, 3) << document;
        EXPECT_EQ(e.GetDescription(), "Oczekiwany element.") << document;
    }
}

TEST(QenReaderErrors, LexicalErrorsCarryTypeAndPosition) {
    struct Case {
        std::string document;
        int type;
        std::uint32_t index, row, column;
    };
    // Type 0 cases leave a comment or quote open and point at the document's end, type 1 cases are
    // broken escapes pointing where a digit or the closing '}' was wanted, and type 2 cases join a
    // quoted element to an adjacent one. Index counts from 0 and row and column from 1, so in
    // "x\r\n\"ab\"cd" the c at index 7 is row 2, column 5: \r\n counts as one line end.
    const Case cases[] = {
        {"\"ab\"cd", 2, 4, 1, 5},  // a quoted element directly followed by a word
        {"ab\"cd\"", 2, 2, 1, 3},  // a word directly followed by a quote
        {"a\"", 2, 1, 1, 2},
        {"a{/c/}\"b\"", 2, 6, 1, 7},  // a comment does not separate
        {"\"a\"\"b\"", 2, 3, 1, 4},
        {"x\r\n\"ab\"cd", 2, 7, 2, 5},
        {"{/ never closed", 0, 15, 1, 16},  // already while skipping the document's start
        {"a {/ unclosed", 0, 13, 1, 14},
        {"ab{/", 0, 4, 1, 5},
        {"\"open", 0, 5, 1, 6},
        {"\"", 0, 1, 1, 2},
        {"\"a{/c/}", 0, 7, 1, 8},
        {"{\\4x}", 1, 3, 1, 4},  // the escape's '}' was expected at the 'x'
        {"{\\", 1, 2, 1, 3},
        {"{\\4", 1, 3, 1, 4},
        {"{\\41", 1, 4, 1, 5},
        {"{\\41x", 1, 4, 1, 5},
        {"{\\xyz}", 1, 3, 1, 4},
        {"\"a{\\", 1, 4, 1, 5},
        {"x\n{\\\"", 1, 5, 2, 4},
    };
    for (const Case& c : cases) {
        qen::Error e = ErrorOf(c.document, ReadAllElements);
        SCOPED_TRACE(testing::PrintToString(c.document));
        EXPECT_EQ(e.type, c.type);
        EXPECT_EQ(e.index, c.index);
        EXPECT_EQ(e.row, c.row);
        EXPECT_EQ(e.column, c.column);
    }
}

TEST(QenReaderMarks, EqualsSectionStartAndEnd) {
    // TryEquals fails before x because an element stands there. TrySectionEnd and AtSectionStart
    // only look, and after y AtSectionStart sees the '{'.
    qen::Reader reader("x=y { a } {\\41} z");
    std::string out;
    EXPECT_FALSE(reader.TryEquals());
    reader.ReadElement(out);
    EXPECT_EQ(out, "x");
    EXPECT_FALSE(reader.TrySectionEnd());
    EXPECT_FALSE(reader.AtSectionStart());
    EXPECT_TRUE(reader.TryEquals());
    reader.ReadElement(out);
    EXPECT_EQ(out, "y");
    EXPECT_TRUE(reader.AtSectionStart());
    reader.ReadSectionStart();
    reader.ReadElement(out);
    EXPECT_EQ(out, "a");
    reader.ReadSectionEnd();
    EXPECT_FALSE(reader.AtSectionStart());  // "{\" starts an escape, not a section
    reader.ReadElement(out);
    EXPECT_EQ(out, "A");
    reader.ReadElement(out);
    EXPECT_EQ(out, "z");
    EXPECT_TRUE(reader.IsEnd());
}

TEST(QenReaderMarks, MissingMarksRaiseTheirMessages) {
    struct Case {
        const char* document;
        std::function<void(qen::Reader&)> step;
        const char* message;
        std::uint32_t index;
    };
    // Index is where the missing mark was wanted, after leading blanks are skipped: "  a" reports
    // 2 and "\n{" reports the '{' at 1. RaiseError uses the current position, which after reading
    // "ab" has already moved past the blanks to cd at 4.
    const Case cases[] = {
        {"  a", [](qen::Reader& r) { r.ReadEquals(); }, "Oczekiwany separator atrybutow '='.", 2},
        {"a", [](qen::Reader& r) { r.ReadSectionStart(); }, "Oczekiwane rozpoczecie sekcji '{'.",
         0},
        {"{\\41}", [](qen::Reader& r) { r.ReadSectionStart(); },
         "Oczekiwane rozpoczecie sekcji '{'.", 0},
        {"\n{", [](qen::Reader& r) { r.ReadSectionEnd(); }, "Oczekiwane zakonczenie sekcji '}'.",
         1},
        {"", [](qen::Reader& r) { r.ReadSectionEnd(); }, "Oczekiwane zakonczenie sekcji '}'.", 0},
        {"ab  cd",
         [](qen::Reader& r) {
             std::string out;
             r.ReadElement(out);
             r.RaiseError("Oczekiwano: effect");
         },
         "Oczekiwano: effect", 4},
    };
    for (const Case& c : cases) {
        qen::Error e = ErrorOf(c.document, c.step);
        EXPECT_EQ(e.type, 3) << c.document;
        EXPECT_EQ(e.message, c.message) << c.document;
        EXPECT_EQ(e.GetDescription(), c.message) << c.document;
        EXPECT_EQ(e.index, c.index) << c.document;
    }
}

TEST(QenReaderMarks, MarksAreFinishedLikeElements) {
    // After each mark the reader skips to the next token and records what it passed: ',' after '='
    // gives separator 1, ';' plus a line end after '{' give 2 and newlineSeen, and the final '}'
    // clears both because nothing follows it.
    qen::Reader reader("a =, { ;\n}");
    std::string out;
    reader.ReadElement(out);
    EXPECT_TRUE(reader.TryEquals());
    EXPECT_EQ(reader.Separator(), 1);
    reader.ReadSectionStart();
    EXPECT_EQ(reader.Separator(), 2);
    EXPECT_TRUE(reader.NewlineSeen());
    EXPECT_TRUE(reader.TrySectionEnd());
    EXPECT_EQ(reader.Separator(), 0);
    EXPECT_FALSE(reader.NewlineSeen());
    EXPECT_TRUE(reader.IsEnd());
}

TEST(QenReaderExpect, ChecksInOrder) {
    struct Case {
        const char* document;  // one element is read first
        std::uint32_t flags;
        const char* message;  // nullptr: passes
    };
    // Flags as traced from the cases: 0x01 wants the document's end, 0x02 a line end, 0x04 no line
    // end, 0x08 no separator, 0x10 a comma and 0x20 a semicolon. When several fail, the first
    // failing check in that order decides the message, so "name x" with end, line end and no
    // separator reports the end.
    const Case cases[] = {
        {"name;", 0x20, nullptr},
        {"name,", 0x20, "Oczekiwany separator srednik ';'."},
        {"name,", 0x10, nullptr},
        {"name;", 0x10, "Oczekiwany separator przecinek ','."},
        {"name", 0x10, "Oczekiwany separator przecinek ','."},
        {"name", 0x08, nullptr},
        {"name ,", 0x08, "Oczekiwany brak separatora."},
        {"name\n", 0x02, nullptr},
        {"name", 0x02, "Oczekiwany koniec wiersza."},
        {"name\nx", 0x04, "Oczekiwany brak konca wiersza."},
        {"name x", 0x04, nullptr},
        {"name", 0x01, nullptr},
        {"name {/c/}", 0x01, nullptr},
        {"name x", 0x01, "Oczekiwany koniec dokumentu."},
        {"name x", 0x01 | 0x02 | 0x08, "Oczekiwany koniec dokumentu."},
        {"name,x", 0x02 | 0x08, "Oczekiwany koniec wiersza."},
        {"name,\nx", 0x04 | 0x08 | 0x20, "Oczekiwany brak konca wiersza."},
        {"name,\nx", 0x08 | 0x20, "Oczekiwany brak separatora."},
        {"name;\n", 0x01 | 0x02 | 0x20, nullptr},
        {"name", 0x00, nullptr},
        {"name", 0x40 | 0x80, nullptr},  // unknown bits check nothing
    };
    for (const Case& c : cases) {
        qen::Reader reader(c.document);
        std::string out;
        reader.ReadElement(out);
        std::string raised;
        try {
            reader.Expect(c.flags);
        } catch (const qen::Error& e) {
            EXPECT_EQ(e.type, 3);
            // The error points at the reader's current position, which is compared after the
            // throw.
            EXPECT_EQ(e.index, reader.Position());
            raised = e.message;
        }
        EXPECT_EQ(raised, c.message ? c.message : "")
            << testing::PrintToString(std::string(c.document)) << " flags " << c.flags;
    }
}

TEST(QenReaderAttribute, ReadsNameEqualsValueOnOneLine) {
    // Blanks around '=' are allowed, a quoted value comes back unquoted, and the line end after
    // the second value is recorded.
    qen::Reader reader("width = 800 height=\"600\"\nrest");
    std::string name, value;
    ASSERT_TRUE(reader.TryReadAttribute(name, value));
    EXPECT_EQ(name, "width");
    EXPECT_EQ(value, "800");
    ASSERT_TRUE(reader.TryReadAttribute(name, value));
    EXPECT_EQ(name, "height");
    EXPECT_EQ(value, "600");
    EXPECT_TRUE(reader.NewlineSeen());
}

TEST(QenReaderAttribute, FailureRestoresEverything) {
    // Each document breaks the one-line name = value shape: a line end or separator on either side
    // of '=', a missing value or a mark in its place, or no name. After the failure every state
    // field must match the saved one, so a caller can try another reading.
    const char* documents[] = {
        "a\n= b", "a, = b", "a =\nb", "a =, b", "a b", "a =", "a = }", "a = {", "a", "= b", "}",
    };
    for (const char* document : documents) {
        SCOPED_TRACE(testing::PrintToString(std::string(document)));
        qen::Reader reader(document);
        qen::Reader::State before = reader.GetState();
        std::string name = "n", value = "v";
        EXPECT_FALSE(reader.TryReadAttribute(name, value));
        qen::Reader::State after = reader.GetState();
        EXPECT_EQ(after.position, before.position);
        EXPECT_EQ(after.tokenEnd, before.tokenEnd);
        EXPECT_EQ(after.newlineSeen, before.newlineSeen);
        EXPECT_EQ(after.separator, before.separator);
    }
}

TEST(QenReaderState, SavedStatePutsBackWhatWasRead) {
    // The leading line end is recorded at construction, so the saved start state already has
    // newlineSeen set.
    qen::Reader reader("\nfirst, second\nthird");
    qen::Reader::State start = reader.GetState();
    EXPECT_TRUE(start.newlineSeen);
    std::string out;
    reader.ReadElement(out);
    reader.ReadElement(out);
    EXPECT_EQ(out, "second");
    EXPECT_TRUE(reader.NewlineSeen());
    // Restoring puts back the flags together with the position: separator is 0 again until first
    // is reread, and first's comma then gives 1.
    reader.SetState(start);
    EXPECT_TRUE(reader.NewlineSeen());
    EXPECT_EQ(reader.Separator(), 0);
    reader.ReadElement(out);
    EXPECT_EQ(out, "first");
    EXPECT_EQ(reader.Separator(), 1);
}

TEST(QenReaderText, RawBlocksKeepSpacingAndDropComments) {
    struct Case {
        std::string document;  // the text block follows "{{"
        std::string text;
    };
    // Text keeps blanks, line ends, commas, quotes and '=' as written, while escapes are decoded
    // and comments dropped. In "{{a{\\7D}b{/c/}d{\\{}}}" the block ends at the "}}" left after the
    // last escape, giving "a}bd{".
    const Case cases[] = {
        {"{{ two\n lines }}", " two\n lines "},
        {"{{}}", ""},
        {"{{\r\n\tindented\r\n}}", "\r\n\tindented\r\n"},
        {"{{a{\\7D}b{/c/}d{\\{}}}", "a}bd{"},
        {"{{{/c/} x, y; \"z\" = w}}", " x, y; \"z\" = w"},
        {"{{a{/c/}{/d/}b}}", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.document));
        qen::Reader reader(c.document);
        reader.ReadSectionStart();
        reader.ReadSectionStart();
        // The stale content checks that ReadText replaces its output rather than appending to it.
        std::string text = "stale";
        reader.ReadText(text);
        EXPECT_EQ(text, c.text);
        reader.ReadSectionEnd();
        reader.ReadSectionEnd();
        EXPECT_TRUE(reader.IsEnd());
    }
}

TEST(QenReaderText, BlockStartsRightAfterTheLastMark) {
    // Blanks and line ends that Finish passed after the mark belong to the text.
    qen::Reader reader("name = \n  value text }");
    std::string out;
    reader.ReadElement(out);
    reader.ReadEquals();
    // The text runs up to the '}' it stops before, which TrySectionEnd then consumes.
    reader.ReadText(out);
    EXPECT_EQ(out, " \n  value text ");
    EXPECT_TRUE(reader.TrySectionEnd());

    qen::Reader open("{{ no end");
    open.ReadSectionStart();
    open.ReadSectionStart();
    // Without a closing mark the text runs to the document's end instead of failing.
    open.ReadText(out);
    EXPECT_EQ(out, " no end");
    EXPECT_TRUE(open.IsEnd());
    qen::Error e = ErrorOf("{{ {\\4x} }}", [](qen::Reader& r) {
        std::string text;
        r.ReadSectionStart();
        r.ReadSectionStart();
        r.ReadText(text);
    });
    EXPECT_EQ(e.type, 1);
    // The escape's error points at the 'x' at index 6, just as it would inside an element.
    EXPECT_EQ(e.index, 6u);
}

TEST(QenReaderDocument, BlankDocumentsAreAtTheirEndAtOnce) {
    struct Case {
        const char* document;
        bool newlineSeen;
    };
    // Comments and blanks alone leave nothing to read. newlineSeen reports only a line end, so a
    // lone comment gives false.
    const Case cases[] = {
        {"", false},
        {" \t ", false},
        {" \t\r\n{/c/}\n", true},
        {"{/a/}{/b/}\n", true},
        {"{/only a comment/}", false},
        {"\n{/comment at the very end/}", true},
    };
    for (const Case& c : cases) {
        qen::Reader reader(c.document);
        EXPECT_TRUE(reader.IsEnd()) << c.document;
        EXPECT_EQ(reader.NewlineSeen(), c.newlineSeen) << c.document;
        std::string out;
        EXPECT_FALSE(reader.TryReadElement(out));
    }
}

TEST(QenReaderDocument, TrailingCommentNeverHidesTheEnd) {
    // After a word, white space, a quoted element or a mark alike.
    const char* documents[] = {"a{/c/}", "a {/c/}", "\"a\"{/c/}", "\"a\" {/c/}", "a\n{/c/}"};
    for (const char* document : documents) {
        qen::Reader reader(document);
        std::string out;
        reader.ReadElement(out);
        EXPECT_EQ(out, "a");
        EXPECT_TRUE(reader.IsEnd()) << document;
        EXPECT_NO_THROW(reader.Expect(qen::Reader::kEnd)) << document;
    }
    // Marks behave the same way: the comment after the final '}' is skipped while finishing it.
    qen::Reader marks("{ } {/c/}");
    marks.ReadSectionStart();
    marks.ReadSectionEnd();
    EXPECT_TRUE(marks.IsEnd());
}

}  // namespace
