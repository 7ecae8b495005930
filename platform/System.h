// System services the base library needs from the operating system: local time, names of the
// machine, the user and the executable, memory load. Plain C++ types only, so callers never see
// an operating-system header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

struct LocalTime {
    int year = 0;   // full year, e.g. 2026
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The current local calendar time.
LocalTime GetLocalTime();

// A buffer of this many bytes holds any host name the system can have, terminating zero
// included (Linux allows 64 bytes; names of 16 and more are common there).
inline constexpr std::size_t kComputerNameBytes = 65;

// The machine's host name; false when the system cannot tell or it does not fit `maxBytes`
// (the caller's buffer size, terminating zero included).
bool GetComputerName(std::string& out, std::size_t maxBytes);

// The name of the real user of this process from the password database; false when unknown or
// longer than `maxBytes` (terminating zero included).
bool GetUserName(std::string& out, std::size_t maxBytes);

// The full path of the running executable; empty when the system cannot tell.
std::string GetExecutablePath();

// Physical memory in use, as a percentage (0..100); -1 when the system cannot tell.
int GetMemoryLoad();

// The system's text for an error number (errno), without a line end.
std::string GetErrorText(int code);

}  // namespace platform
