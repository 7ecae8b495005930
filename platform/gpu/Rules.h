// Rules every GPU backend applies the same way: which presentation parameters, vertex formats
// and draw arguments are acceptable, so that the OpenGL and the null device agree on results.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Gpu.h"

namespace platform::gpu {

// The vertex formats the devices draw: XYZ with an optional DIFFUSE colour and at most one set
// of 2D texture coordinates (0x002, 0x042, 0x102, 0x142).
struct FvfLayout {
    std::uint32_t size = 0;  // bytes per vertex
    bool colour = false;     // 32-bit colour at byte 12
    bool texcoord = false;   // u, v after the colour (or after the position)
    std::uint32_t colourOffset = 0;
    std::uint32_t texcoordOffset = 0;
};
bool DescribeFvf(std::uint32_t fvf, FvfLayout& out);

// Checks what no backend could make sense of: unknown formats and types, multisampling with a
// swap effect or flag that forbids it, a full-screen mode without a size. Whether the backend
// can actually make an acceptable combination is its own decision.
HRESULT ValidatePresentParameters(const PresentParameters& params);

bool IsBackBufferFormat(std::uint32_t format);
bool IsDepthStencilFormat(std::uint32_t format);

// Samples per pixel: 0 for NONE; the count for 2..16; NONMASKABLE with quality q gives
// 2^(q+1) (quality 0: 2 samples, 1: 4, 2: 8, 3: 16, more: invalid); 0xFFFFFFFF when invalid.
std::uint32_t SampleCountOf(std::uint32_t multiSampleType, std::uint32_t quality);

// Swap interval for a presentation interval (IMMEDIATE 0, DEFAULT and ONE 1, TWO 2, THREE 3,
// FOUR 4); -1 for a value that is not an interval.
int SwapIntervalOf(std::uint32_t presentationInterval);

// A full-screen mode must be one the display lists: same size, and the refresh rate when one is
// asked for and the display reports rates for that size.
bool HasFullScreenMode(const std::vector<DisplayMode>& modes, std::uint32_t width,
                       std::uint32_t height, std::uint32_t refreshRate);

// Sorted, without duplicates and without zero-sized entries, as the modes are enumerated.
void NormalizeModes(std::vector<DisplayMode>& modes);

// Mip levels of a full chain down to 1 x 1.
std::uint32_t FullMipChainLength(std::uint32_t width, std::uint32_t height);

}  // namespace platform::gpu
