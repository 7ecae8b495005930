// Unbuffered files by descriptor. Every call reports failure by its result and leaves the
// system's error number (errno) as the failing call set it, so the caller can raise an error
// that carries the system's code and text.
#pragma once

#include <cstdint>
#include <string>

namespace platform::file {

// Open modes, as the byte streams number them.
enum OpenMode : int {
    kWriteTruncate = 0,      // write; truncate or create
    kReadWriteTruncate = 1,  // read and write; truncate or create
    kRead = 2,               // read; must exist
    kReadWrite = 3,          // read and write; must exist
    kAppend = 4,             // write; open or create, positioned at the end
    kReadWriteAppend = 5,    // read and write; open or create, positioned at the end
};

// Opens `path` in `mode`. With `lock`, takes a non-blocking advisory lock: shared for kRead,
// exclusive otherwise; a lock held elsewhere makes the open fail (errno EWOULDBLOCK) and the
// file is left untouched (truncation happens only once the lock is ours).
// Returns the descriptor, or -1. An unknown mode fails with EINVAL.
int Open(const std::string& path, int mode, bool lock);

// Releases the descriptor (and its lock). Never fails visibly.
void Close(int fd);

// One read or write system call; the count transferred, or -1. Interrupted calls are retried.
std::int64_t Read(int fd, void* data, std::uint32_t size);
std::int64_t Write(int fd, const void* data, std::uint32_t size);

// Pushes written data to the device.
bool Sync(int fd);

enum class Origin { kBegin, kCurrent, kEnd };
// Moves the position; the new position from the beginning, or -1.
std::int64_t Seek(int fd, std::int64_t offset, Origin origin);

// Size in bytes, or -1.
std::int64_t Size(int fd);

// Makes the current position the end of the file.
bool TruncateHere(int fd);

}  // namespace platform::file
