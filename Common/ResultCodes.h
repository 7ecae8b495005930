// Device result codes (the values the device interface returns) and their texts for error lines.
#pragma once

#include <cstdint>

inline constexpr std::int32_t D3D_OK = 0;
inline constexpr std::int32_t D3DERR_OUTOFVIDEOMEMORY = static_cast<std::int32_t>(0x8876017C);
inline constexpr std::int32_t D3DERR_WASSTILLDRAWING = static_cast<std::int32_t>(0x8876021C);
inline constexpr std::int32_t D3DERR_NOTFOUND = static_cast<std::int32_t>(0x88760866);
inline constexpr std::int32_t D3DERR_MOREDATA = static_cast<std::int32_t>(0x88760867);
inline constexpr std::int32_t D3DERR_DEVICELOST = static_cast<std::int32_t>(0x88760868);
inline constexpr std::int32_t D3DERR_DEVICENOTRESET = static_cast<std::int32_t>(0x88760869);
inline constexpr std::int32_t D3DERR_NOTAVAILABLE = static_cast<std::int32_t>(0x8876086A);
inline constexpr std::int32_t D3DERR_INVALIDDEVICE = static_cast<std::int32_t>(0x8876086B);
inline constexpr std::int32_t D3DERR_INVALIDCALL = static_cast<std::int32_t>(0x8876086C);
inline constexpr std::int32_t D3DERR_DRIVERINVALIDCALL = static_cast<std::int32_t>(0x8876086D);
inline constexpr std::int32_t D3DXERR_INVALIDDATA = static_cast<std::int32_t>(0x88760B59);
inline constexpr std::int32_t E_FAIL = static_cast<std::int32_t>(0x80004005);
inline constexpr std::int32_t E_OUTOFMEMORY = static_cast<std::int32_t>(0x8007000E);
inline constexpr std::int32_t E_INVALIDARG = static_cast<std::int32_t>(0x80070057);
inline constexpr std::int32_t E_NOTIMPL = static_cast<std::int32_t>(0x80004001);

inline constexpr bool Failed(std::int32_t result) { return result < 0; }

namespace err {

struct ResultCodeText {
    const char* name;         // "D3DERR_INVALIDCALL"; "Unknown" for a code not in the table
    const char* description;  // one line; "n/a" for a code not in the table
};

ResultCodeText LookupResultCode(std::int32_t result);

}  // namespace err
