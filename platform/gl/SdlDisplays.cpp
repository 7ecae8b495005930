// SDL display queries for the GL backend.
#include "platform/gl/SdlDisplays.h"

#include <SDL.h>

#include "Common/Cp1250.h"
#include "platform/gpu/Rules.h"

namespace platform::gl {

namespace {

gpu::DisplayMode FromSdl(const SDL_DisplayMode& mode) {
    gpu::DisplayMode out;
    out.width = static_cast<std::uint32_t>(mode.w);
    out.height = static_cast<std::uint32_t>(mode.h);
    // A refresh rate SDL does not know (0) or reports as negative is stored as 0.
    out.refreshRate = static_cast<std::uint32_t>(mode.refresh_rate > 0 ? mode.refresh_rate : 0);
    // Every mode is reported as X8R8G8B8, whatever pixel format SDL gives.
    out.format = gpu::D3DFMT_X8R8G8B8;
    return out;
}

}  // namespace

std::vector<gpu::DisplayMode> DisplayModes(int display) {
    std::vector<gpu::DisplayMode> modes;
    // A negative count (error) skips the loop and yields an empty list.
    int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        // Modes SDL fails to read are left out.
        if (SDL_GetDisplayMode(display, i, &mode) == 0) modes.push_back(FromSdl(mode));
    }
    // Sorts the modes and removes duplicates so that mode indices are stable between calls.
    gpu::NormalizeModes(modes);
    return modes;
}

bool CurrentDisplayMode(int display, gpu::DisplayMode& out) {
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(display, &mode) != 0) return false;
    out = FromSdl(mode);
    return true;
}

std::string DisplayName(int display) {
    const char* name = SDL_GetDisplayName(display);
    // Display 0 without a name becomes "Display 1"; SDL's UTF-8 name is converted to cp1250.
    if (name == nullptr || *name == '\0') return "Display " + std::to_string(display + 1);
    return base::Utf8ToCp1250(name);
}

}  // namespace platform::gl
