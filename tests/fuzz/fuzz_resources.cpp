// libFuzzer target for the resource document with the device kinds registered, read while the
// (null) device exists, so that LOAD and LOCK entries create what they name: system fonts at
// their pixel size, textures, effects and bitmap fonts from the files of data/. Any input
// creates resources or raises err::Error; the device events then go to every resource.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Common/Error.h"
#include "client/Res_d3d/Res_d3d.h"
#include "tests/fuzz/NullDeviceFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string document(reinterpret_cast<const char*>(data), size);
    fuzz::InNullDeviceFrame([&] {
        res::DestroyManager();
        res::RegisterD3dResourceTypes();
        res::Manager& manager = res::GetManager();
        try {
            manager.LoadFromString(document);
        } catch (const err::Error&) {
        }
        for (std::uint32_t event : {res::EVENT_DEVICE_CREATE, res::EVENT_DEVICE_RESTORE,
                                    res::EVENT_DEVICE_INVALIDATE, res::EVENT_DEVICE_RESTORE}) {
            try {
                manager.Event(event);
            } catch (const err::Error&) {
            }
        }
        res::Stats stats = manager.GetStats();
        if (stats.loadedCount + stats.lockedCount > stats.resourceCount) __builtin_trap();
        res::DestroyManager();
    });
    return 0;
}
