// For tests that draw: small resource files (a PNG of a given size and colour, effect sources
// with the parameters the canvas and the fonts use).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace test {

// A w x h PNG filled with `argb` (or with `pixels` when given, row by row).
std::string WritePng(const TempDir& dir, const std::string& name, int width, int height,
                     std::uint32_t argb, const std::vector<std::uint32_t>& pixels = {});

// Writes PlainColor2d.fx, Sprite2d.fx and FontEffect.fx (minimal GLSL with the parameters
// "Texture", "Color1" and "Texture1") and returns a resource document naming them, ready to
// append texture and font entries to.
std::string WriteEffects(const TempDir& dir);

// Writes glyphs.png and mono.fnt, a font whose every character is drawn and measured as '?'
// (4 units wide and advancing 4 at its size 7, so 8 at the GUI's size 14), and returns the
// resource entry naming it "Mono".
std::string WriteMonoFont(const TempDir& dir);

}  // namespace test
