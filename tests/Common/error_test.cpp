// Error stacks: line building, rendering order, the machine-specific first lines of the derived
// kinds, and the reader error's row and column.
#include "Common/Error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "Common/ResultCodes.h"

namespace {

TEST(ErrorPush, BuildsTheLineFromMessageFileAndLine) {
    struct Case {
        const char* file;
        int line;
        const char* expected;
    };
    const Case cases[] = {
        {"..\\Common\\Config", 191, "[Config,191] x"},
        {"a/b\\c", 5, "[c,5] x"},
        {"c:\\src/Stream.cpp", 0, "[Stream.cpp] x"},
        {"", 7, "[7] x"},
        {"", -3, "[-3] x"},
        {"dir\\", 0, "x"},
        {"dir/", 12, "[12] x"},
        {"", 0, "x"},
    };
    for (const Case& c : cases) {
        // A fresh Error for each case, so the lines of earlier cases do not pile up in front of
        // this one.
        err::Error error;
        error.Push("x", c.file, c.line);
        // ASSERT rather than EXPECT, so a missing line stops the case before index 0 is read.
        ASSERT_EQ(error.GetMessages().size(), 1u) << c.file;
        EXPECT_EQ(error.GetMessages()[0], c.expected) << c.file << "," << c.line;
    }
}

// An empty message is dropped, whether or not a file and line are given, both by Push and by the
// constructor.
TEST(ErrorPush, EmptyMessageAddsNothing) {
    err::Error error("first", "File", 1);
    error.Push("", "Other", 99);
    error.Push("");
    EXPECT_EQ(error.GetMessages().size(), 1u);
    err::Error empty("", "File", 1);
    EXPECT_TRUE(empty.GetMessages().empty());
}

// ModuleName is usable at compile time. It strips the directories and the last extension, but a
// name that is only a leading-dot part, like ".hidden", stays whole. RAISE uses it on this source
// file, so its line reads "error_test".
TEST(ErrorPush, RaiseSitesShowTheirModuleWithoutExtension) {
    static_assert(err::ModuleName("client/ResMngr/ResMngr.cpp") == "ResMngr");
    static_assert(err::ModuleName("C:\\src\\Config.cpp") == "Config");
    static_assert(err::ModuleName("Makefile") == "Makefile");
    static_assert(err::ModuleName("dir/.hidden") == ".hidden");
    try {
        RAISE(err::Error, "boom");
    } catch (const err::Error& e) {
        // __LINE__ - 2 points back at the RAISE line above, so adding or removing a line in
        // between breaks this check.
        EXPECT_EQ(e.GetMessages().at(0), "[error_test," + std::to_string(__LINE__ - 2) + "] boom");
    }
}

// GetMessage renders the newest line first. It puts the prefix before every line and the separator
// only between lines. One overload writes into the output string and the other returns the text.
TEST(ErrorGetMessage, RendersNewestFirstWithPrefixAndSeparator) {
    err::Error error;
    std::string out = "stale";
    // The output is overwritten, not appended to, so an empty stack turns "stale" into an empty
    // string.
    error.GetMessage(out, "  ", "\n");
    EXPECT_EQ(out, "");

    error.Push("inner", "A", 1);
    error.GetMessage(out, "> ", "|");
    EXPECT_EQ(out, "> [A,1] inner");  // no separator around a single line

    // Push with only a message adds the bare text, with no bracketed position.
    error.Push("middle");
    error.Push("outer", "C", 3);
    error.GetMessage(out, "  ", "\n");
    EXPECT_EQ(out, "  [C,3] outer\n  middle\n  [A,1] inner");
    EXPECT_EQ(error.GetMessage("", "; "), "[C,3] outer; middle; [A,1] inner");
}

// The kind line is the oldest entry (index 0), so it renders last, after the message. The number
// is errno as it was when the error was built (ENOENT is 2 here), and the text beside it is the
// system's description of that errno.
TEST(ErrorKinds, Win32ApiLineCarriesErrnoAndItsText) {
    // Set immediately before construction, because the constructor reads errno at that moment.
    errno = ENOENT;
    err::Win32API error("Nie można otworzyć pliku: x", "Stream", 512);
    EXPECT_EQ(error.GetMessage("", "\n"),
              "[Stream,512] Nie można otworzyć pliku: x\n(Win32API,2) No such file or directory");
}

TEST(ErrorKinds, DirectXLineNamesTheResultCode) {
    err::DirectX known(D3DERR_INVALIDCALL, "Nie można utworzyć tekstury", "Texture", 40);
    ASSERT_EQ(known.GetMessages().size(), 2u);
    EXPECT_EQ(known.GetMessages()[0],
              "(DirectX,-2005530516) D3DERR_INVALIDCALL (Nieprawidłowe wywołanie lub parametr)");
    EXPECT_EQ(known.GetMessages()[1], "[Texture,40] Nie można utworzyć tekstury");

    err::DirectX unknown(-12345, "m", "", 0);
    EXPECT_EQ(unknown.GetMessage("", "\n"), "m\n(DirectX,-12345) Unknown (n/a)");
}

// Every listed device and COM code must have a real table entry. STRNE is used because name and
// description are C strings.
TEST(ErrorKinds, ResultCodeTableKnowsEveryDeviceCode) {
    const std::int32_t codes[] = {
        D3D_OK,
        D3DERR_OUTOFVIDEOMEMORY,
        D3DERR_WASSTILLDRAWING,
        D3DERR_NOTFOUND,
        D3DERR_MOREDATA,
        D3DERR_DEVICELOST,
        D3DERR_DEVICENOTRESET,
        D3DERR_NOTAVAILABLE,
        D3DERR_INVALIDDEVICE,
        D3DERR_INVALIDCALL,
        D3DERR_DRIVERINVALIDCALL,
        D3DXERR_INVALIDDATA,
        E_FAIL,
        E_OUTOFMEMORY,
        E_INVALIDARG,
        E_NOTIMPL,
    };
    for (std::int32_t code : codes) {
        err::ResultCodeText text = err::LookupResultCode(code);
        EXPECT_STRNE(text.name, "Unknown") << code;
        EXPECT_STRNE(text.description, "n/a") << code;
    }
    EXPECT_STREQ(err::LookupResultCode(D3DERR_DEVICELOST).name, "D3DERR_DEVICELOST");
    // Failed is true for the negative device-lost code and false for D3D_OK.
    EXPECT_TRUE(Failed(D3DERR_DEVICELOST));
    EXPECT_FALSE(Failed(D3D_OK));
}

// QEN2 adds a kind line made of the cause's type, its index, row and column, and a text chosen by
// type. Types 0 to 3 have fixed texts, and anything else, 4 or -1, falls back to one text. The
// cause's own description is not used, even though it happens to equal type 3's text. Trace for
// "ab\ncd" at 4: a0 b1 \n2 c3 d4, so the position is row 2, column 2.
TEST(ErrorKinds, Qen2LineDescribesTheReaderError) {
    struct Case {
        int type;
        const char* description;
    };
    const Case cases[] = {
        {0, "Niespodziewany koniec dokumentu"},
        {1, "Blad skladni znaku specjalnego"},
        {2, "Polaczone elementy"},
        {3, "Oczekiwany element."},
        {4, "Nieznany blad"},
        {-1, "Nieznany blad"},
    };
    for (const Case& c : cases) {
        qen::Error cause(c.type, "Oczekiwany element.", "ab\ncd", 4);
        err::QEN2 error(cause, "Błąd podczas parsowania QEN2", "Config", 188);
        EXPECT_EQ(error.GetMessage("", "\n"), "[Config,188] Błąd podczas parsowania QEN2\n(QEN2," +
                                                  std::to_string(c.type) +
                                                  ") char 4 row 2 col 2: " + c.description);
    }
}

// Win32API, DirectX and QEN2 derive from err::Error and each starts with two lines: the kind line
// and the message. qen::Error is a separate type that an err::Error handler does not catch.
TEST(ErrorKinds, DerivedKindsAreCaughtAsErrorButReaderErrorIsNot) {
    // Every case throws, so the switch needs no break statements.
    auto raise = [](int which) {
        switch (which) {
            case 0:
                errno = EACCES;
                RAISE(err::Win32API, "w");
            case 1:
                RAISE(err::DirectX, E_FAIL, "d");
            case 2:
                RAISE(err::QEN2, qen::Error(1, "", "", 0), "q");
            default:
                throw qen::Error(3, "r", "", 0);
        }
    };
    // Only kinds 0 to 2 here; kind 3 is checked separately below.
    for (int which = 0; which < 3; ++which) {
        bool caught = false;
        try {
            raise(which);
        } catch (const err::Error& e) {
            caught = e.GetMessages().size() == 2;
        }
        EXPECT_TRUE(caught) << which;
    }
    bool caughtAsError = false, caughtAsReaderError = false;
    try {
        // The inner handler must let the reader error pass through, so that the outer one sees it.
        try {
            raise(3);
        } catch (const err::Error&) {
            caughtAsError = true;
        }
    } catch (const qen::Error& e) {
        caughtAsReaderError = e.GetDescription() == "r";
    }
    EXPECT_FALSE(caughtAsError);
    EXPECT_TRUE(caughtAsReaderError);
}

// Push works on the caught reference, so it changes the exception in flight. A bare throw rethrows
// the same object with its dynamic type, whereas "throw e" would slice it to err::Error. ERR_POS
// supplies this file and line, which is why the newest line, index 2, starts with "[error_test,".
TEST(ErrorContext, ReraisedErrorKeepsItsKindAndGainsLines) {
    try {
        try {
            errno = ENOENT;
            RAISE(err::Win32API, "open");
        } catch (err::Error& e) {
            e.Push("context", ERR_POS);
            throw;
        }
    } catch (const err::Win32API& e) {
        ASSERT_EQ(e.GetMessages().size(), 3u);
        EXPECT_EQ(e.GetMessages()[0], "(Win32API,2) No such file or directory");
        EXPECT_EQ(e.GetMessages()[2].substr(0, 12), "[error_test,");
        // The return keeps the FAIL below for the case where no Win32API handler ran.
        return;
    }
    FAIL() << "the Win32API kind was lost on the way";
}

// Row and column start at 1 and count the document up to the index. CR, LF and a CR LF pair each
// end one line, while LF CR is two line ends. Trace for "ab\r\ncd" at 6: the pair moves to row 2,
// then c and d give column 3.
TEST(ReaderErrorPosition, RowAndColumnCountLineEndsLikeTheDocument) {
    struct Case {
        const char* document;
        std::uint32_t index;
        std::uint32_t row, column;
    };
    const Case
        cases[] =
            {
                {"", 0, 1, 1},         {"abc", 0, 1, 1},
                {"abc", 2, 1, 3},      {"ab\r\ncd", 6, 2, 3},
                {"ab\r\ncd", 3, 2, 1},  // inside the CR LF pair: the CR has already counted
                {"a\r\rb", 3, 3, 1},   {"a\n\nb", 3, 3, 1},
                {"a\n\rb", 3, 3, 1},  // LF CR is two line ends
                {"\r\n\r\n", 4, 3, 1}, {"\n\n", 2, 3, 1},
                {"abc", 100, 1, 4},  // an index past the end counts the whole document
            };
    for (const Case& c : cases) {
        // The index is stored as given even when it is past the end (100). Only row and column
        // stop at the document's length.
        qen::Error error(0, "", c.document, c.index);
        EXPECT_EQ(error.index, c.index);
        EXPECT_EQ(error.row, c.row) << testing::PrintToString(c.document) << " at " << c.index;
        EXPECT_EQ(error.column, c.column)
            << testing::PrintToString(c.document) << " at " << c.index;
    }
}

}  // namespace
