// The QEN2 reader against its byte-at-a-time model (QenModel.h): on every document and sequence
// of operations both must return the same results and texts, reach the same states and raise the
// same errors at the same positions.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "Common/Config/QenReader.h"
#include "QenModel.h"
#include "QenTrace.h"

namespace {

// The first line where the two records part, or empty when they agree.
std::string FirstDifference(std::string_view document, std::span<const std::uint8_t> ops) {
    std::string fast = qen_trace::Trace<qen::Reader>(document, ops);
    std::string model = qen_trace::Trace<qen::model::Reader>(document, ops);
    if (fast == model) return {};
    std::size_t at = 0;
    while (at < fast.size() && at < model.size() && fast[at] == model[at])
        ++at;
    std::size_t line = fast.rfind('\n', at == 0 ? 0 : at - 1);
    line = line == std::string::npos ? 0 : line + 1;
    return "reader: " + fast.substr(line, fast.find('\n', line) - line) +
           "\nmodel:  " + model.substr(line, model.find('\n', line) - line);
}

// Documents put together from the pieces the lexer tells apart, closed and unclosed: comments,
// escapes (in hexadecimal, of one character, broken), quotes, marks, separators, blanks, line
// ends, long plain runs and bytes above 127.
std::string RandomDocument(std::mt19937& random) {
    static const std::array<std::string_view, 34> kPieces = {
        "word",
        "Dlugie_slowo_bez_przerw_0123456789",
        "\xB9\xE6\xEA",
        "\"",
        "\"quoted text\"",
        "{",
        "}",
        "{/",
        "/}",
        "{/ comment /}",
        "{\\",
        "{\\41}",
        "{\\7B}",
        "{\\}}",
        "{\\4}",
        "{\\4x}",
        "{\\",
        "{{/c/}\\41}",
        "{/a/}{/b/}",
        "=",
        ",",
        ";",
        " ",
        "\t",
        "\r\n",
        "\n",
        "\r",
        "a",
        "F",
        "0",
        "{{",
        "}}",
        "/",
        "\\",
    };
    std::string document;
    std::size_t pieces = random() % 24;
    for (std::size_t i = 0; i < pieces; ++i)
        document += kPieces[random() % kPieces.size()];
    return document;
}

std::vector<std::uint8_t> RandomOps(std::mt19937& random) {
    std::vector<std::uint8_t> ops(1 + random() % 12);
    for (auto& op : ops)
        op = static_cast<std::uint8_t>(random());
    return ops;
}

// The reader as the configuration tree drives it: elements shown through views, decoded ones
// into one buffer kept from element to element, so what an earlier element left there must never
// show in a later one.
class ViewingReader : public qen::Reader {
public:
    using qen::Reader::Reader;
    bool TryReadElement(std::string& out) {
        std::string_view element;
        if (!qen::Reader::TryReadElement(element, buffer_)) return false;
        out.assign(element);
        return true;
    }
    void ReadElement(std::string& out) {
        std::string_view element;
        qen::Reader::ReadElement(element, buffer_);
        out.assign(element);
    }

private:
    std::string buffer_ = "left over";
};

TEST(QenReaderModel, AgreesOnGeneratedDocuments) {
    std::mt19937 random(20240612);
    for (int i = 0; i < 20000; ++i) {
        std::string document = RandomDocument(random);
        std::vector<std::uint8_t> ops = RandomOps(random);
        std::string difference = FirstDifference(document, ops);
        ASSERT_EQ(difference, "") << "document " << testing::PrintToString(document);
        ASSERT_EQ(qen_trace::Trace<ViewingReader>(document, ops),
                  qen_trace::Trace<qen::model::Reader>(document, ops))
            << "document " << testing::PrintToString(document);
    }
}

// Whole documents read to their end, and the fuzz target's seeds (operations, then document).
TEST(QenReaderModel, AgreesOnTheDemosDocumentsAndTheFuzzSeeds) {
    namespace fs = std::filesystem;
    const std::uint8_t readToTheEnd[] = {14};
    int files = 0;
    for (const auto& entry : fs::directory_iterator(VELDMOOR_DATA_DIR)) {
        std::string ext = entry.path().extension().string();
        if (ext != ".qen" && ext != ".cfg" && ext != ".fx" && ext != ".fnt") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string document{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(FirstDifference(document, readToTheEnd), "") << entry.path();
        ++files;
    }
    EXPECT_GT(files, 0);
    fs::path seeds = fs::path(VELDMOOR_TEST_DATA_DIR) / "../fuzz/seeds/fuzz_qen_reader";
    for (const auto& entry : fs::directory_iterator(seeds)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        if (bytes.empty()) continue;
        std::size_t count = static_cast<unsigned char>(bytes[0]);
        if (bytes.size() < 1 + count) continue;
        std::vector<std::uint8_t> ops(bytes.begin() + 1, bytes.begin() + 1 + count);
        EXPECT_EQ(FirstDifference(std::string_view(bytes).substr(1 + count), ops), "")
            << entry.path();
    }
}

}  // namespace
