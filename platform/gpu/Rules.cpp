// The shared acceptance rules of the GPU backends.
#include "platform/gpu/Rules.h"

#include <algorithm>

namespace platform::gpu {

// Holds the checks that both backends call, with no shared state: the accepted vertex layouts,
// back-buffer and depth formats, multisample counts, swap intervals, presentation parameters,
// full-screen modes and mip chain lengths. ValidatePresentParameters builds on the format,
// sample-count and interval helpers. HasFullScreenMode searches a mode list such as the one
// NormalizeModes leaves.
bool DescribeFvf(std::uint32_t fvf, FvfLayout& out) {
    constexpr std::uint32_t kTexCountMask = 0xF00;
    // Any bit other than position, colour and the texture-set count makes the format unusable.
    if ((fvf & ~(D3DFVF_XYZ | D3DFVF_DIFFUSE | kTexCountMask)) != 0) return false;
    if ((fvf & D3DFVF_XYZ) == 0) return false;
    std::uint32_t texSets = (fvf & kTexCountMask) >> 8;
    if (texSets > 1) return false;
    out = FvfLayout{};
    // Position is three floats (12 bytes), colour adds 4 and one texture set adds 8. XYZ | DIFFUSE
    // with one set gives size 24, colour at 12 and texcoords at 16. Without DIFFUSE, texcoords sit
    // at 12 and the size is 20.
    out.size = 12;
    if (fvf & D3DFVF_DIFFUSE) {
        out.colour = true;
        out.colourOffset = out.size;
        out.size += 4;
    }
    if (texSets == 1) {
        out.texcoord = true;
        out.texcoordOffset = out.size;
        out.size += 8;
    }
    return true;
}

bool IsBackBufferFormat(std::uint32_t format) {
    switch (format) {
        case D3DFMT_X8R8G8B8:
        case D3DFMT_A8R8G8B8:
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_A2R10G10B10:
            return true;
        default:
            return false;
    }
}

bool IsDepthStencilFormat(std::uint32_t format) {
    return format == D3DFMT_D16 || format == D3DFMT_D24S8 || format == D3DFMT_D24X8 ||
           format == D3DFMT_D32;
}

std::uint32_t SampleCountOf(std::uint32_t multiSampleType, std::uint32_t quality) {
    constexpr std::uint32_t kInvalid = 0xFFFFFFFF;
    // NONE and NONMASKABLE are tested before the range check so that neither is read as a count;
    // NONMASKABLE with quality 2 gives 2 << 2 = 8 samples.
    if (multiSampleType == D3DMULTISAMPLE_NONE) return quality == 0 ? 0 : kInvalid;
    if (multiSampleType == D3DMULTISAMPLE_NONMASKABLE)
        return quality <= 3 ? 2u << quality : kInvalid;
    if (multiSampleType <= 16) return multiSampleType;
    return kInvalid;
}

int SwapIntervalOf(std::uint32_t presentationInterval) {
    switch (presentationInterval) {
        case D3DPRESENT_INTERVAL_IMMEDIATE:
            return 0;
        case D3DPRESENT_INTERVAL_DEFAULT:
        case D3DPRESENT_INTERVAL_ONE:
            return 1;
        case D3DPRESENT_INTERVAL_TWO:
            return 2;
        case D3DPRESENT_INTERVAL_THREE:
            return 3;
        case D3DPRESENT_INTERVAL_FOUR:
            return 4;
        default:
            return -1;
    }
}

HRESULT ValidatePresentParameters(const PresentParameters& p) {
    // An unknown format is accepted only in a window.
    bool unknownInWindow = p.backBufferFormat == D3DFMT_UNKNOWN && p.windowed;
    if (!IsBackBufferFormat(p.backBufferFormat) && !unknownInWindow) return D3DERR_INVALIDCALL;
    if (p.swapEffect < D3DSWAPEFFECT_DISCARD || p.swapEffect > D3DSWAPEFFECT_COPY)
        return D3DERR_INVALIDCALL;
    if (p.backBufferCount > 3) return D3DERR_INVALIDCALL;
    if (p.swapEffect == D3DSWAPEFFECT_COPY && p.backBufferCount > 1) return D3DERR_INVALIDCALL;
    if (SampleCountOf(p.multiSampleType, p.multiSampleQuality) == 0xFFFFFFFF)
        return D3DERR_INVALIDCALL;
    // Any multisampling needs the DISCARD swap effect and a back buffer that cannot be locked.
    if (p.multiSampleType != D3DMULTISAMPLE_NONE &&
        (p.swapEffect != D3DSWAPEFFECT_DISCARD || (p.flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER)))
        return D3DERR_INVALIDCALL;
    if (p.enableAutoDepthStencil && !IsDepthStencilFormat(p.autoDepthStencilFormat))
        return D3DERR_INVALIDCALL;
    if (SwapIntervalOf(p.presentationInterval) < 0) return D3DERR_INVALIDCALL;
    // A windowed size of 0 passes here; the null device fills it from the window's client area.
    if (!p.windowed && (p.backBufferWidth == 0 || p.backBufferHeight == 0))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

bool HasFullScreenMode(const std::vector<DisplayMode>& modes, std::uint32_t width,
                       std::uint32_t height, std::uint32_t refreshRate) {
    bool sizeFound = false;
    bool ratesKnown = false;
    for (const DisplayMode& mode : modes) {
        if (mode.width != width || mode.height != height) continue;
        sizeFound = true;
        if (mode.refreshRate != 0) ratesKnown = true;
        // With modes 800 x 600 at 60 and 75 Hz, asking 0 Hz matches the first mode. Asking 85 Hz
        // finds the size with known rates and fails. A size listed only with rate 0 accepts any
        // rate.
        if (refreshRate == 0 || mode.refreshRate == refreshRate) return true;
    }
    return sizeFound && !ratesKnown;
}

void NormalizeModes(std::vector<DisplayMode>& modes) {
    std::erase_if(modes, [](const DisplayMode& m) { return m.width == 0 || m.height == 0; });
    // std::unique drops only adjacent equal entries, so the sort must come first.
    std::sort(modes.begin(), modes.end());
    modes.erase(std::unique(modes.begin(), modes.end()), modes.end());
}

std::uint32_t FullMipChainLength(std::uint32_t width, std::uint32_t height) {
    std::uint32_t levels = 1;
    // 256 x 64 halves down through 2 x 1 to 1 x 1, giving 9 levels; 5 x 3 goes to 2 x 1 and then 1
    // x 1, giving 3 levels.
    while (width > 1 || height > 1) {
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
        ++levels;
    }
    return levels;
}

}  // namespace platform::gpu
