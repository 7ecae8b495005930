// libFuzzer target for the QEN2 reader: the input chooses a sequence of reader operations and the
// document they run on, and the target checks the reader's promises after every step.
//
// Input layout: [n] [n operation bytes] [document ...]. The document is copied into a buffer of
// exactly its size, so AddressSanitizer reports any read past its end. The same operations then
// run on the byte-at-a-time model reader, and both must leave the same record.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "Common/Config/QenModel.h"
#include "Common/Config/QenReader.h"
#include "Common/Config/QenTrace.h"

namespace {

[[noreturn]] void Violated(const char* what) {
    std::fprintf(stderr, "qen::Reader broke a promise: %s\n", what);
    std::abort();
}

void Check(bool condition, const char* what) {
    if (!condition) Violated(what);
}

bool SameState(const qen::Reader::State& a, const qen::Reader::State& b) {
    return a.position == b.position && a.tokenEnd == b.tokenEnd && a.newlineSeen == b.newlineSeen &&
           a.separator == b.separator;
}

class Driver {
public:
    explicit Driver(std::string_view document) : document_(document), reader_(document) {
        CheckState();
        saved_ = reader_.GetState();
    }

    // Runs one operation chosen by `op`; a qen::Error ends the run (the reader is not used after
    // an error).
    void Run(std::uint8_t op) {
        std::string out, value;
        qen::Reader::State before = reader_.GetState();
        switch (op % 16) {
            case 0:
            case 1:
                if (reader_.TryReadElement(out)) {
                    Check(reader_.Position() > before.position, "an element consumed nothing");
                    CheckText(out);
                } else {
                    Check(SameState(before, reader_.GetState()), "failed TryReadElement moved");
                }
                break;
            case 2:
                reader_.ReadElement(out);
                CheckText(out);
                break;
            case 3:
                if (reader_.TryReadAttribute(out, value)) {
                    Check(reader_.Position() > before.position, "an attribute consumed nothing");
                    CheckText(out);
                    CheckText(value);
                } else {
                    Check(SameState(before, reader_.GetState()), "failed TryReadAttribute moved");
                }
                break;
            case 4:
                if (reader_.TryEquals())
                    Check(reader_.Position() > before.position, "'=' consumed nothing");
                else
                    Check(SameState(before, reader_.GetState()), "failed TryEquals moved");
                break;
            case 5:
                reader_.ReadEquals();
                break;
            case 6: {
                bool atStart = reader_.AtSectionStart();
                if (atStart) {
                    reader_.ReadSectionStart();
                    Check(reader_.Position() > before.position, "'{' consumed nothing");
                }
                break;
            }
            case 7:
                reader_.ReadSectionStart();
                break;
            case 8:
                if (reader_.TrySectionEnd())
                    Check(reader_.Position() > before.position, "'}' consumed nothing");
                else
                    Check(SameState(before, reader_.GetState()), "failed TrySectionEnd moved");
                break;
            case 9:
                reader_.ReadSectionEnd();
                break;
            case 10:
                reader_.ReadText(out);
                CheckText(out);
                break;
            case 11: {
                // Single checks, pairs in the order they are checked, and all six at once.
                static constexpr std::uint32_t kFlags[16] = {
                    0,    0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x03,
                    0x05, 0x09, 0x11, 0x21, 0x0A, 0x12, 0x22, 0x3F,
                };
                reader_.Expect(kFlags[op >> 4]);
                break;
            }
            case 12:
                saved_ = reader_.GetState();
                break;
            case 13:
                reader_.SetState(saved_);
                break;
            case 14:
                ReadToTheEnd();
                break;
            case 15:
                if (op & 0x80) reader_.RaiseError("Oczekiwano: effect");
                if (reader_.AtSectionStart()) {
                    // Only a '{' can stand there: the next read must not take it as an element.
                    Check(!reader_.TryReadElement(out), "a section start read as an element");
                }
                break;
        }
        CheckState();
    }

    // Takes whatever stands next until the document ends; each step must consume something.
    void ReadToTheEnd() {
        std::string out;
        while (!reader_.IsEnd()) {
            std::size_t before = reader_.Position();
            if (!reader_.TryReadElement(out) && !reader_.TryEquals() && !reader_.TrySectionEnd())
                reader_.ReadSectionStart();
            Check(reader_.Position() > before, "the reader is stuck before the end");
            CheckState();
        }
    }

    void CheckError(const qen::Error& e) const {
        Check(e.type >= 0 && e.type <= 3, "unknown error type");
        Check(e.index <= document_.size(), "error index outside the document");
        Check(e.row >= 1 && e.column >= 1, "row or column below 1");
        Check(e.row <= e.index + 1 && e.column <= e.index + 1, "row or column past the index");
        Check(e.type == 3 || e.message.empty(), "a lexical error with a message");
        Check(!e.GetDescription().empty(), "an error without description");
        if (e.type == 3) Check(e.index == reader_.Position(), "a type-3 error not at the position");
    }

private:
    void CheckState() const {
        qen::Reader::State state = reader_.GetState();
        Check(state.position <= document_.size(), "position outside the document");
        Check(state.tokenEnd <= document_.size(), "token end outside the document");
        Check(state.separator >= 0 && state.separator <= 2, "unknown separator");
    }

    // Escapes only shrink text and comments vanish, so nothing read is longer than the document.
    void CheckText(const std::string& text) const {
        Check(text.size() <= document_.size(), "read more text than the document holds");
    }

    std::string_view document_;
    qen::Reader reader_;
    qen::Reader::State saved_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::size_t opCount = data[0];
    if (size < 1 + opCount) return 0;
    const std::uint8_t* ops = data + 1;
    std::size_t documentSize = size - 1 - opCount;
    std::unique_ptr<char[]> buffer(new char[documentSize ? documentSize : 1]);
    if (documentSize) std::memcpy(buffer.get(), ops + opCount, documentSize);
    std::string_view document(buffer.get(), documentSize);

    std::span<const std::uint8_t> opSpan(ops, opCount);
    if (qen_trace::Trace<qen::Reader>(document, opSpan) !=
        qen_trace::Trace<qen::model::Reader>(document, opSpan))
        Violated("the reader and its model disagree");

    std::unique_ptr<Driver> driver;
    try {
        driver = std::make_unique<Driver>(document);
    } catch (const qen::Error& e) {
        // Only an unclosed comment at the start can fail the constructor.
        Check(e.type == 0 && e.index == documentSize, "constructor failed other than type 0");
        return 0;
    }
    try {
        for (std::size_t i = 0; i < opCount; ++i)
            driver->Run(ops[i]);
    } catch (const qen::Error& e) {
        driver->CheckError(e);
    }
    return 0;
}
