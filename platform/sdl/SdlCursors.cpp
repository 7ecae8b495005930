// System cursors over SDL_CreateSystemCursor.
#include "platform/sdl/SdlCursors.h"

#include <SDL.h>

namespace platform::sdl {

namespace {

// A value outside the listed enumerators falls through the switch and gets the arrow.
SDL_SystemCursor ToSdl(SystemCursor cursor) {
    switch (cursor) {
        case SystemCursor::kArrow:
            return SDL_SYSTEM_CURSOR_ARROW;
        case SystemCursor::kIBeam:
            return SDL_SYSTEM_CURSOR_IBEAM;
        case SystemCursor::kHand:
            return SDL_SYSTEM_CURSOR_HAND;
        case SystemCursor::kSizeWE:
            return SDL_SYSTEM_CURSOR_SIZEWE;
        case SystemCursor::kSizeNS:
            return SDL_SYSTEM_CURSOR_SIZENS;
        case SystemCursor::kSizeNWSE:
            return SDL_SYSTEM_CURSOR_SIZENWSE;
        case SystemCursor::kSizeNESW:
            return SDL_SYSTEM_CURSOR_SIZENESW;
        case SystemCursor::kSizeAll:
            return SDL_SYSTEM_CURSOR_SIZEALL;
    }
    return SDL_SYSTEM_CURSOR_ARROW;
}

}  // namespace

SdlCursors::~SdlCursors() {
    Release();
}

void SdlCursors::Show(SystemCursor cursor) {
    // The enum value indexes both arrays, and values past kSizeAll are ignored. tried_ limits
    // creation to one attempt per cursor, so a cursor SDL refused stays null and Show leaves the
    // current cursor.
    auto index = static_cast<std::size_t>(cursor);
    if (index >= kCount) return;
    if (!tried_[index]) {
        tried_[index] = true;
        cursors_[index] = SDL_CreateSystemCursor(ToSdl(cursor));
    }
    if (cursors_[index] != nullptr) SDL_SetCursor(cursors_[index]);
}

// Clearing tried_ along with each freed cursor lets a later Show create the cursors again.
void SdlCursors::Release() {
    for (std::size_t i = 0; i < kCount; ++i) {
        if (cursors_[i] != nullptr) SDL_FreeCursor(cursors_[i]);
        cursors_[i] = nullptr;
        tried_[i] = false;
    }
}

}  // namespace platform::sdl
