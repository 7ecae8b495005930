// A fresh temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The path of `name` inside the folder, as the program's APIs take it.
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Writes `bytes` to `name` inside the folder and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    // Copies every file of `folder` into this one (over files of the same name), except
    // `except`.
    void CopyFiles(const std::filesystem::path& folder, const std::string& except = {}) const;
    // The whole content of a file (empty when it does not exist).
    static std::string Read(const std::string& path);

private:
    std::filesystem::path path_;
};

// Sets a file's modification time to a moment given in local calendar fields.
void SetLocalModificationTime(const std::filesystem::path& path, int year, int month, int day,
                              int hour, int minute, int second);

// How many crash reports an Errors.log text holds.
int CountReports(const std::string& errorLog);

}  // namespace test
