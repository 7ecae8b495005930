// Byte streams: sequential Stream, Seekable with size and position, and File over the
// operating system's files. Sizes and positions are 32-bit; failures raise err::Error kinds.
#pragma once

#include <cstdint>
#include <string>

namespace stream {

class Stream {
public:
    virtual ~Stream() = default;
    // The base versions raise "this class does not write / read" errors naming the class.
    virtual void Write(const void* data, std::uint32_t size);
    // Reads up to `size` bytes; returns how many were read, 0 at the end.
    virtual std::uint32_t Read(void* data, std::uint32_t size);
    // Reads exactly `size` bytes or raises "Odczytano ze strumienia #/# B".
    virtual void MustRead(void* data, std::uint32_t size);
    virtual void Flush() {}
};

class Seekable : public Stream {
public:
    virtual std::uint32_t GetSize() = 0;
    virtual std::uint32_t GetPos() = 0;
    virtual void SetPos(std::uint32_t position) = 0;
    virtual void SetPosFromCurrent(std::int32_t distance) = 0;
    // `distance` from the end: 0 is the end, negative values move back into the stream.
    virtual void SetPosFromEnd(std::int32_t distance) = 0;
    virtual void Rewind() { SetPos(0); }
    virtual void SetSize(std::uint32_t size) {
        SetPos(size);
        Truncate();
    }
    // Makes the current position the end of the stream.
    virtual void Truncate() = 0;
    virtual void Clear() { SetSize(0); }
    virtual bool End() { return GetPos() == GetSize(); }
};

class File : public Seekable {
public:
    // Open modes:
    //   0 write, truncate or create        1 read and write, truncate or create
    //   2 read, must exist                  3 read and write, must exist
    //   4 write, append (open or create)    5 read and write, append (open or create)
    // With `lock` the file is ours alone (mode 2: others may still read); a lock held
    // elsewhere makes the open fail.
    File(const std::string& fileName, int mode, bool lock);
    ~File() override;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    void Write(const void* data, std::uint32_t size) override;
    std::uint32_t Read(void* data, std::uint32_t size) override;
    void Flush() override;
    std::uint32_t GetSize() override;
    std::uint32_t GetPos() override;
    void SetPos(std::uint32_t position) override;
    void SetPosFromCurrent(std::int32_t distance) override;
    void SetPosFromEnd(std::int32_t distance) override;
    void Truncate() override;

private:
    int handle_;
};

}  // namespace stream

// Reads `stream` to its end into `out`.
void ReadAll(stream::Stream& stream, std::string& out);

// Reads a whole existing file into `out` (others may only read it meanwhile).
void LoadStringFromFile(const std::string& fileName, std::string& out);
