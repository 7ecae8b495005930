// The log registry and the text file sink.
#include "Common/Logger.h"

#include "Common/Conversions.h"
#include "Common/Cp1250.h"
#include "Common/Format.h"
#include "Common/Stream/Stream.h"
#include "platform/System.h"

namespace logger {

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
    for (const std::string* part : {&header, &typeName, &message}) {
        std::string text = base::Cp1250ToUtf8(ConvertLineEnds(*part, "\r\n"));
        if (!text.empty()) file_->Write(text.data(), static_cast<std::uint32_t>(text.size()));
    }
    file_->Write(lineEnd_.data(), static_cast<std::uint32_t>(lineEnd_.size()));
}

void Logger::Register(ILog* sink, std::uint32_t mask) { sinks_.emplace_back(mask, sink); }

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
            for (int i = 0; i < 3; ++i) fieldCopies[i] = fields[i];
        }
        std::string header = ReplaceAll(sink->format, "%D", date);
        header = ReplaceAll(header, "%T", time);
        header = ReplaceAll(header, "%1", fieldCopies[0]);
        header = ReplaceAll(header, "%2", fieldCopies[1]);
        header = ReplaceAll(header, "%3", fieldCopies[2]);
        header = ReplaceAll(header, "%%", "%");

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

Logger* GetLogger() { return g_logger; }

void Log(const std::string& message, std::uint32_t type) {
    if (g_logger) g_logger->Log(message, type);
}

}  // namespace logger
