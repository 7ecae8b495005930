// libFuzzer target for the resource document with the device kinds registered: any input
// creates resources or raises err::Error. Without a device nothing is loaded, and a "font" entry
// only reads a descriptor that does not exist.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Common/Error.h"
#include "client/Res_d3d/Res_d3d.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    res::DestroyManager();
    res::RegisterD3dResourceTypes();
    try {
        res::GetManager().LoadFromString(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const err::Error&) {
    }
    res::Stats stats = res::GetManager().GetStats();
    if (stats.loadedCount + stats.lockedCount > stats.resourceCount) __builtin_trap();
    return 0;
}
