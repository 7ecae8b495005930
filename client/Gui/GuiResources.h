// Drawing resources every control shares, set by the application before the first control is
// made: the GUI sprite, the GUI font and the eight standard cursor tokens.
#pragma once

#include "client/Gui/Cursor.h"

namespace gfx2d {
class Sprite;
}
namespace res {
class Font;
}

namespace gui {

extern gfx2d::Sprite* GuiSprite;
extern res::Font* GuiFont;
extern Cursor* StandardCursors[kCursorKinds];

}  // namespace gui
