/*
 * Gives each test its own folder under the system's temporary directory and removes it with all
 * its contents on destruction. Files are written and read in binary, so bytes arrive as given, and
 * missing files read as empty.
 */
#include "tests/support/TempDir.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>

namespace test {

TempDir::TempDir() {
    std::random_device seed;
    std::filesystem::path base = std::filesystem::temp_directory_path();
    // create_directory returns false when the name already exists, so another random name is drawn
    // until a new folder is made.
    do {
        path_ = base / ("veldmoor-test-" + std::to_string(seed()));
    } while (!std::filesystem::create_directory(path_));
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Errors are ignored, since a destructor must not throw.
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
    std::string path = File(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

void TempDir::CopyFiles(const std::filesystem::path& folder, const std::string& except) const {
    // Not recursive: only the folder's own entries are copied.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename() == except) continue;
        std::filesystem::copy(entry.path(), path_ / entry.path().filename(),
                              std::filesystem::copy_options::overwrite_existing);
    }
}

std::string TempDir::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void SetLocalModificationTime(const std::filesystem::path& path, int year, int month, int day,
                              int hour, int minute, int second) {
    std::tm fields{};
    // std::tm counts years from 1900 and months from 0.
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // -1 lets mktime decide whether daylight saving time applies at that local moment.
    fields.tm_isdst = -1;
    auto moment = std::chrono::system_clock::from_time_t(std::mktime(&fields));
    std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(moment));
}

int CountReports(const std::string& errorLog) {
    const std::string head = "\xC5\x9Arodowisko";  // the first line of a report, in UTF-8
    int count = 0;
    for (std::size_t at = errorLog.find(head); at != std::string::npos;
         at = errorLog.find(head, at + 1))
        ++count;
    return count;
}

}  // namespace test
