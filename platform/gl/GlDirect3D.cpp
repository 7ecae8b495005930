// Adapters, display modes and device creation for the OpenGL backend.
#include "platform/gl/GlDirect3D.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <string>

#include "platform/WindowSystem.h"
#include "platform/gl/GlDevice.h"
#include "platform/gl/SdlDisplays.h"
#include "platform/sdl/SdlNative.h"

namespace platform::gl {

namespace {

// Owns SDL's video subsystem for as long as it lives and answers adapter questions from SDL's
// displays; the only state it keeps is the cached renderer string.
class GlDirect3D : public gpu::IDirect3D {
public:
    GlDirect3D() = default;
    // Balances the SDL_InitSubSystem call in CreateGlDirect3D, which creates this object only
    // after that call succeeds.
    ~GlDirect3D() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    GlDirect3D(const GlDirect3D&) = delete;
    GlDirect3D& operator=(const GlDirect3D&) = delete;

    std::uint32_t GetAdapterCount() override {
        // SDL reports an error as a negative count; it becomes 0 adapters, so every adapter check
        // below then fails.
        int count = SDL_GetNumVideoDisplays();
        return count > 0 ? static_cast<std::uint32_t>(count) : 0;
    }

    gpu::HRESULT GetAdapterIdentifier(std::uint32_t adapter, std::uint32_t /*flags*/,
                                      gpu::AdapterIdentifier& out) override {
        if (adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
        // The renderer is probed once, lazily; a failed probe still yields "OpenGL", which is
        // non-empty, so the probe is not repeated.
        if (renderer_.empty()) renderer_ = ProbeRenderer();
        int display = static_cast<int>(adapter);
        out.driver = "OpenGL";
        out.description = DisplayName(display) + " - " + renderer_;
        // Device names count from 1, so adapter 0 becomes "DISPLAY1".
        out.deviceName = "DISPLAY" + std::to_string(adapter + 1);
        return D3D_OK;
    }

    std::uint32_t GetAdapterModeCount(std::uint32_t adapter, std::uint32_t format) override {
        // Modes exist only for X8R8G8B8; any other format reports none rather than an error.
        if (adapter >= GetAdapterCount() || format != gpu::D3DFMT_X8R8G8B8) return 0;
        return static_cast<std::uint32_t>(DisplayModes(static_cast<int>(adapter)).size());
    }

    gpu::HRESULT EnumAdapterModes(std::uint32_t adapter, std::uint32_t format, std::uint32_t mode,
                                  gpu::DisplayMode& out) override {
        if (adapter >= GetAdapterCount() || format != gpu::D3DFMT_X8R8G8B8)
            return D3DERR_INVALIDCALL;
        // The list is queried again on every call, so `mode` indexes the same sorted,
        // duplicate-free list whose size GetAdapterModeCount reported.
        std::vector<gpu::DisplayMode> modes = DisplayModes(static_cast<int>(adapter));
        if (mode >= modes.size()) return D3DERR_INVALIDCALL;
        out = modes[mode];
        return D3D_OK;
    }

    gpu::HRESULT GetAdapterDisplayMode(std::uint32_t adapter, gpu::DisplayMode& out) override {
        if (adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
        return CurrentDisplayMode(static_cast<int>(adapter), out) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    gpu::HRESULT CreateDevice(std::uint32_t adapter, std::uint32_t deviceType,
                              IWindowSystem& focusWindow, std::uint32_t /*behaviorFlags*/,
                              const gpu::PresentParameters& params,
                              std::unique_ptr<gpu::IDevice>& out) override {
        // Cleared first so that every failure path below leaves `out` empty.
        out.reset();
        if (adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
        // A CPU reference rasterizer has its slot reserved but does not exist yet.
        if (deviceType == gpu::D3DDEVTYPE_REF) return D3DERR_NOTAVAILABLE;
        if (deviceType != gpu::D3DDEVTYPE_HAL) return D3DERR_INVALIDCALL;
        // Only a window system that exposes an SDL window can host a GL context; any other
        // implementation fails the cast and is rejected.
        auto* native = dynamic_cast<sdl::INativeWindow*>(&focusWindow);
        if (native == nullptr || native->GetSdlWindow() == nullptr) return D3DERR_INVALIDCALL;
        std::string renderer;
        gpu::HRESULT result = GlDevice::Create(native->GetSdlWindow(), params, out, renderer);
        // After a device exists, its context's GL_RENDERER replaces the probed or fallback string
        // in later adapter descriptions.
        if (result == D3D_OK && !renderer.empty()) renderer_ = renderer;
        return result;
    }

private:
    // Before any device exists the renderer is read from a hidden window's short-lived context;
    // whatever context was current stays current.
    static std::string ProbeRenderer() {
        SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
        SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
        // These attributes ask for the same 3.3 core profile the device uses, so the probed
        // renderer matches the device's; they are SDL-global and remain set afterwards.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        std::string renderer = "OpenGL";
        SDL_Window* window =
            SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        // Without a hidden window there is no context to ask, so the fallback name is returned.
        if (window == nullptr) return renderer;
        if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
            if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER)))
                renderer = name;
            // The probe context is detached before deletion so that the current thread is not left
            // holding a deleted context.
            SDL_GL_MakeCurrent(window, nullptr);
            SDL_GL_DeleteContext(context);
        }
        SDL_DestroyWindow(window);
        // The previous context is restored only if one existed; otherwise none is current
        // afterwards.
        if (previousContext != nullptr) SDL_GL_MakeCurrent(previousWindow, previousContext);
        return renderer;
    }

    std::string renderer_;
};

}  // namespace

std::unique_ptr<gpu::IDirect3D> CreateGlDirect3D() {
    // The first SDL initialisation decides about signal handlers: SIGINT and SIGTERM must end
    // the process, not become quit events nobody reads.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_DEFAULT);
    // When the video subsystem cannot start, no object is made and nothing needs quitting.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    return std::make_unique<GlDirect3D>();
}

}  // namespace platform::gl
