// POSIX implementation of unbuffered files with advisory locks.
#include "platform/File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform::file {

namespace {

// Keeps errno across cleanup calls so the caller still sees the first failure.
void CloseKeepingErrno(int fd) {
    int saved = errno;
    ::close(fd);
    errno = saved;
}

}  // namespace

int Open(const std::string& path, int mode, bool lock) {
    int flags = 0;
    bool truncate = false;
    bool append = false;
    switch (mode) {
        case kWriteTruncate: flags = O_WRONLY | O_CREAT; truncate = true; break;
        case kReadWriteTruncate: flags = O_RDWR | O_CREAT; truncate = true; break;
        case kRead: flags = O_RDONLY; break;
        case kReadWrite: flags = O_RDWR; break;
        case kAppend: flags = O_WRONLY | O_CREAT; append = true; break;
        case kReadWriteAppend: flags = O_RDWR | O_CREAT; append = true; break;
        default: errno = EINVAL; return -1;
    }
    // Non-blocking only while opening: opening a FIFO for reading would otherwise wait for a
    // writer forever (and for writing, for a reader). Reads and writes block as usual.
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
        CloseKeepingErrno(fd);
        return -1;
    }

    // A directory opens for reading on POSIX but is not a file a stream can use.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    if (lock && ::flock(fd, (mode == kRead ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        CloseKeepingErrno(fd);
        return -1;
    }
    if (truncate && ::ftruncate(fd, 0) != 0) {
        CloseKeepingErrno(fd);
        return -1;
    }
    if (append && ::lseek(fd, 0, SEEK_END) < 0) {
        CloseKeepingErrno(fd);
        return -1;
    }
    return fd;
}

void Close(int fd) {
    if (fd >= 0) ::close(fd);
}

std::int64_t Read(int fd, void* data, std::uint32_t size) {
    ssize_t n;
    do {
        n = ::read(fd, data, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

std::int64_t Write(int fd, const void* data, std::uint32_t size) {
    ssize_t n;
    do {
        n = ::write(fd, data, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

bool Sync(int fd) { return ::fsync(fd) == 0; }

std::int64_t Seek(int fd, std::int64_t offset, Origin origin) {
    int whence = origin == Origin::kBegin ? SEEK_SET : origin == Origin::kCurrent ? SEEK_CUR
                                                                                 : SEEK_END;
    return ::lseek(fd, static_cast<off_t>(offset), whence);
}

std::int64_t Size(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return -1;
    return info.st_size;
}

bool TruncateHere(int fd) {
    off_t position = ::lseek(fd, 0, SEEK_CUR);
    return position >= 0 && ::ftruncate(fd, position) == 0;
}

}  // namespace platform::file
