// The configuration tree: the document grammar, loading with its error context (from text and
// from files), path lookup and typed reads.
#include "Common/Config/Config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Common/Error.h"
#include "tests/support/ErrorText.h"
#include "tests/support/TempDir.h"

namespace {

// A compact picture of a tree: value "k=v;", text "k={{t}};", list "k=[a|b|];", section "k{...}".
std::string Dump(const config::Config& section) {
    std::string out;
    // Items come in GetItems order, and each list element is followed by '|'. So an empty list
    // prints "[]" while a list of one empty element prints "[|]", and '?' marks an item of none of
    // the four kinds.
    for (const auto& [key, item] : section.GetItems()) {
        if (auto* value = dynamic_cast<const config::Value*>(item.get())) {
            out += key + "=" + value->data + ";";
        } else if (auto* text = dynamic_cast<const config::Text*>(item.get())) {
            out += key + "={{" + text->data + "}};";
        } else if (auto* list = dynamic_cast<const config::List*>(item.get())) {
            out += key + "=[";
            for (const std::string& element : list->items)
                out += element + "|";
            out += "];";
        } else if (auto* sub = dynamic_cast<const config::Config*>(item.get())) {
            out += key + "{" + Dump(*sub) + "}";
        } else {
            out += key + "?";
        }
    }
    return out;
}

// CRLF line ends, a comment on its own line and one after a value, and 17 keys. The misspelled
// "PresentationInverval" is read as written.
const char kSettings[] =
    "{/ Ustawienia grafiki: czytane raz, przy starcie /}\r\n"
    "BackBufferWidth = 800\r\n"
    "BackBufferHeight = 600\r\n"
    "RefreshRate = 0\r\n"
    "BackBufferFormat = X8R8G8B8\r\n"
    "BackBufferCount = 1\r\n"
    "MultiSampleType = NONE\r\n"
    "MultiSampleQuality = 0\r\n"
    "SwapEffect = DISCARD\r\n"
    "FullScreen = false\r\n"
    "EnableAutoDepthStencil = false\r\n"
    "AutoDepthStencilFormat = D24S8\r\n"
    "DiscardDepthStencil = false\r\n"
    "LockableBackBuffer = false\r\n"
    "PresentationInverval = IMMEDIATE {/ sic /}\r\n"
    "Adapter = DEFAULT\r\n"
    "DeviceType = HAL\r\n"
    "VertexProcessing = AUTO\r\n";

// The cases cover line ends anywhere around '='. They cover the three shapes after '=': "{{...}}"
// for text, "{...}" for a list, and a plain value. A key followed by '{' makes a section. Blanks
// and line ends may surround a text's inner braces. List elements can be split by ',', ';', blanks
// or line ends, and ",," gives an empty element. The cases also cover quoted keys and values
// (empty ones too), escapes, and documents holding nothing or only a comment.
TEST(ConfigGrammar, BuildsTheTree) {
    struct Case {
        std::string document;
        std::string tree;
    };
    const Case cases[] = {
        {"a = 1", "a=1;"},
        {"a=1", "a=1;"},
        {"a\n=\n1", "a=1;"},
        {"a = 1 b = 2", "a=1;b=2;"},
        {"s { x = 5 }", "s{x=5;}"},
        {"s{}", "s{}"},
        {"s\n{\n}\n", "s{}"},
        {"t = {{ two\n lines }}", "t={{ two\n lines }};"},
        {"t = {\r\n  {x{/c/}y}\r\n}", "t={{xy}};"},
        {"t = {{}}", "t={{}};"},
        {"l = { a, b ; c  d,, }", "l=[a|b|c|d||];"},
        {"l = {}", "l=[];"},
        {"l = {\n, }", "l=[|];"},
        {"l = {a\nb\n}", "l=[a|b|];"},
        {"l = {\"x y\" {\\7D}}", "l=[x y|}|];"},
        {"\"my key\" = 1", "my key=1;"},
        {"\"\" = empty", "=empty;"},
        {"a = \"\"", "a=;"},
        {"a = {\\7B}", "a={;"},
        {"B = 1 a = 2 _ = 3 A = 4", "A=4;B=1;_=3;a=2;"},  // bytewise, case-sensitive keys
        {"s { t { u = \"deep value\" } v = w } x = y", "s{t{u=deep value;}v=w;}x=y;"},
        {"", ""},
        {" \r\n{/ nothing but a comment /}\r\n", ""},
        {"a = 1 {/ trailing comment /}", "a=1;"},
    };
    // Each case loads into a fresh tree. PrintToString shows the document with its escapes when a
    // case fails.
    for (const Case& c : cases) {
        config::Config tree;
        EXPECT_NO_THROW(tree.LoadFromString(c.document)) << testing::PrintToString(c.document);
        EXPECT_EQ(Dump(tree), c.tree) << testing::PrintToString(c.document);
    }
}

// Keys sort bytewise with bytes unsigned and a prefix first, whether they part within the first
// eight bytes, after them or only in length, and keys that part late are still distinct.
TEST(ConfigGrammar, KeysSortBytewiseAndPartAnywhere) {
    // Some keys part after eight bytes ("abcdefgh" and "abcdefgi"), some within them, and some
    // only in length ("BackBufferHeigh" before "BackBufferHeight"). Bytes of 0x7F and above put
    // "\x7F" before "\x80" only when bytes compare unsigned.
    const std::vector<std::string> keys = {
        "Przycisk1",
        "Przycisk10",
        "Przycisk2",
        "PrzyciskA",
        "Przycisk\xB9",
        "przycisk",
        "BackBufferWidth",
        "BackBufferHeight",
        "BackBufferHeigh",
        "BackBufferHeight\x01",
        "abcdefgh",
        "abcdefgi",
        "abcdefgh\xFF",
        "abcdefg\xFF",
        "abcdefg",
        "\x7F",
        "\x80",
        "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
        "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
        "zzzzzzzzzzzzzzzzzzzzzzzz1",
        "zzzzzzzzzzzzzzzzzzzzzzzz0",
        "zzzzzzzzzzzzzzzzzzzzzzzz",
        "",
    };
    std::string document;
    // The list has 23 keys, and 23 and the step 7 share no factor. So (i*7)%23 visits each index
    // once in a shuffled order: i = 1 writes key 7, "BackBufferHeight". Each key is quoted so that
    // the empty one and the high bytes load.
    for (std::size_t i = 0; i < keys.size(); ++i)
        document += "\"" + keys[(i * 7) % keys.size()] + "\" = " + std::to_string(i) + "\n";
    config::Config tree;
    tree.LoadFromString(document);
    std::vector<std::string> read;
    for (const auto& entry : tree.GetItems())
        read.push_back(entry.first);
    // std::sort on std::string compares through std::char_traits<char>, which orders bytes as
    // unsigned char. So the expected order is the unsigned bytewise one whether char is signed or
    // not.
    std::vector<std::string> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(read, sorted);
    for (const std::string& key : keys)
        EXPECT_TRUE(tree.GetItem(key)) << testing::PrintToString(key);
    // "Przycisk" is a prefix of five keys but is not one itself. The "2" key differs from its
    // neighbours only in the last byte.
    EXPECT_FALSE(tree.GetItem("Przycisk"));
    EXPECT_FALSE(tree.GetItem("zzzzzzzzzzzzzzzzzzzzzzzz2"));
    // Loading adds to the same tree, so a key already present makes the load throw.
    EXPECT_THROW(tree.LoadFromString("\"zzzzzzzzzzzzzzzzzzzzzzzz1\" = again"), err::Error);
}

TEST(ConfigGrammar, ErrorsNameTheFaultAndKeepWhatWasAdded) {
    struct Case {
        std::string document;
        std::string innermost;  // the first line pushed
        std::string tree;       // what the section holds afterwards
    };
    // In "a = 1, b = 2" the ',' after "1" is consumed with it, so the reported position is 7, the
    // 'b' after it. "a\nb = 1" fails at offset 2, row 2 col 1, where a key without '=' needed a
    // '{'.
    const Case cases[] = {
        {"a = 1, b = 2", "(QEN2,3) char 7 row 1 col 8: Oczekiwany brak separatora.", ""},
        {"a, = 1", "(QEN2,3) char 3 row 1 col 4: Oczekiwany brak separatora.", ""},
        {"a =, 1", "(QEN2,3) char 5 row 1 col 6: Oczekiwany brak separatora.", ""},
        {"a = {, x}", "(QEN2,3) char 7 row 1 col 8: Oczekiwany brak separatora.", ""},
        {"l = { , }", "(QEN2,3) char 8 row 1 col 9: Oczekiwany brak separatora.", ""},
        {"t = {{, x}}", "(QEN2,3) char 8 row 1 col 9: Oczekiwany brak separatora.", ""},
        {"s {; x = 1 }", "(QEN2,3) char 5 row 1 col 6: Oczekiwany brak separatora.", ""},
        {"a = 1 a = 2", "Nie można dodać wartości o kluczu: a", "a=1;"},
        {"t = {{x}} t = {{y}}", "Nie można dodać tekstu o kluczu: t", "t={{x}};"},
        {"l = {a} l = {b}", "Nie można dodać wektora o kluczu: l", "l=[a|];"},
        {"s {} s {x = 1}", "Nie można dodać podkonfiguracji o kluczu: s", "s{}"},
        {"a = 1 a { }", "Nie można dodać podkonfiguracji o kluczu: a", "a=1;"},
        {"s { x = 1", "(QEN2,3) char 9 row 1 col 10: Oczekiwany element.", "s{x=1;}"},
        {"l = { a b", "(QEN2,3) char 9 row 1 col 10: Oczekiwany element.", "l=[a|b|];"},
        {"x = 1 }", "(QEN2,3) char 6 row 1 col 7: Oczekiwany element.", "x=1;"},
        {"a = ", "(QEN2,3) char 4 row 1 col 5: Oczekiwany element.", ""},
        {"a = }", "(QEN2,3) char 4 row 1 col 5: Oczekiwany element.", ""},
        {"a", "(QEN2,3) char 1 row 1 col 2: Oczekiwane rozpoczecie sekcji '{'.", ""},
        {"a\nb = 1", "(QEN2,3) char 2 row 2 col 1: Oczekiwane rozpoczecie sekcji '{'.", ""},
        {"t = {{x}", "(QEN2,3) char 8 row 1 col 9: Oczekiwane zakonczenie sekcji '}'.", ""},
        {"t = {{x{y}}}", "(QEN2,3) char 7 row 1 col 8: Oczekiwane zakonczenie sekcji '}'.", ""},
        {"a = \"x\"y", "(QEN2,2) char 7 row 1 col 8: Polaczone elementy", ""},
        {"a = {\\4x}", "(QEN2,1) char 7 row 1 col 8: Blad skladni znaku specjalnego", ""},
        {"a = 1\n\"b", "(QEN2,0) char 8 row 2 col 3: Niespodziewany koniec dokumentu", "a=1;"},
        {"{/ never closed", "(QEN2,0) char 15 row 1 col 16: Niespodziewany koniec dokumentu", ""},
    };
    // For each case the innermost message is compared first, then the whole rendered chain. Every
    // load adds a Config line. Only reader faults, whose message starts with '(', add the parsing
    // line; duplicate keys come straight from adding the item.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.document));
        config::Config tree;
        try {
            tree.LoadFromString(c.document);
            ADD_FAILURE() << "loaded";
        } catch (const err::Error& e) {
            ASSERT_FALSE(e.GetMessages().empty());
            EXPECT_EQ(e.GetMessages().front(), c.innermost);
            std::string expected = "[Config,#] Nie można wczytać konfiguracji.\n";
            if (c.innermost[0] == '(') expected += "[Config,#] Błąd podczas parsowania QEN2\n";
            EXPECT_EQ(test::RenderWithoutLines(e), expected + c.innermost);
        }
        // Items added before the fault stay: "s { x = 1" keeps s with x, and a duplicate leaves
        // the first value in place.
        EXPECT_EQ(Dump(tree), c.tree);
    }
}

// Loads 200000 nested "s{" sections around "x=1" and finds the value through a path of 200000 "s/"
// segments.
TEST(ConfigGrammar, NestingDepthIsLimitedOnlyByMemory) {
    const int depth = 200000;
    std::string document;
    for (int i = 0; i < depth; ++i)
        document += "s{";
    document += "x=1";
    document += std::string(depth, '}');
    std::string path;
    for (int i = 0; i < depth; ++i)
        path += "s/";
    path += "x";
    {
        config::Config tree;
        tree.LoadFromString(document);
        std::string value;
        EXPECT_TRUE(tree.GetData(path, value));
        EXPECT_EQ(value, "1");
    }
    // The same document left open fails cleanly; the partial tree is torn down as well.
    config::Config open;
    // Dropping the last '}' leaves the reader at the end where an element was expected. The error
    // therefore stands at the document's length on its single row: at depth 1, "s{x=1" would give
    // char 5, col 6.
    document.resize(document.size() - 1);
    try {
        open.LoadFromString(document);
        ADD_FAILURE() << "loaded an unclosed document";
    } catch (const err::QEN2& e) {
        EXPECT_EQ(e.GetMessages().front(), "(QEN2,3) char " + std::to_string(document.size()) +
                                               " row 1 col " + std::to_string(document.size() + 1) +
                                               ": Oczekiwany element.");
    }
}

// Offsets count the whole file. "BackBufferWidth = 800,\r\n" is 24 bytes, and after the ',' the
// reader has passed the CRLF, so the fault shows at 24, row 2 col 1. In the second case row 2
// starts at 23, so the 'x' after "HAL" lies at 41, col 19.
TEST(ConfigLoad, SyntaxErrorInAFileRendersFourLines) {
    struct Case {
        std::string document;
        std::string readerLine;
    };
    const Case cases[] = {
        {"BackBufferWidth = 800,\r\nBackBufferHeight = 600\r\n",
         "(QEN2,3) char 24 row 2 col 1: Oczekiwany brak separatora."},
        {"BackBufferWidth = 800\r\nDeviceType = \"HAL\"x\r\n",
         "(QEN2,2) char 41 row 2 col 19: Polaczone elementy"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        std::string path = dir.Write("Settings.cfg", c.document);
        config::Config settings;
        try {
            settings.LoadFromFile(path);
            ADD_FAILURE() << "loaded";
        } catch (const err::QEN2& e) {
            EXPECT_EQ(test::RenderWithoutLines(e, "  ", "\n"),
                      "  [Config,#] Nie można wczytać konfiguracji z pliku: " + path +
                          "\n"
                          "  [Config,#] Nie można wczytać konfiguracji.\n"
                          "  [Config,#] Błąd podczas parsowania QEN2\n"
                          "  " +
                          c.readerLine);
        }
    }
}

// No file is written under this path, so the load fails in the Stream layer. The chain names the
// path three times and ends in a Win32API error of code 2.
TEST(ConfigLoad, MissingFileRendersFourLines) {
    test::TempDir dir;
    std::string path = dir.File("Settings.cfg");
    config::Config settings;
    try {
        settings.LoadFromFile(path);
        ADD_FAILURE() << "loaded";
    } catch (const err::Win32API& e) {
        EXPECT_EQ(test::RenderWithoutLines(e, "  ", "\n"),
                  "  [Config,#] Nie można wczytać konfiguracji z pliku: " + path +
                      "\n"
                      "  [Stream,#] Nie można wczytać łańcucha z pliku: \"" +
                      path +
                      "\"\n"
                      "  [Stream,#] Nie można otworzyć pliku: " +
                      path +
                      "\n"
                      "  (Win32API,2) No such file or directory");
    }
}

// A duplicate key is not a reader fault. The chain therefore has no parsing line between the
// Config line and the message from adding the item.
TEST(ConfigLoad, DuplicateKeyInAFile) {
    test::TempDir dir;
    std::string path = dir.Write("Settings.cfg", "Adapter = DEFAULT\nAdapter = 1\n");
    config::Config settings;
    try {
        settings.LoadFromFile(path);
        ADD_FAILURE() << "loaded";
    } catch (const err::Error& e) {
        EXPECT_EQ(test::RenderWithoutLines(e, "  ", "\n"),
                  "  [Config,#] Nie można wczytać konfiguracji z pliku: " + path +
                      "\n"
                      "  [Config,#] Nie można wczytać konfiguracji.\n"
                      "  Nie można dodać wartości o kluczu: Adapter");
    }
}

// "IMMEDIATE" comes without the comment after it, and the correctly spelled "PresentationInterval"
// is not found. RefreshRate starts at 99 and fullScreen at true, so reads of 0 and false show as
// changes.
TEST(ConfigLoad, SettingsFileReadsAsTypedValues) {
    test::TempDir dir;
    config::Config settings;
    settings.LoadFromFile(dir.Write("Settings.cfg", kSettings));
    EXPECT_EQ(settings.GetItems().size(), 17u);
    std::uint32_t width = 0, height = 0, rate = 99;
    bool fullScreen = true;
    std::string format, interval;
    settings.MustGetDataEx("BackBufferWidth", width);
    settings.MustGetDataEx("BackBufferHeight", height);
    settings.MustGetDataEx("RefreshRate", rate);
    settings.MustGetDataEx("FullScreen", fullScreen);
    settings.MustGetData("BackBufferFormat", format);
    settings.MustGetDataEx("PresentationInverval", interval);
    EXPECT_EQ(width, 800u);
    EXPECT_EQ(height, 600u);
    EXPECT_EQ(rate, 0u);
    EXPECT_FALSE(fullScreen);
    EXPECT_EQ(format, "X8R8G8B8");
    EXPECT_EQ(interval, "IMMEDIATE");
    EXPECT_FALSE(settings.GetData("PresentationInterval", interval));
}

// A second load adds to the tree. A section "s" clashes with the one already there even though its
// content differs, and the failed load leaves the tree as it was.
TEST(ConfigLoad, LoadingAgainAddsToTheSameSection) {
    config::Config tree;
    tree.LoadFromString("a = 1 s { x = 1 }");
    tree.LoadFromString("b = 2");
    EXPECT_EQ(Dump(tree), "a=1;b=2;s{x=1;}");
    EXPECT_THROW(tree.LoadFromString("s { y = 2 }"), err::Error);
    EXPECT_EQ(Dump(tree), "a=1;b=2;s{x=1;}");
}

// GetData succeeds only for values and texts ("s/t" gives " text "), never for lists or sections.
// Empty segments, a leading or trailing '/', a different case and an empty path all fail. The key
// "a/b" cannot be reached, since '/' always splits.
TEST(ConfigLookup, PathsReachOnlyDataItems) {
    config::Config tree;
    tree.LoadFromString(
        "a = 1 s { x = 5 t = {{ text }} l = { 1 2 } n { deep = yes } } \"a/b\" = slash");
    struct Case {
        const char* path;
        const char* data;  // nullptr: GetData is false
    };
    const Case cases[] = {
        {"a", "1"},        {"b", nullptr},         {"s", nullptr},
        {"s/x", "5"},      {"s/x/y", nullptr},     {"s/t", " text "},
        {"s/l", nullptr},  {"s/n/deep", "yes"},    {"s/n", nullptr},
        {"s/", nullptr},   {"/a", nullptr},        {"a/", nullptr},
        {"s//x", nullptr}, {"S/x", nullptr},       {"", nullptr},
        {"a/b", nullptr},  {"s/n/deep/", nullptr},
    };
    for (const Case& c : cases) {
        // out starts as "unchanged" to show that a failed GetData leaves it alone.
        std::string out = "unchanged";
        EXPECT_EQ(tree.GetData(c.path, out), c.data != nullptr) << c.path;
        EXPECT_EQ(out, c.data ? c.data : "unchanged") << c.path;
    }
    // GetItem, unlike GetData, also returns lists and sections, through boost pointers.
    auto list = boost::dynamic_pointer_cast<config::List>(tree.GetItem("s/l"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->items, (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(boost::dynamic_pointer_cast<config::Config>(tree.GetItem("s/n")));
    EXPECT_FALSE(tree.GetItem("s/missing"));
    // A path through a value ends there, so "a/x" is not found.
    EXPECT_FALSE(tree.GetItem("a/x"));
}

// The item pointer shares ownership, so the section stays readable after its tree is destroyed.
TEST(ConfigLookup, ItemsOutliveTheirSection) {
    config::Config::ItemPtr kept;
    {
        config::Config tree;
        tree.LoadFromString("s { inner { v = 7 } }");
        kept = tree.GetItem("s");
    }
    auto section = boost::dynamic_pointer_cast<config::Config>(kept);
    ASSERT_TRUE(section);
    std::string value;
    EXPECT_TRUE(section->GetData("inner/v", value));
    EXPECT_EQ(value, "7");
}

// A tree's nodes and items live in a pool of the tree's; copies made from it, and trees it is
// assigned to, keep working after it is gone (AddressSanitizer watches the released blocks).
TEST(ConfigLookup, CopiesAndAssignedTreesOutliveTheOriginal) {
    // This tree's own "old" key must be gone after the assignment.
    config::Config assigned;
    assigned.LoadFromString("old = 1");
    std::unique_ptr<config::Config> copy;
    {
        config::Config tree;
        // The text is too long for a short string's inline buffer, so its bytes sit in a separate
        // block that the copies must keep alive.
        tree.LoadFromString(
            "a = 1 s { b = {{ a text too long for a string's own buffer }} "
            "l = { x, y } deeper { c = 2 } }");
        copy = std::make_unique<config::Config>(tree);
        assigned = tree;
        // Loaded after the copy and the assignment, "later" must reach neither of them.
        tree.LoadFromString("later = 3");
    }
    for (const config::Config* tree : {copy.get(), &assigned}) {
        std::string value;
        EXPECT_TRUE(tree->GetData("a", value));
        EXPECT_TRUE(tree->GetData("s/b", value));
        EXPECT_EQ(value, " a text too long for a string's own buffer ");
        EXPECT_TRUE(tree->GetData("s/deeper/c", value));
        EXPECT_EQ(value, "2");
        EXPECT_FALSE(tree->GetItem("later"));
        EXPECT_FALSE(tree->GetItem("old"));
    }
}

// The message names the path but, unlike the reader's errors, carries no offset, row or column.
TEST(ConfigLookup, MustGetDataNamesThePathWithoutPosition) {
    config::Config tree;
    tree.LoadFromString("a = 1");
    std::string out;
    tree.MustGetData("a", out);
    EXPECT_EQ(out, "1");
    try {
        tree.MustGetData("s/b", out);
        ADD_FAILURE() << "found";
    } catch (const err::Error& e) {
        EXPECT_EQ(e.GetMessage("  ", "\n"),
                  "  Nie można odczytać z konfiguracji danych elementu o ścieżce: s/b");
    }
}

// An unsigned value takes plain decimal digits up to 4294967295. It rejects a sign, a suffix, an
// empty value and 4294967296. A bool comes from "True", "f", "1" or "0", but not from "yes",
// "tRUE" or "".
TEST(ConfigLookup, TypedReadsConvertOrNameTheType) {
    config::Config tree;
    tree.LoadFromString(
        "max = 4294967295 over = 4294967296 neg = -1 px = 12px plus = +1 zero = 0 empty = \"\" "
        "yes = yes True = True f = f one = 1 lower = tRUE");
    struct UintCase {
        const char* path;
        bool ok;
        std::uint32_t value;
    };
    const UintCase uints[] = {
        {"max", true, 4294967295u}, {"zero", true, 0},   {"one", true, 1},
        {"over", false, 0},         {"neg", false, 0},   {"px", false, 0},
        {"plus", false, 0},         {"empty", false, 0}, {"True", false, 0},
    };
    for (const UintCase& c : uints) {
        std::uint32_t out = 0;
        try {
            tree.MustGetDataEx(c.path, out);
            EXPECT_TRUE(c.ok) << c.path;
            EXPECT_EQ(out, c.value) << c.path;
        } catch (const err::Error& e) {
            EXPECT_FALSE(c.ok) << c.path;
            EXPECT_EQ(e.GetMessage(), std::string("Nie można odczytać danych z konfiguracji spod "
                                                  "ściezki: \"") +
                                          c.path + "\". Błąd konwersji na typ: unsigned int");
        }
    }
    struct BoolCase {
        const char* path;
        bool ok;
        bool value;
    };
    const BoolCase bools[] = {
        {"True", true, true},    {"f", true, false},    {"one", true, true},
        {"zero", true, false},   {"yes", false, false}, {"lower", false, false},
        {"empty", false, false},
    };
    for (const BoolCase& c : bools) {
        // out starts opposite to the expected value, so a read that writes nothing fails the
        // check.
        bool out = !c.value;
        try {
            tree.MustGetDataEx(c.path, out);
            EXPECT_TRUE(c.ok) << c.path;
            EXPECT_EQ(out, c.value) << c.path;
        } catch (const err::Error& e) {
            EXPECT_FALSE(c.ok) << c.path;
            EXPECT_EQ(e.GetMessage(), std::string("Nie można odczytać danych z konfiguracji spod "
                                                  "ściezki: \"") +
                                          c.path + "\". Błąd konwersji na typ: bool");
        }
    }
    // A missing path raises the lookup message, not a conversion one, and names no type.
    std::uint32_t number = 0;
    try {
        tree.MustGetDataEx("missing", number);
        ADD_FAILURE() << "found";
    } catch (const err::Error& e) {
        EXPECT_EQ(e.GetMessage(),
                  "Nie można odczytać z konfiguracji danych elementu o ścieżce: missing");
    }
}

}  // namespace
