// Shared by the GPU tests: window systems to create devices on (a stub for the null device, a
// real offscreen SDL window for the GL device), image files written on the spot, and quads in
// the two vertex formats placed for the engine's pixel-centre convention.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Gpu.h"
#include "platform/WindowSystem.h"
#include "platform/sdl/SdlNative.h"

#include "tests/support/SdlVideo.h"

namespace test {

// A window system with a main window of a fixed client size and nothing else.
class GpuStubWindow : public platform::IWindowSystem {
public:
    explicit GpuStubWindow(int width = 640, int height = 480) : width_(width), height_(height) {}

    void SetWindowProcedure(platform::WindowProcedure) override {}
    bool CreateMainWindow(const std::string&, const std::string&, int, int, std::uint32_t) override;
    void DestroyMainWindow() override { open_ = false; }
    bool HasMainWindow() const override { return open_; }
    bool PeekMessage(platform::Message&) override { return false; }
    void PostMessage(const platform::Message&) override {}
    void SetTitle(const std::string&) override {}
    void SetStyle(std::uint32_t) override {}
    void SetClientSize(int width, int height) override;
    bool GetClientSize(int& width, int& height) const override;
    bool ScreenToClient(int&, int&) const override { return open_; }
    bool GetCursorPos(int& x, int& y) const override;
    bool IsKeyDown(std::uint32_t) const override { return false; }
    void SetCapture() override {}
    void ReleaseCapture() override {}
    void SetCursor(platform::SystemCursor) override {}
    std::string GetClipboardText() override { return {}; }
    bool SetClipboardText(const std::string&) override { return false; }
    bool GetWheelScrollLines(int& lines) const override;

protected:
    bool open_ = true;
    int width_, height_;
};

// A hidden SDL window on the offscreen video driver (no X server needed), made for an OpenGL
// 3.3 core context. GetSdlWindow() is null when SDL refused.
class GlOffscreenWindow : public GpuStubWindow, public platform::sdl::INativeWindow {
public:
    GlOffscreenWindow(int width, int height);
    ~GlOffscreenWindow() override;
    SDL_Window* GetSdlWindow() const override { return open_ ? window_ : nullptr; }

private:
    SDL_Window* window_ = nullptr;
};

// Image files from 0xAARRGGBB pixels, written with stb_image_write.
enum class ImageKind { kPng, kJpeg, kBmp, kTga };
bool WriteImage(const std::string& path, ImageKind kind, int width, int height,
                const std::vector<std::uint32_t>& argb);

// Vertices of the two formats, as the device reads them.
struct ColouredVertex {  // 0x142
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};
struct TexturedVertex {  // 0x102
    float x, y, z;
    float u, v;
};

// A quad covering the pixels [x0, x1) x [y0, y1) under a pixel-unit projection (corners half a
// pixel out, as the engine places them), vertices left-top, right-top, left-bottom,
// right-bottom, texture coordinates 0..1.
std::vector<ColouredVertex> ColouredQuad(float x0, float y0, float x1, float y1,
                                         std::uint32_t colour);
std::vector<TexturedVertex> TexturedQuad(float x0, float y0, float x1, float y1);
// Two clockwise triangles per quad, for `quads` quads of four vertices each.
std::vector<std::uint16_t> QuadIndices(int quads);

// The projection that makes one unit one pixel of a width x height back buffer.
platform::gpu::Matrix PixelProjection(std::uint32_t width, std::uint32_t height);

// Each colour channel within `tolerance`.
bool NearColour(std::uint32_t a, std::uint32_t b, int tolerance);
std::string Hex(std::uint32_t value);

}  // namespace test
