// Folder listings for the file browser: the names in a folder as the file system spells them,
// with the details a listing shows. Plain C++ types only, so callers never see an
// operating-system header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/System.h"

namespace platform::directory {

// Where every path starts, and what stands between a folder and a name inside it.
inline constexpr const char* kRoot = "/";
inline constexpr char kSeparator = '/';

struct Entry {
    // Bytes as the file system has them (UTF-8 by convention, but not guaranteed); never "."
    // or "..".
    std::string name;
    bool isFolder = false;   // a folder, or a link to one (it can be entered)
    std::uint64_t size = 0;  // bytes of a file, or of what a link points to; 0 when unknown
    bool hasTime = false;    // false for a zero stamp, or when the system could not tell
    LocalTime modified;      // last modification, in local calendar fields
    bool readOnly = false;   // this process's user may not write it
    bool hidden = false;     // the name starts with '.'
    bool system = false;     // neither a regular file nor a folder: devices, pipes, broken links
    bool archive = false;    // the file systems here keep no such mark: always false
};

// Replaces `out` with the entries of the folder `path`, in the system's order. An entry that
// vanishes while the folder is read is left out; one whose details cannot be read (a folder
// that may be listed but not searched) is kept with its name and the folder flag only.
// False when the folder cannot be opened or read to the end: errno tells why, and `out` keeps
// what was read before the failure.
bool List(const std::string& path, std::vector<Entry>& out);

}  // namespace platform::directory
