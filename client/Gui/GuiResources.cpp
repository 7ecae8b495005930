// The shared GUI drawing resources.
#include "client/Gui/GuiResources.h"

namespace gui {

gfx2d::Sprite* GuiSprite = nullptr;
res::Font* GuiFont = nullptr;
Cursor* StandardCursors[kCursorKinds] = {};

}  // namespace gui
