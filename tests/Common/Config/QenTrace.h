// A record of everything a QEN2 reader shows while a sequence of operations runs on a document:
// each result, each text read, the state after each step and the error that ends the run (type,
// position, row, column and message). Two readers that must behave alike give the same record.
//
// Operation bytes: the low four bits choose the call, the high four bits the Expect() flags.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Common/Error.h"

namespace qen_trace {

template <class Reader>
std::string Trace(std::string_view document, std::span<const std::uint8_t> ops) {
    std::string record;
    auto text = [&record](const char* what, const std::string& value) {
        record += what;
        record += '[';
        record += value;
        record += "] ";
    };
    auto flag = [&record](const char* what, bool value) {
        record += what;
        record += value ? "1 " : "0 ";
    };
    try {
        Reader reader(document);
        typename Reader::State saved = reader.GetState();
        for (std::uint8_t op : ops) {
            std::string out = "-", value = "-";
            switch (op % 16) {
                case 0:
                case 1:
                    flag("element", reader.TryReadElement(out));
                    text("", out);
                    break;
                case 2:
                    reader.ReadElement(out);
                    text("element", out);
                    break;
                case 3:
                    flag("attribute", reader.TryReadAttribute(out, value));
                    text("", out);
                    text("", value);
                    break;
                case 4:
                    flag("equals", reader.TryEquals());
                    break;
                case 5:
                    reader.ReadEquals();
                    break;
                case 6:
                    flag("at{", reader.AtSectionStart());
                    break;
                case 7:
                    reader.ReadSectionStart();
                    break;
                case 8:
                    flag("}", reader.TrySectionEnd());
                    break;
                case 9:
                    reader.ReadSectionEnd();
                    break;
                case 10:
                    reader.ReadText(out);
                    text("text", out);
                    break;
                case 11: {
                    static constexpr std::uint32_t kFlags[16] = {
                        0,    0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x03,
                        0x05, 0x09, 0x11, 0x21, 0x0A, 0x12, 0x22, 0x3F,
                    };
                    reader.Expect(kFlags[op >> 4]);
                    break;
                }
                case 12:
                    saved = reader.GetState();
                    break;
                case 13:
                    reader.SetState(saved);
                    break;
                case 14:
                    // Whatever stands next, to the end; bounded in case a reader gets stuck.
                    for (std::size_t i = 0; i <= document.size() && !reader.IsEnd(); ++i) {
                        if (reader.TryReadElement(out))
                            text("", out);
                        else if (!reader.TryEquals() && !reader.TrySectionEnd())
                            reader.ReadSectionStart();
                    }
                    break;
                case 15:
                    flag("end", reader.IsEnd());
                    break;
            }
            typename Reader::State s = reader.GetState();
            record += "@" + std::to_string(s.position) + "," + std::to_string(s.tokenEnd) + "," +
                      std::to_string(s.newlineSeen) + "," + std::to_string(s.separator) + "\n";
        }
    } catch (const qen::Error& e) {
        record += "error " + std::to_string(e.type) + " at " + std::to_string(e.index) + " (" +
                  std::to_string(e.row) + ":" + std::to_string(e.column) + ") " +
                  e.GetDescription() + "\n";
    }
    return record;
}

}  // namespace qen_trace
