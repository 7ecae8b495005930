// Clipboard text through SDL, converted between the program's cp1250 and UTF-8.
#include <SDL.h>

#include "Common/Cp1250.h"
#include "platform/sdl/SdlWindowSystem.h"

namespace platform::sdl {

std::string SdlWindowSystem::GetClipboardText() {
    if (!videoReady_ || SDL_HasClipboardText() != SDL_TRUE) return {};
    char* text = SDL_GetClipboardText();
    if (text == nullptr) return {};
    std::string result = base::Utf8ToCp1250(text);
    SDL_free(text);
    return result;
}

bool SdlWindowSystem::SetClipboardText(const std::string& text) {
    return videoReady_ && SDL_SetClipboardText(base::Cp1250ToUtf8(text).c_str()) == 0;
}

}  // namespace platform::sdl
