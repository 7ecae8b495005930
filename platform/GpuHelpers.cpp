// The helpers built on the device interface: the 2D projection, textures from image files
// (stb_image), pictures decoded to memory, and effects from files.
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>
#include <limits>

#include "platform/File.h"
#include "platform/Gpu.h"

namespace platform::gpu {

namespace {

// The whole file, or false when it cannot be opened or read.
bool ReadWholeFile(const std::string& fileName, std::string& out) {
    // Once the file is open, it is closed on every path below, so the read loop needs no early
    // returns.
    int fd = file::Open(fileName, file::kRead, false);
    if (fd < 0) return false;
    std::int64_t size = file::Size(fd);
    // A negative size means the size query failed. The 32-bit cap keeps the count passed to
    // file::Read and the later int conversion for stb_image in range.
    bool ok = size >= 0 && size <= std::numeric_limits<std::int32_t>::max();
    if (ok) {
        out.resize(static_cast<std::size_t>(size));
        std::size_t done = 0;
        while (ok && done < out.size()) {
            std::int64_t got =
                file::Read(fd, out.data() + done, static_cast<std::uint32_t>(out.size() - done));
            // A read of 0 bytes before the expected size is reached counts as a failure, which
            // also ends the loop if the file shrank while being read.
            ok = got > 0;
            if (ok) done += static_cast<std::size_t>(got);
        }
    }
    file::Close(fd);
    return ok;
}

}  // namespace

// Maps x from [left, right] and y from [bottom, top] to -1..1, and z from [zNear, zFar] to 0..1,
// with the translation in the fourth row for row vectors. For example, left 0 and right 800 give
// m00 0.0025 and m30 -1, so x 800 lands on 1. Each pair must differ, or a division by zero
// follows.
Matrix MatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear,
                              float zFar) {
    Matrix m;
    m.m[0][0] = 2.0f / (right - left);
    m.m[1][1] = 2.0f / (top - bottom);
    m.m[2][2] = 1.0f / (zFar - zNear);
    m.m[3][0] = (left + right) / (left - right);
    // With bottom 600 and top 0 (screen pixels, y down), m11 is -1/300 and m31 is 1, so y 0 maps
    // to 1 and y 600 maps to -1.
    m.m[3][1] = (top + bottom) / (bottom - top);
    m.m[3][2] = zNear / (zNear - zFar);
    m.m[3][3] = 1.0f;
    return m;
}

HRESULT DecodeImageFile(const std::string& fileName, std::uint32_t colorKey,
                        std::vector<std::uint32_t>& pixels, std::uint32_t& width,
                        std::uint32_t& height) {
    // The outputs are emptied first, so any failure leaves no pixels and a 0 x 0 size.
    pixels.clear();
    width = height = 0;
    std::string bytes;
    if (!ReadWholeFile(fileName, bytes) || bytes.empty()) return D3DXERR_INVALIDDATA;
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes stb_image expand every source format to R, G, B, A bytes per
    // pixel, so the loop below can read in fixed 4-byte steps.
    stbi_uc* rgba = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (rgba == nullptr) return D3DXERR_INVALIDDATA;
    pixels.resize(std::size_t(w) * std::size_t(h));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const stbi_uc* p = rgba + i * 4;
        std::uint32_t argb =
            std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
        // A colour key of 0 turns keying off. Otherwise a pixel equal to the key, alpha included,
        // becomes 0 (transparent black). For example, key 0xFFFF00FF clears opaque magenta but not
        // magenta with alpha 0x80.
        if (colorKey != 0 && argb == colorKey) argb = 0;
        pixels[i] = argb;
    }
    stbi_image_free(rgba);
    width = static_cast<std::uint32_t>(w);
    height = static_cast<std::uint32_t>(h);
    return D3D_OK;
}

HRESULT CreateTextureFromPixels(IDevice& device, const std::uint32_t* pixels, std::uint32_t width,
                                std::uint32_t height, std::uint32_t levels,
                                std::unique_ptr<ITexture>& out) {
    out.reset();
    std::unique_ptr<ITexture> texture;
    HRESULT result =
        device.CreateTexture(width, height, levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture);
    LockedRect rect;
    // Only level 0 is filled; any further levels requested through `levels` are left as the device
    // creates them.
    if (result == D3D_OK) result = texture->LockRect(0, rect, 0);
    if (result == D3D_OK) {
        // Copied row by row because the locked pitch can be wider than width * 4 bytes; `pixels`
        // must hold width * height values.
        for (std::uint32_t y = 0; y < height; ++y)
            std::memcpy(reinterpret_cast<std::uint8_t*>(rect.bits) + std::size_t(y) * rect.pitch,
                        pixels + std::size_t(y) * width, std::size_t(width) * 4);
        result = texture->UnlockRect(0);
    }
    // `out` receives the texture only when create, lock and unlock all succeed; otherwise the
    // local owner releases it.
    if (result == D3D_OK) out = std::move(texture);
    return result;
}

HRESULT CreateTextureFromFile(IDevice& device, const std::string& fileName, std::uint32_t colorKey,
                              std::uint32_t levels, std::unique_ptr<ITexture>& out) {
    out.reset();
    std::vector<std::uint32_t> pixels;
    std::uint32_t width = 0, height = 0;
    HRESULT result = DecodeImageFile(fileName, colorKey, pixels, width, height);
    if (result != D3D_OK) return result;
    return CreateTextureFromPixels(device, pixels.data(), width, height, levels, out);
}

HRESULT CreateEffectFromFile(IDevice& device, const std::string& fileName,
                             std::unique_ptr<IEffect>& out, std::string& errors) {
    out.reset();
    std::string source;
    // A read failure is reported in `errors` the same way a compile error is; otherwise the device
    // fills `errors`.
    if (!ReadWholeFile(fileName, source)) {
        errors = "Nie można odczytać pliku efektu: " + fileName;
        return D3DXERR_INVALIDDATA;
    }
    return device.CreateEffect(source, out, errors);
}

HRESULT SaveBackBuffer(IDevice& device, const std::string& fileName) {
    std::vector<std::uint32_t> pixels;
    std::uint32_t width = 0, height = 0;
    HRESULT result = device.ReadBackBuffer(pixels, width, height);
    if (Failed(result)) return result;
    std::vector<unsigned char> rgb;
    rgb.reserve(pixels.size() * 3);
    // Keeps the red, green and blue bytes of each 0xAARRGGBB pixel and drops alpha, so the PNG has
    // 3 channels and a row stride of width * 3.
    for (std::uint32_t p : pixels) {
        rgb.push_back(static_cast<unsigned char>(p >> 16));
        rgb.push_back(static_cast<unsigned char>(p >> 8));
        rgb.push_back(static_cast<unsigned char>(p));
    }
    int ok = stbi_write_png(fileName.c_str(), static_cast<int>(width), static_cast<int>(height), 3,
                            rgb.data(), static_cast<int>(width) * 3);
    // stbi_write_png returns 0 when it cannot write the file.
    return ok ? D3D_OK : E_FAIL;
}

}  // namespace platform::gpu
