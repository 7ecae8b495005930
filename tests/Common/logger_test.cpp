// The log registry (masks, headers, type names, failing sinks) and the text file sink.
#include "Common/Logger.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "Common/Error.h"
#include "tests/support/ErrorText.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

namespace {

// One call's arguments, copied so the test can inspect them after Log returns.
struct Delivery {
    std::uint32_t type;
    std::string header, typeName, message;
};

// Records what the registry hands over; optionally raises instead, like a sink whose write
// failed.
class RecordingLog : public logger::ILog {
public:
    // With a journal, several sinks append to one shared list, which records which sink got each
    // delivery and in what order. With nullptr, only the sink's own list is kept.
    explicit RecordingLog(std::vector<std::pair<RecordingLog*, Delivery>>* journal = nullptr)
        : journal_(journal) {}

    void OnLog(std::uint32_t type, const std::string& header, const std::string& typeName,
               const std::string& message) override {
        // The failure happens once and then the flag clears, so the next call records normally.
        // The failed call itself records nothing.
        if (failNext) {
            failNext = false;
            RAISE(err::Error, "Nie można zapisać 3 B do pliku");
        }
        received.push_back({type, header, typeName, message});
        if (journal_) journal_->push_back({this, received.back()});
    }

    bool failNext = false;
    std::vector<Delivery> received;

private:
    std::vector<std::pair<RecordingLog*, Delivery>>* journal_;
};

// u8 literals are char8_t arrays in C++20, so they are reinterpreted as char bytes to compare with
// the file's contents.
std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// The local date in the same shape the header's %D is expected to have. Its 10 characters plus the
// terminator fit in 16 bytes.
std::string Today() {
    std::time_t now = std::time(nullptr);
    std::tm fields{};
    localtime_r(&now, &fields);
    char text[16];
    std::strftime(text, sizeof(text), "%Y-%m-%d", &fields);
    return text;
}

// A sink gets a message when its mask and the type share at least one bit. For example, mask 5
// (101b) with type 2 (010b) shares nothing, and type 0 never reaches any mask.
TEST(Logger, DeliversByMask) {
    struct Case {
        std::uint32_t mask, type;
        bool delivered;
    };
    const Case cases[] = {
        {2, 2, true},
        {2, 3, true},
        {2, 1, false},
        {2, 0, false},
        {0, 1, false},
        {0xFFFFFFFF, 1, true},
        {0x80000000, 0x80000001, true},
        {5, 2, false},
    };
    for (const Case& c : cases) {
        // A new registry and sink for each case, so no delivery from an earlier case is counted.
        logger::Logger registry;
        RecordingLog sink;
        registry.Register(&sink, c.mask);
        registry.Log("m", c.type);
        EXPECT_EQ(sink.received.size(), c.delivered ? 1u : 0u)
            << "mask " << c.mask << " type " << c.type;
        if (c.delivered) {
            EXPECT_EQ(sink.received[0].type, c.type);
        }
    }
}

TEST(Logger, WithoutSinksNothingHappens) {
    logger::Logger registry;
    EXPECT_NO_THROW(registry.Log("nobody listens", 0xFFFFFFFF));
}

// %D becomes the date, %T the time, %1 to %3 the registry's fields and %% a single '%'. %D, %T and
// the fields are replaced before %%, so "%%D" gives '%' and the date. Inserted text is never
// searched again. Unknown sequences like %X and a trailing '%' stay as they are.
TEST(Logger, HeaderPlaceholdersAreReplacedInOrder) {
    const std::string date = Today();
    struct Case {
        const char* format;
        std::string expected;  // '@' stands for the date, '~' for the time
    };
    const Case cases[] = {
        {"", ""},
        {"%D", "@"},
        {"%D %T ", "@ ~ "},
        {"100%% %D", "100% @"},
        {"%%D", "%@"},  // "%D" is replaced before "%%"
        {"%%T", "%~"},
        {"%%%%", "%%"},
        {"%1|%2|%3", "one %%D|two|three"},  // inserted text is not searched again
        {"%%1", "%one %%D"},
        {"%T%D%X%", "~@%X%"},
    };
    for (const Case& c : cases) {
        logger::Logger registry;
        // This field holds "%%D" to show that inserted text is not rescanned.
        registry.fields[0] = "one %%D";
        registry.fields[1] = "two";
        registry.fields[2] = "three";
        RecordingLog sink;
        sink.format = c.format;
        registry.Register(&sink, 1);
        registry.Log("m", 1);
        ASSERT_EQ(sink.received.size(), 1u);
        std::string header = sink.received[0].header;
        // The time is whatever the clock said; check its shape and put the marker back.
        std::string normalized =
            std::regex_replace(header, std::regex("\\d\\d:\\d\\d:\\d\\d"), "~");
        std::string dateNow = Today();
        // The date is read before and after Log, so a run across midnight still matches one of
        // them.
        normalized = std::regex_replace(normalized, std::regex(date + "|" + dateNow), "@");
        EXPECT_EQ(normalized, c.expected) << c.format << " gave " << header;
    }
}

TEST(Logger, DateAfterAPercentSignStaysWhole) {
    // With the registry's fields empty, as they are in the program.
    logger::Logger registry;
    RecordingLog sink;
    sink.format = "%%D|%%T";
    registry.Register(&sink, 1);
    registry.Log("m", 1);
    ASSERT_EQ(sink.received.size(), 1u);
    EXPECT_TRUE(std::regex_match(sink.received[0].header,
                                 std::regex(R"(%\d{4}-\d\d-\d\d\|%\d\d:\d\d:\d\d)")))
        << sink.received[0].header;
}

// The type name comes from the first entry whose mask shares a bit with the type. Type 1 skips 4
// and matches 3, giving "info". Type 5 matches 4 first, giving "debug". Type 8 matches nothing and
// gets an empty name.
TEST(Logger, TypeNameIsTheFirstMatchingEntry) {
    logger::Logger registry;
    RecordingLog sink;
    sink.typeNames = {{4, "debug"}, {2 | 1, "info"}, {1, "event"}};
    registry.Register(&sink, 0xFF);
    registry.Log("a", 1);
    registry.Log("b", 2);
    registry.Log("c", 8);
    registry.Log("d", 5);
    ASSERT_EQ(sink.received.size(), 4u);
    EXPECT_EQ(sink.received[0].typeName, "info");
    EXPECT_EQ(sink.received[1].typeName, "info");
    EXPECT_EQ(sink.received[2].typeName, "");
    EXPECT_EQ(sink.received[3].typeName, "debug");
    EXPECT_EQ(sink.received[3].message, "d");
}

// Each Log call reads the clock once and gives every sink the same header. Delivery follows
// registration order, and a sink whose mask excludes the type is skipped. Fifty calls make it
// likely that one of them crosses a second boundary, which would show up if each sink read the
// clock itself.
TEST(Logger, SinksShareOneReadingOfTheClockInRegistrationOrder) {
    std::vector<std::pair<RecordingLog*, Delivery>> journal;
    RecordingLog first(&journal), skipped(&journal), second(&journal);
    for (RecordingLog* sink : {&first, &skipped, &second})
        sink->format = "%D %T";
    logger::Logger registry;
    registry.Register(&first, 1);
    registry.Register(&skipped, 2);
    registry.Register(&second, 1);
    for (int i = 0; i < 50; ++i)
        registry.Log("tick", 1);
    // 50 calls times the 2 sinks that take type 1.
    ASSERT_EQ(journal.size(), 100u);
    for (std::size_t i = 0; i < journal.size(); i += 2) {
        EXPECT_EQ(journal[i].first, &first);
        EXPECT_EQ(journal[i + 1].first, &second);
        EXPECT_EQ(journal[i].second.header, journal[i + 1].second.header);
        EXPECT_TRUE(std::regex_match(journal[i].second.header,
                                     std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
            << journal[i].second.header;
    }
    EXPECT_TRUE(skipped.received.empty());
}

// A sink's exception leaves Log, and the sinks after it get nothing for that call. Expected report
// texts here write line numbers as '#'.
TEST(Logger, FailingSinkEndsDeliveryAndReleasesTheLock) {
    RecordingLog before, failing, after;
    logger::Logger registry;
    registry.Register(&before, 1);
    registry.Register(&failing, 1);
    registry.Register(&after, 1);
    failing.failNext = true;
    try {
        registry.Log("lost", 1);
        FAIL() << "the sink's error did not reach the caller";
    } catch (const err::Error& e) {
        EXPECT_EQ(test::RenderWithoutLines(e), "[logger_test,#] Nie można zapisać 3 B do pliku");
    }
    EXPECT_EQ(before.received.size(), 1u);
    EXPECT_TRUE(after.received.empty());

    // A lock left held would hang here.
    registry.Log("next", 1);
    // The flag was cleared by the failed call, so this time the failing sink records the message.
    ASSERT_EQ(failing.received.size(), 1u);
    EXPECT_EQ(failing.received[0].message, "next");
    EXPECT_EQ(after.received.size(), 1u);
}

// Log through the free function does nothing without a registry. A second CreateLogger keeps the
// first registry, and after DeleteLogger, GetLogger gives nullptr and Log is ignored again.
TEST(Logger, GlobalRegistryLivesBetweenCreateAndDelete) {
    logger::Log("before any registry", 1);  // no registry: ignored
    logger::CreateLogger();
    logger::Logger* registry = logger::GetLogger();
    ASSERT_NE(registry, nullptr);
    logger::CreateLogger();
    EXPECT_EQ(logger::GetLogger(), registry);  // created once
    RecordingLog sink;
    registry->Register(&sink, 1);
    logger::Log("through the accessor", 1);
    logger::DeleteLogger();
    EXPECT_EQ(logger::GetLogger(), nullptr);
    logger::Log("after", 1);
    ASSERT_EQ(sink.received.size(), 1u);
    EXPECT_EQ(sink.received[0].message, "through the accessor");
}

// Opening the sink replaces the old file. LF, CR and CR LF in a message each become CR LF, and
// every message, even an empty one, ends with CR LF. Text is written as its UTF-8 bytes.
TEST(TextFileLog, WritesLinesWithCrLfAsUtf8) {
    test::TempDir dir;
    std::string path = dir.Write("Log.txt", "old content that must go");
    {
        logger::TextFileLog sink(path, "");
        logger::Logger registry;
        registry.Register(&sink, 0xFFFFFFFF);
        registry.Log("a\nb", 1);
        registry.Log("Application::OnCreate", 1);
        registry.Log("c\r\nd\re", 2);
        registry.Log("", 1);
        registry.Log("Zmiana ustawień: żółć", 2);
        // Each message is on disk as soon as Log returns.
        EXPECT_EQ(test::TempDir::Read(path),
                  "a\r\nb\r\nApplication::OnCreate\r\nc\r\nd\r\ne\r\n\r\n" +
                      Utf8(u8"Zmiana ustawień: żółć\r\n"));
    }
}

// The type-1 message has no matching type name, so nothing goes between its header and the text.
// The field "x\ny" inside the header gets the same CR LF conversion as the message.
TEST(TextFileLog, HeaderAndTypeNameGoBeforeTheMessage) {
    test::TempDir dir;
    std::string path = dir.File("Log.txt");
    {
        logger::TextFileLog sink(path, "Dziennik\nstart");
        sink.typeNames = {{2, "[ustawienia] "}};
        sink.format = "%%1>";
        logger::Logger registry;
        registry.fields[0] = "x\ny";
        registry.Register(&sink, 3);
        registry.Log("m1", 1);
        registry.Log("m2", 2);
    }
    // The constructor's header text is written unchanged; header parts of each line get CR LF.
    EXPECT_EQ(test::TempDir::Read(path),
              "Dziennik\nstart\r\n%x\r\ny>m1\r\n%x\r\ny>[ustawienia] m2\r\n");
}

// A file in a missing directory makes the constructor throw Win32API, carrying the stream's line
// and errno 2.
TEST(TextFileLog, UnopenableFileRaisesTheStreamError) {
    test::TempDir dir;
    std::string path = dir.File("missing/Log.txt");
    try {
        logger::TextFileLog sink(path, "");
        FAIL() << "opened a file in a missing folder";
    } catch (const err::Win32API& e) {
        EXPECT_EQ(test::RenderWithoutLines(e), "[Stream,#] Nie można otworzyć pliku: " + path +
                                                   "\n(Win32API,2) No such file or directory");
    }
}

// A write the system refuses (here: a file size limit of 0, as a full disk refuses any byte)
// says which log it was, since the stream's own lines do not.
TEST(TextFileLog, RefusedWriteNamesTheFile) {
    // The helper gives no value when it cannot set a limit, and then the test is skipped.
    test::TempDir dir;
    std::string path = dir.File("Log.txt");
    std::optional<std::string> error = test::RunWithFileSizeLimit(0, [&] {
        logger::TextFileLog sink(path, "");
        try {
            // OnLog is called directly, without a registry. The "24 B" below is the length of this
            // 24-character message, since header and type name are empty.
            sink.OnLog(1, "", "", "Application::Application");
        } catch (const err::Error& e) {
            return test::RenderWithoutLines(e);
        }
        return std::string("written");
    });
    if (!error) GTEST_SKIP() << "no file size limit here";
    // Three lines, newest first: the logger's line naming the file, the stream's line, and the
    // kind line with errno 27.
    EXPECT_EQ(*error, "[Logger,#] Nie można zapisać do pliku: " + path +
                          "\n[Stream,#] Nie można zapisać 24 B do pliku\n(Win32API,27) File too "
                          "large");
}

}  // namespace
