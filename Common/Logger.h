// The log registry and its text file sink. Sinks are registered at start-up with a mask of
// message types; a message goes to every sink whose mask shares a bit with its type.
#pragma once

#include <boost/thread/mutex.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace stream {
class File;
}

namespace logger {

class ILog {
public:
    virtual ~ILog() = default;
    // Writes one message. `header` is `format` with its placeholders filled, `typeName` the
    // first matching entry of `typeNames` (or empty).
    virtual void OnLog(std::uint32_t type, const std::string& header, const std::string& typeName,
                       const std::string& message) = 0;

    // Line-header format: "%D" date, "%T" time, "%1".."%3" the registry's fields, "%%" a '%'.
    std::string format;
    std::vector<std::pair<std::uint32_t, std::string>> typeNames;
};

// Writes each message as one line to a file that is recreated on construction. Every write goes
// straight to the operating system, so a crash loses nothing already logged.
class TextFileLog : public ILog {
public:
    // Raises the stream's error when the file cannot be opened.
    TextFileLog(const std::string& fileName, const std::string& header);
    ~TextFileLog() override;

    void OnLog(std::uint32_t type, const std::string& header, const std::string& typeName,
               const std::string& message) override;

private:
    std::string fileName_;
    std::string lineEnd_ = "\r\n";
    std::unique_ptr<stream::File> file_;
};

class Logger {
public:
    // Not locked: register everything before anything is logged. The registry never owns sinks.
    void Register(ILog* sink, std::uint32_t mask);
    // Delivers to every matching sink in registration order; a sink's error ends the delivery
    // and propagates.
    void Log(const std::string& message, std::uint32_t type);

    std::string fields[3];

private:
    boost::mutex mutex_;
    std::vector<std::pair<std::uint32_t, ILog*>> sinks_;
};

// The process's registry: created by CreateLogger (once), gone after DeleteLogger.
void CreateLogger();
void DeleteLogger();
Logger* GetLogger();  // null while there is none

// Logs through the registry if there is one.
void Log(const std::string& message, std::uint32_t type);

}  // namespace logger
