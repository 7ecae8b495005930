// Byte streams and files.
#include "Common/Stream/Stream.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

#include "Common/Error.h"
#include "Common/Format.h"
#include "platform/File.h"

namespace stream {

namespace {

// typeid on a reference to a polymorphic class gives the dynamic type, so the derived stream's
// name appears in the message. The buffer from __cxa_demangle is released with free; if demangling
// fails, the mangled name is returned instead.
std::string ClassName(const Stream& object) {
    const char* mangled = typeid(object).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

}  // namespace

// Streams that do not override Write always raise an error naming their class.
void Stream::Write(const void*, std::uint32_t) {
    RAISE(err::Error, (Format("Strumień klasy # nie obsługuje zapisywnia") % ClassName(*this)).str());
}

std::uint32_t Stream::Read(void*, std::uint32_t) {
    RAISE(err::Error, (Format("Strumień klasy # nie obsługuje odczytywania") % ClassName(*this)).str());
}

void Stream::MustRead(void* data, std::uint32_t size) {
    // A zero-byte request returns without calling Read, so it succeeds even on a stream that
    // cannot read.
    if (size == 0) return;
    std::uint32_t count = Read(data, size);
    // A short read raises an error; for example, 10 of 16 bytes gives "Odczytano ze strumienia
    // 10/16 B".
    if (count != size)
        RAISE(err::Error, (Format("Odczytano ze strumienia #/# B") % count % size).str());
}

File::File(const std::string& fileName, int mode, bool lock)
    : handle_(platform::file::Open(fileName, mode, lock)) {
    // A negative handle means the open failed; Win32API then takes its code from errno, as the
    // failed open left it.
    if (handle_ < 0) RAISE(err::Win32API, "Nie można otworzyć pliku: " + fileName);
}

File::~File() { platform::file::Close(handle_); }

void File::Write(const void* data, std::uint32_t size) {
    std::int64_t written = platform::file::Write(handle_, data, size);
    if (written < 0) RAISE(err::Win32API, (Format("Nie można zapisać # B do pliku") % size).str());
    // A negative result is a system failure reported with errno; a smaller positive count raises a
    // plain error showing written/requested bytes.
    if (written != size) {
        RAISE(err::Error, (Format("Nie można zapisać do pliku - zapisanych bajtów #/#") %
                           static_cast<std::uint32_t>(written) % size)
                              .str());
    }
}

std::uint32_t File::Read(void* data, std::uint32_t size) {
    std::int64_t count = platform::file::Read(handle_, data, size);
    if (count < 0) RAISE(err::Win32API, (Format("Nie można odczytać # B z pliku") % size).str());
    // At the end of the file this returns 0, which ReadAll relies on to stop.
    return static_cast<std::uint32_t>(count);
}

void File::Flush() { platform::file::Sync(handle_); }

std::uint32_t File::GetSize() {
    // The size is cut to 32 bits, like every size and position in these streams.
    return static_cast<std::uint32_t>(platform::file::Size(handle_));
}

std::uint32_t File::GetPos() {
    std::int64_t position = platform::file::Seek(handle_, 0, platform::file::Origin::kCurrent);
    if (position < 0) RAISE(err::Win32API, "Nie można odczytać pozycji w strumieniu plikowym");
    return static_cast<std::uint32_t>(position);
}

void File::SetPos(std::uint32_t position) {
    if (platform::file::Seek(handle_, position, platform::file::Origin::kBegin) < 0) {
        RAISE(err::Win32API,
              (Format("Nie można przesunąć pozycji w strumieniu plikowym do # od początku") %
               static_cast<std::int32_t>(position))
                  .str());
    }
}

void File::SetPosFromCurrent(std::int32_t distance) {
    if (platform::file::Seek(handle_, distance, platform::file::Origin::kCurrent) < 0) {
        RAISE(err::Win32API,
              (Format("Nie można przesunąć pozycji w strumieniu plikowym do # od bieżącej") %
               distance)
                  .str());
    }
}

void File::SetPosFromEnd(std::int32_t distance) {
    if (platform::file::Seek(handle_, distance, platform::file::Origin::kEnd) < 0) {
        RAISE(err::Win32API,
              (Format("Nie można przesunąć pozycji w strumieniu plikowym do # od końca") %
               distance)
                  .str());
    }
}

void File::Truncate() {
    if (!platform::file::TruncateHere(handle_)) RAISE(err::Win32API, "Nie można obciąć pliku");
}

}  // namespace stream

// Reading stops at the first chunk shorter than 65536 bytes. A 131072-byte stream therefore takes
// three reads: 65536, then 65536, then 0.
void ReadAll(stream::Stream& stream, std::string& out) {
    constexpr std::uint32_t kChunk = 65536;
    out.clear();
    std::vector<char> buffer(kChunk);
    std::uint32_t n;
    do {
        n = stream.Read(buffer.data(), kChunk);
        out.append(buffer.data(), n);
    } while (n == kChunk);
}

void LoadStringFromFile(const std::string& fileName, std::string& out) {
    try {
        // Mode 2 requires the file to exist and opens it for reading; the lock still lets others
        // read it.
        stream::File file(fileName, 2, true);
        ReadAll(file, out);
    } catch (err::Error& e) {
        // Context is added to the caught error and the same object is rethrown, so the outer
        // handler still sees the original error kind.
        e.Push((Format("Nie można wczytać łańcucha z pliku: \"#\"") % fileName).str(), ERR_POS);
        throw;
    }
}
