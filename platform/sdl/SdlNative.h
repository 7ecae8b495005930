// Inside the platform layer only: what the OpenGL device needs of the SDL window system.
#pragma once

struct SDL_Window;

namespace platform::sdl {

class INativeWindow {
public:
    // The main window, created with SDL_WINDOW_OPENGL; null while there is none.
    virtual SDL_Window* GetSdlWindow() const = 0;

protected:
    ~INativeWindow() = default;
};

}  // namespace platform::sdl
