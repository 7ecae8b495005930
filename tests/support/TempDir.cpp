#include "tests/support/TempDir.h"

#include <fstream>
#include <random>
#include <sstream>

namespace test {

TempDir::TempDir() {
    std::random_device seed;
    std::filesystem::path base = std::filesystem::temp_directory_path();
    do {
        path_ = base / ("veldmoor-test-" + std::to_string(seed()));
    } while (!std::filesystem::create_directory(path_));
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
    std::string path = File(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

void TempDir::CopyFiles(const std::filesystem::path& folder, const std::string& except) const {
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

}  // namespace test
