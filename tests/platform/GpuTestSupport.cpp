// Windows, image files and geometry for the GPU tests.
#include "tests/platform/GpuTestSupport.h"

#include <SDL.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>

namespace test {

// The title, class name and style are ignored; the stub is reopened and takes the size given, so a
// device created afterwards sees a back buffer of width x height.
bool GpuStubWindow::CreateMainWindow(const std::string&, const std::string&, int width, int height,
                                     std::uint32_t) {
    open_ = true;
    width_ = width;
    height_ = height;
    return true;
}

void GpuStubWindow::SetClientSize(int width, int height) {
    width_ = width;
    height_ = height;
}

// Fails once DestroyMainWindow has cleared open_, and then leaves width and height as the caller
// had them.
bool GpuStubWindow::GetClientSize(int& width, int& height) const {
    if (!open_) return false;
    width = width_;
    height = height_;
    return true;
}

// The cursor always sits at the client origin; the result turns false when the window is closed,
// but x and y are still set to zero.
bool GpuStubWindow::GetCursorPos(int& x, int& y) const {
    x = y = 0;
    return open_;
}

// A fixed three lines per wheel notch, whether or not the window is open.
bool GpuStubWindow::GetWheelScrollLines(int& lines) const {
    lines = 3;
    return true;
}

GlOffscreenWindow::GlOffscreenWindow(int width, int height) : GpuStubWindow(width, height) {
    // SDL picks its video driver when video starts, so this must come before
    // HoldSdlVideoForTheProcess.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // SDL's video and its GL library stay loaded until the process ends (one reference each
    // is never given back): unloading them unloads Mesa's driver, and the allocations the
    // driver keeps for the life of the process would then look like leaks.
    HoldSdlVideoForTheProcess();
    // If SDL video could not start, window_ stays null and GetSdlWindow reports null.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    // The GL attributes apply to windows created after them, so they precede SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window_ =
        SDL_CreateWindow("gpu test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
}

GlOffscreenWindow::~GlOffscreenWindow() {
    if (window_) SDL_DestroyWindow(window_);
}

// Each 0xAARRGGBB pixel becomes the bytes R, G, B, A that stb_image_write expects: 0x80FF2010
// gives FF 20 10 80.
bool WriteImage(const std::string& path, ImageKind kind, int width, int height,
                const std::vector<std::uint32_t>& argb) {
    std::vector<unsigned char> rgba;
    for (std::uint32_t pixel : argb) {
        rgba.push_back(static_cast<unsigned char>(pixel >> 16));
        rgba.push_back(static_cast<unsigned char>(pixel >> 8));
        rgba.push_back(static_cast<unsigned char>(pixel));
        rgba.push_back(static_cast<unsigned char>(pixel >> 24));
    }
    switch (kind) {
        case ImageKind::kPng:
            // The row stride is width * 4 bytes, four channels per pixel.
            return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
        case ImageKind::kJpeg:
            // 95 is the JPEG quality.
            return stbi_write_jpg(path.c_str(), width, height, 4, rgba.data(), 95) != 0;
        case ImageKind::kBmp:
            return stbi_write_bmp(path.c_str(), width, height, 4, rgba.data()) != 0;
        case ImageKind::kTga:
            return stbi_write_tga(path.c_str(), width, height, 4, rgba.data()) != 0;
    }
    // Reached only by a kind outside the four enumerators.
    return false;
}

std::vector<ColouredVertex> ColouredQuad(float x0, float y0, float x1, float y1,
                                         std::uint32_t colour) {
    // The corners move half a pixel up and left, so the quad (0, 0, 2, 2) spans -0.5 to 1.5, the
    // outer edges of pixels 0 and 1 under the engine's convention.
    x0 -= 0.5f, y0 -= 0.5f, x1 -= 0.5f, y1 -= 0.5f;
    return {{x0, y0, 1, colour, 0, 0},
            {x1, y0, 1, colour, 1, 0},
            {x0, y1, 1, colour, 0, 1},
            {x1, y1, 1, colour, 1, 1}};
}

std::vector<TexturedVertex> TexturedQuad(float x0, float y0, float x1, float y1) {
    x0 -= 0.5f, y0 -= 0.5f, x1 -= 0.5f, y1 -= 0.5f;
    return {{x0, y0, 1, 0, 0}, {x1, y0, 1, 1, 0}, {x0, y1, 1, 0, 1}, {x1, y1, 1, 1, 1}};
}

std::vector<std::uint16_t> QuadIndices(int quads) {
    std::vector<std::uint16_t> out;
    for (int q = 0; q < quads; ++q) {
        // n is the first vertex of quad q: quad 1 gives 4, 5, 6, 6, 5, 7. The 16-bit indices hold
        // at most 16384 quads.
        auto n = static_cast<std::uint16_t>(q * 4);
        for (int i : {0, 1, 2, 2, 1, 3})
            out.push_back(static_cast<std::uint16_t>(n + i));
    }
    return out;
}

platform::gpu::Matrix PixelProjection(std::uint32_t width, std::uint32_t height) {
    // Top is 0 and bottom is height, so y grows downwards; the near plane at 0.5 and far at 100
    // keep the quads' z of 1 inside.
    return platform::gpu::MatrixOrthoOffCenterLH(0, static_cast<float>(width),
                                                 static_cast<float>(height), 0, 0.5f, 100.0f);
}

bool NearColour(std::uint32_t a, std::uint32_t b, int tolerance) {
    // All four bytes are compared, alpha included: 0xFF102030 and 0xFF122E30 are near at tolerance
    // 2.
    for (int shift = 0; shift < 32; shift += 8) {
        int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > tolerance) return false;
    }
    return true;
}

std::string Hex(std::uint32_t value) {
    char text[16];
    // "0x" and eight digits plus the terminator take 11 of the 16 bytes.
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

void HoldSdlVideoForTheProcess() {
    // SDL would otherwise turn SIGTERM into a quit event, and a hung test could not be stopped.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_DEFAULT);
    // The static local runs the initialisation once per process, so repeated windows take one
    // reference only, and a failure is remembered rather than retried.
    static const bool held =
        SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    (void)held;
}

}  // namespace test
