// Reading a changed sprite document into the sprites already handed out.
#include "client/Gfx2D/Sprite.h"

namespace gfx2d {

void SpriteRepository::ReloadFromFile(const std::string& fileName) {
    SpriteRepository fresh;
    fresh.LoadFromFile(fileName);  // all or nothing: an error leaves this repository as it was
    for (auto& [name, sprite] : fresh.sprites_) {
        auto it = sprites_.find(name);
        if (it == sprites_.end()) {
            sprites_.emplace(name, sprite);
        } else {
            *it->second = *sprite;
        }
    }
}

}  // namespace gfx2d
