// The log registry and the text file sink.
#include "Common/Logger.h"

#include <string_view>

#include "Common/Conversions.h"
#include "Common/Cp1250.h"
#include "Common/Error.h"
#include "Common/Format.h"
#include "Common/Stream/Stream.h"
#include "platform/System.h"

namespace logger {

namespace {

// A sink's line header: "%D", "%T", "%1", "%2", "%3" and finally "%%" are replaced in this
// order, each only in the format's own text. Inserted text is never searched again: a date
// right after a '%' ("%%D") must not turn into the placeholder "%2", and a field holding "%%"
// must keep both characters.
std::string BuildHeader(const std::string& format, const std::string& date, const std::string& time,
                        const std::string (&fields)[3]) {
    if (format.find('%') == std::string::npos) return format;
    const std::pair<std::string_view, std::string_view> kPlaceholders[] = {
        {"%D", date},      {"%T", time},      {"%1", fields[0]},
        {"%2", fields[1]}, {"%3", fields[2]}, {"%%", "%"},
    };
    struct Piece {
        std::string_view text;
        bool inserted;
    };
    std::vector<Piece> pieces{{format, false}}, next;
    for (const auto& [placeholder, value] : kPlaceholders) {
        next.clear();
        for (const Piece& piece : pieces) {
            if (piece.inserted) {
                next.push_back(piece);
                continue;
            }
            std::string_view rest = piece.text;
            for (std::size_t at; (at = rest.find(placeholder)) != std::string_view::npos;) {
                next.push_back({rest.substr(0, at), false});
                next.push_back({value, true});
                rest.remove_prefix(at + placeholder.size());
            }
            next.push_back({rest, false});
        }
        pieces.swap(next);
    }
    std::string header;
    for (const Piece& piece : pieces)
        header += piece.text;
    return header;
}

}  // namespace

TextFileLog::TextFileLog(const std::string& fileName, const std::string& header)
    : fileName_(fileName), file_(std::make_unique<stream::File>(fileName, 0, false)) {
    if (!header.empty()) {
        std::string text = base::Cp1250ToUtf8(header);
        file_->Write(text.data(), static_cast<std::uint32_t>(text.size()));
        file_->Write(lineEnd_.data(), static_cast<std::uint32_t>(lineEnd_.size()));
    }
}

TextFileLog::~TextFileLog() = default;

void TextFileLog::OnLog(std::uint32_t, const std::string& header, const std::string& typeName,
                        const std::string& message) {
    // Text for people: line ends as the platform's text files have them, bytes as UTF-8.
    try {
        for (const std::string* part : {&header, &typeName, &message}) {
            std::string text = base::Cp1250ToUtf8(ConvertLineEnds(*part, "\r\n"));
            if (!text.empty()) file_->Write(text.data(), static_cast<std::uint32_t>(text.size()));
        }
        file_->Write(lineEnd_.data(), static_cast<std::uint32_t>(lineEnd_.size()));
    } catch (err::Error& e) {
        // The stream's own lines do not say which file (a full disk fails any write).
        e.Push("Nie można zapisać do pliku: " + fileName_, ERR_POS);
        throw;
    }
}

void Logger::Register(ILog* sink, std::uint32_t mask) {
    sinks_.emplace_back(mask, sink);
}

void Logger::Log(const std::string& message, std::uint32_t type) {
    boost::mutex::scoped_lock lock(mutex_);
    bool first = true;
    std::string date, time, fieldCopies[3];
    for (const auto& [mask, sink] : sinks_) {
        if ((mask & type) == 0) continue;
        if (first) {
            first = false;
            platform::LocalTime now = platform::GetLocalTime();
            date = (Format("#-#-#") % IntToStrZeroPad(now.year, 4) % IntToStrZeroPad(now.month, 2) %
                    IntToStrZeroPad(now.day, 2))
                       .str();
            time = (Format("#:#:#") % IntToStrZeroPad(now.hour, 2) %
                    IntToStrZeroPad(now.minute, 2) % IntToStrZeroPad(now.second, 2))
                       .str();
            for (int i = 0; i < 3; ++i)
                fieldCopies[i] = fields[i];
        }
        std::string header = BuildHeader(sink->format, date, time, fieldCopies);

        std::string typeName;
        for (const auto& [typeMask, name] : sink->typeNames) {
            if (typeMask & type) {
                typeName = name;
                break;
            }
        }
        sink->OnLog(type, header, typeName, message);
    }
}

namespace {
Logger* g_logger = nullptr;
}

void CreateLogger() {
    if (!g_logger) g_logger = new Logger;
}

void DeleteLogger() {
    delete g_logger;
    g_logger = nullptr;
}

Logger* GetLogger() {
    return g_logger;
}

void Log(const std::string& message, std::uint32_t type) {
    if (g_logger) g_logger->Log(message, type);
}

}  // namespace logger
