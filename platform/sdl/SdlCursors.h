// The system cursors of SDL, made once on first use and kept until the window system goes.
#pragma once

#include <array>

#include "platform/WindowSystem.h"

struct SDL_Cursor;

namespace platform::sdl {

class SdlCursors {
public:
    SdlCursors() = default;
    ~SdlCursors();
    SdlCursors(const SdlCursors&) = delete;
    SdlCursors& operator=(const SdlCursors&) = delete;

    // Shows the cursor. One the system cannot make (no X cursor font, the offscreen driver)
    // leaves the current cursor; creation is not tried again.
    void Show(SystemCursor cursor);
    // Frees every cursor made; must run before SDL's video subsystem quits.
    void Release();

private:
    static constexpr std::size_t kCount = static_cast<std::size_t>(SystemCursor::kSizeAll) + 1;
    std::array<SDL_Cursor*, kCount> cursors_{};
    std::array<bool, kCount> tried_{};
};

}  // namespace platform::sdl
