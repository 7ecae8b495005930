// Byte streams: the base class's refusals, MustRead, the file's open modes, sharing locks,
// positions and failures, ReadAll and LoadStringFromFile.
#include "Common/Stream/Stream.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "Common/Error.h"
#include "tests/support/ErrorText.h"
#include "tests/support/TempDir.h"

namespace streamtest {

// Overrides Read only: writing must be refused by the base class.
class ReadOnlyStream : public stream::Stream {
public:
    explicit ReadOnlyStream(std::string data) : data_(std::move(data)) {}
    // Returns fewer bytes than asked once data runs out, and 0 at the end. Every call is counted
    // so tests can see whether Read was reached at all.
    std::uint32_t Read(void* data, std::uint32_t size) override {
        ++reads;
        std::size_t n = std::min<std::size_t>(size, data_.size() - at_);
        std::memcpy(data, data_.data() + at_, n);
        at_ += n;
        return static_cast<std::uint32_t>(n);
    }
    int reads = 0;

private:
    std::string data_;
    std::size_t at_ = 0;
};

// Overrides Write only, so reading falls through to the base class's refusal.
class WriteOnlyStream : public stream::Stream {
public:
    void Write(const void*, std::uint32_t) override {}
};

// Counts the reads that reach a file.
class CountingStream : public stream::Stream {
public:
    // Holds a reference, so inner must outlive this wrapper.
    explicit CountingStream(stream::Stream& inner) : inner_(inner) {}
    std::uint32_t Read(void* data, std::uint32_t size) override {
        ++reads;
        return inner_.Read(data, size);
    }
    int reads = 0;

private:
    stream::Stream& inner_;
};

}  // namespace streamtest

namespace {

using streamtest::CountingStream;
using streamtest::ReadOnlyStream;
using streamtest::WriteOnlyStream;

// Runs `action`, expecting an err::Error (of `Kind`) whose rendering without line numbers is
// `expected`.
template <typename Kind = err::Error, typename Action>
void ExpectError(Action action, const std::string& expected) {
    // Reaching ADD_FAILURE means action returned normally. An exception of a type other than Kind
    // propagates out and fails the test as uncaught.
    try {
        action();
        ADD_FAILURE() << "no error; expected:\n" << expected;
    } catch (const Kind& e) {
        EXPECT_EQ(test::RenderWithoutLines(e), expected);
    }
}

// Reads from the stream's current position to its end.
std::string ReadRest(stream::Stream& s) {
    std::string out;
    ReadAll(s, out);
    return out;
}

void WriteText(stream::Stream& s, const std::string& text) {
    // Narrowing to 32 bits matches Write's size parameter; the texts in these tests are short.
    s.Write(text.data(), static_cast<std::uint32_t>(text.size()));
}

TEST(StreamBase, UnsupportedOperationsNameTheClass) {
    ReadOnlyStream readOnly("abc");
    ExpectError([&] { WriteText(readOnly, "x"); },
                "[Stream,#] Strumień klasy streamtest::ReadOnlyStream nie obsługuje zapisywnia");
    WriteOnlyStream writeOnly;
    char buffer[4];
    ExpectError([&] { writeOnly.Read(buffer, 4); },
                "[Stream,#] Strumień klasy streamtest::WriteOnlyStream nie obsługuje odczytywania");
    ExpectError([&] { writeOnly.MustRead(buffer, 4); },
                "[Stream,#] Strumień klasy streamtest::WriteOnlyStream nie obsługuje odczytywania");
    EXPECT_NO_THROW(writeOnly.Flush());
}

TEST(StreamBase, MustReadReadsExactlyOrReportsTheShortfall) {
    // Worked through: after 4 bytes, 6 remain, so asking for 20 reports 6/20. The stream is then
    // at its end, so asking for 1 reports 0/1. A zero-size MustRead returns without calling Read.
    ReadOnlyStream tenBytes("0123456789");
    char buffer[32];
    tenBytes.MustRead(buffer, 0);
    EXPECT_EQ(tenBytes.reads, 0);  // nothing to read: Read is not called

    tenBytes.MustRead(buffer, 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    ExpectError([&] { tenBytes.MustRead(buffer, 20); },
                "[Stream,#] Odczytano ze strumienia 6/20 B");
    ExpectError([&] { tenBytes.MustRead(buffer, 1); }, "[Stream,#] Odczytano ze strumienia 0/1 B");
}

TEST(File, MustReadPastTheEndOfAFile) {
    test::TempDir dir;
    // Mode 2 is the read-only, must-exist mode according to the OpenModes table.
    stream::File file(dir.Write("ten", "0123456789"), 2, false);
    char buffer[20];
    ExpectError([&] { file.MustRead(buffer, 20); }, "[Stream,#] Odczytano ze strumienia 10/20 B");
}

TEST(File, OpenModes) {
    struct Case {
        int mode;
        bool existing;
        bool opens;
        const char* contentAfterOpen;  // the file's content right after opening
        std::uint32_t position;
        bool reads, writes;
    };
    // Read from the table: 0 and 1 create or truncate (write-only and read-write), 2 and 3 need an
    // existing file and keep it (read-only and read-write), and 4 and 5 create or keep the file
    // and open at its end (write-only and read-write).
    const Case cases[] = {
        {0, true, true, "", 0, false, true},      {0, false, true, "", 0, false, true},
        {1, true, true, "", 0, true, true},       {1, false, true, "", 0, true, true},
        {2, true, true, "hello", 0, true, false}, {2, false, false, nullptr, 0, false, false},
        {3, true, true, "hello", 0, true, true},  {3, false, false, nullptr, 0, false, false},
        {4, true, true, "hello", 5, false, true}, {4, false, true, "", 0, false, true},
        {5, true, true, "hello", 5, true, true},  {5, false, true, "", 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << (c.existing ? " existing" : " missing"));
        test::TempDir dir;
        // dir.File only builds a path without creating anything, while Write creates the file with
        // the given content.
        std::string path = c.existing ? dir.Write("f", "hello") : dir.File("f");
        if (!c.opens) {
            ExpectError<err::Win32API>([&] { stream::File file(path, c.mode, false); },
                                       "[Stream,#] Nie można otworzyć pliku: " + path +
                                           "\n(Win32API,2) No such file or directory");
            continue;
        }
        stream::File file(path, c.mode, false);
        EXPECT_EQ(test::TempDir::Read(path), c.contentAfterOpen);
        EXPECT_EQ(file.GetPos(), c.position);
        // End is expected to be true exactly when the position equals the content's length.
        EXPECT_EQ(file.End(), c.position == std::strlen(c.contentAfterOpen));

        char byte;
        if (c.reads) {
            // Rewind first, because the append modes open at the end, where a read would return
            // nothing.
            file.Rewind();
            EXPECT_EQ(file.Read(&byte, 1), c.existing && c.contentAfterOpen[0] ? 1u : 0u);
        } else {
            ExpectError<err::Win32API>([&] { file.Read(&byte, 1); },
                                       "[Stream,#] Nie można odczytać 1 B z pliku\n"
                                       "(Win32API,9) Bad file descriptor");
        }
        if (c.writes) {
            // Writing at the end makes the expected content the original plus '!' in every mode.
            file.SetPosFromEnd(0);
            WriteText(file, "!");
            EXPECT_EQ(test::TempDir::Read(path), std::string(c.contentAfterOpen) + "!");
        } else {
            ExpectError<err::Win32API>([&] { WriteText(file, "abc"); },
                                       "[Stream,#] Nie można zapisać 3 B do pliku\n"
                                       "(Win32API,9) Bad file descriptor");
        }
    }
}

// Each append open starts at the end. The second, readable one sees all three lines after
// rewinding.
TEST(File, AppendModesAppendAfterExistingContent) {
    test::TempDir dir;
    std::string path = dir.Write("log", "line1\n");
    {
        stream::File file(path, 4, false);
        EXPECT_TRUE(file.End());
        WriteText(file, "line2\n");
    }
    {
        stream::File file(path, 5, false);
        WriteText(file, "line3\n");
        file.Rewind();
        EXPECT_EQ(ReadRest(file), "line1\nline2\nline3\n");
    }
}

TEST(File, UnknownModeAndFoldersAreRefused) {
    test::TempDir dir;
    std::string path = dir.Write("f", "x");
    // Modes outside 0..5 are refused with the invalid-argument code, and a folder cannot be opened
    // even for reading.
    ExpectError<err::Win32API>(
        [&] { stream::File file(path, 6, false); },
        "[Stream,#] Nie można otworzyć pliku: " + path + "\n(Win32API,22) Invalid argument");
    ExpectError<err::Win32API>(
        [&] { stream::File file(path, -1, false); },
        "[Stream,#] Nie można otworzyć pliku: " + path + "\n(Win32API,22) Invalid argument");
    std::string folder = dir.Path().string();
    ExpectError<err::Win32API>(
        [&] { stream::File file(folder, 2, false); },
        "[Stream,#] Nie można otworzyć pliku: " + folder + "\n(Win32API,21) Is a directory");
}

TEST(File, PipesDoNotBlockTheOpen) {
    test::TempDir dir;
    std::string fifo = dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Nobody writes: the reader sees the end at once instead of waiting for a writer.
    std::string out = "stale";
    LoadStringFromFile(fifo, out);
    EXPECT_EQ(out, "");
    // Nobody reads: writing cannot work, and the open says so instead of waiting for a reader.
    ExpectError<err::Win32API>([&] { stream::File file(fifo, 0, false); },
                               "[Stream,#] Nie można otworzyć pliku: " + fifo +
                                   "\n(Win32API,6) No such device or address");
}

TEST(File, LocksKeepOthersOut) {
    test::TempDir dir;
    std::string path = dir.Write("locked", "keep me");
    const std::string busy = "[Stream,#] Nie można otworzyć pliku: " + path +
                             "\n(Win32API,11) Resource temporarily unavailable";
    {
        // A locked read-write owner keeps out every mode that asks for a lock. Below, locked
        // readers share with each other while locked writers are refused.
        stream::File owner(path, 3, true);
        for (int mode : {0, 1, 2, 3, 4, 5}) {
            SCOPED_TRACE(mode);
            ExpectError<err::Win32API>([&] { stream::File second(path, mode, true); }, busy);
        }
        // A refused truncating open leaves the file alone.
        EXPECT_EQ(test::TempDir::Read(path), "keep me");
        // Without a lock of its own an opener is not kept out.
        stream::File reader(path, 2, false);
        EXPECT_EQ(ReadRest(reader), "keep me");
    }
    {
        stream::File sharedReader(path, 2, true);
        stream::File anotherReader(path, 2, true);  // readers share
        EXPECT_EQ(ReadRest(anotherReader), "keep me");
        ExpectError<err::Win32API>([&] { stream::File writer(path, 3, true); }, busy);
        ExpectError<err::Win32API>([&] { stream::File writer(path, 0, true); }, busy);
        EXPECT_EQ(test::TempDir::Read(path), "keep me");
    }
    // Closing releases the lock.
    stream::File again(path, 0, true);
    // Mode 0 truncates, so the freed lock shows up as an emptied file.
    EXPECT_EQ(test::TempDir::Read(path), "");
}

TEST(File, PositionsAndSize) {
    test::TempDir dir;
    std::string path = dir.File("data");
    stream::File file(path, 1, false);
    WriteText(file, "0123456789");
    EXPECT_EQ(file.GetSize(), 10u);
    EXPECT_EQ(file.GetPos(), 10u);
    EXPECT_TRUE(file.End());

    file.SetPos(3);
    char buffer[4] = {};
    file.MustRead(buffer, 2);
    EXPECT_EQ(std::string(buffer, 2), "34");
    // Reading "34" from 3 leaves the position at 5, and 5 - 4 gives 1.
    file.SetPosFromCurrent(-4);
    EXPECT_EQ(file.GetPos(), 1u);
    file.SetPosFromCurrent(2);
    EXPECT_EQ(file.GetPos(), 3u);
    // Counted from the 10-byte end, -2 lands at 8, and reading 2 bytes reaches the end.
    file.SetPosFromEnd(-2);
    EXPECT_EQ(file.GetPos(), 8u);
    EXPECT_FALSE(file.End());
    file.MustRead(buffer, 2);
    EXPECT_TRUE(file.End());
    file.Rewind();
    EXPECT_EQ(file.GetPos(), 0u);

    // Past the end is allowed; writing there fills the gap with zeros.
    file.SetPos(12);
    EXPECT_EQ(file.GetSize(), 10u);
    WriteText(file, "x");
    EXPECT_EQ(test::TempDir::Read(path), std::string("0123456789\0\0x", 13));

    file.SetSize(4);
    EXPECT_EQ(file.GetSize(), 4u);
    // Shrinking below the position pulls the position back to the new size, 4.
    EXPECT_EQ(file.GetPos(), 4u);
    file.SetPos(2);
    // Truncate cuts at the current position, 2, leaving "01".
    file.Truncate();
    EXPECT_EQ(test::TempDir::Read(path), "01");
    file.SetSize(6);  // growing pads with zeros
    EXPECT_EQ(test::TempDir::Read(path), std::string("01\0\0\0\0", 6));
    // Clear empties the file and resets the position to 0.
    file.Clear();
    EXPECT_EQ(file.GetSize(), 0u);
    EXPECT_EQ(file.GetPos(), 0u);
    EXPECT_TRUE(file.End());
    EXPECT_EQ(test::TempDir::Read(path), "");
    file.Flush();
}

TEST(File, MovesBeforeTheBeginningAreRefused) {
    test::TempDir dir;
    stream::File file(dir.Write("f", "abc"), 3, false);
    file.SetPos(1);
    // The message carries the requested offset and its origin.
    ExpectError<err::Win32API>(
        [&] { file.SetPosFromCurrent(-10); },
        "[Stream,#] Nie można przesunąć pozycji w strumieniu plikowym do -10 od bieżącej\n"
        "(Win32API,22) Invalid argument");
    ExpectError<err::Win32API>(
        [&] { file.SetPosFromEnd(-100); },
        "[Stream,#] Nie można przesunąć pozycji w strumieniu plikowym do -100 od końca\n"
        "(Win32API,22) Invalid argument");
    EXPECT_EQ(file.GetPos(), 1u);  // a refused move leaves the position alone
}

TEST(File, WriteFailures) {
    // The device refuses everything: the system's code and text come first.
    {
        stream::File full("/dev/full", 4, false);
        ExpectError<err::Win32API>([&] { WriteText(full, "abc"); },
                                   "[Stream,#] Nie można zapisać 3 B do pliku\n"
                                   "(Win32API,28) No space left on device");
    }
    // The system takes part of the data: a plain error with both counts.
    test::TempDir dir;
    // Mode 0 opens a new file write-only.
    stream::File file(dir.File("limited"), 0, false);
    struct sigaction ignore {
    }, previousAction{};
    ignore.sa_handler = SIG_IGN;
    // SIGXFSZ is ignored so that exceeding the size limit makes the write fail instead of ending
    // the test process. The handler and the limit are put back right after the two writes.
    sigaction(SIGXFSZ, &ignore, &previousAction);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    // A 10-byte limit lets the first 20-byte write stop part way at 10/20, and refuses the next
    // write outright, leaving the file at 10 bytes.
    limited.rlim_cur = 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool shortWrite = false, refused = false;
    std::string shortText, refusedText;
    try {
        WriteText(file, "01234567890123456789");
    } catch (const err::Error& e) {
        shortWrite = true;
        shortText = test::RenderWithoutLines(e);
    }
    try {
        WriteText(file, "more");
    } catch (const err::Win32API& e) {
        refused = true;
        refusedText = test::RenderWithoutLines(e);
    }
    setrlimit(RLIMIT_FSIZE, &previous);
    sigaction(SIGXFSZ, &previousAction, nullptr);

    EXPECT_TRUE(shortWrite);
    EXPECT_EQ(shortText, "[Stream,#] Nie można zapisać do pliku - zapisanych bajtów 10/20");
    EXPECT_TRUE(refused);
    EXPECT_EQ(refusedText,
              "[Stream,#] Nie można zapisać 4 B do pliku\n(Win32API,27) File too large");
    EXPECT_EQ(file.GetSize(), 10u);
}

TEST(ReadAll, ReadsUntilAShortRead) {
    struct Case {
        std::size_t size;
        int reads;
    };
    // The counts fit 65536-byte requests repeated until one returns less: 65535 bytes take one
    // read, exactly 65536 needs a second read returning 0, and 200000 take three full reads plus a
    // short one.
    const Case cases[] = {{0, 1},     {1, 1},      {65535, 1}, {65536, 2},
                          {65537, 2}, {131072, 3}, {200000, 4}};
    for (const Case& c : cases) {
        test::TempDir dir;
        std::string bytes(c.size, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 7 + i / 256);
        stream::File file(dir.Write("f", bytes), 2, false);
        CountingStream counting(file);
        // The stale content checks that ReadAll replaces its output.
        std::string out = "stale";
        ReadAll(counting, out);
        EXPECT_EQ(out.size(), c.size);
        EXPECT_TRUE(out == bytes) << c.size;
        EXPECT_EQ(counting.reads, c.reads) << c.size;
    }
}

TEST(ReadAll, ErrorsPassThrough) {
    WriteOnlyStream writeOnly;
    std::string out;
    // The base class's refusal from Read reaches the caller unchanged.
    ExpectError([&] { ReadAll(writeOnly, out); },
                "[Stream,#] Strumień klasy streamtest::WriteOnlyStream nie obsługuje odczytywania");
}

TEST(LoadStringFromFile, ReadsEveryByteAsItIs) {
    test::TempDir dir;
    // Holds CR, LF, CRLF, an embedded NUL and bytes above 127. The explicit length 9 keeps the NUL
    // and everything after it.
    std::string bytes = std::string("a\r\nb\0c\rd\n", 9) + "\xB9\xEA\xFF";
    std::string out = "stale";
    LoadStringFromFile(dir.Write("doc.qen", bytes), out);
    EXPECT_EQ(out, bytes);
    // An empty file clears the output.
    LoadStringFromFile(dir.Write("empty", ""), out);
    EXPECT_EQ(out, "");
}

TEST(LoadStringFromFile, MissingFileGivesThreeLines) {
    test::TempDir dir;
    std::string path = dir.File("Settings.cfg");
    std::string out;
    // The load error wraps the open error, so the rendering has the load line, the open line and
    // the system's code and text.
    ExpectError<err::Win32API>([&] { LoadStringFromFile(path, out); },
                               "[Stream,#] Nie można wczytać łańcucha z pliku: \"" + path +
                                   "\"\n"
                                   "[Stream,#] Nie można otworzyć pliku: " +
                                   path +
                                   "\n"
                                   "(Win32API,2) No such file or directory");
}

TEST(LoadStringFromFile, ReadersShareButWritersKeepItOut) {
    test::TempDir dir;
    std::string path = dir.Write("Settings.cfg", "a = 1");
    std::string out;
    {
        // LoadStringFromFile behaves like a locked reader: it opens beside another locked reader
        // but is refused while a locked read-write file is open.
        stream::File reader(path, 2, true);
        LoadStringFromFile(path, out);
        EXPECT_EQ(out, "a = 1");
    }
    stream::File writer(path, 3, true);
    ExpectError<err::Win32API>([&] { LoadStringFromFile(path, out); },
                               "[Stream,#] Nie można wczytać łańcucha z pliku: \"" + path +
                                   "\"\n"
                                   "[Stream,#] Nie można otworzyć pliku: " +
                                   path +
                                   "\n"
                                   "(Win32API,11) Resource temporarily unavailable");
}

}  // namespace
