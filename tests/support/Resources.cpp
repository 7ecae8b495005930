/*
 * Writes small resource files into a TempDir for drawing tests: a PNG through stb_image_write, a
 * one-glyph font, and three GLSL effect files, and returns either a path or lines for a resource
 * document.
 */
#include "tests/support/Resources.h"

#include <stb/stb_image_write.h>

namespace test {

std::string WritePng(const TempDir& dir, const std::string& name, int width, int height,
                     std::uint32_t argb, const std::vector<std::uint32_t>& pixels) {
    std::vector<unsigned char> rgba;
    for (int i = 0; i < width * height; ++i) {
        // When `pixels` is given it must hold at least width * height entries, row by row.
        std::uint32_t p = pixels.empty() ? argb : pixels[static_cast<std::size_t>(i)];
        // Turns ARGB into the RGBA byte order stb expects: 0xFF102030 becomes the bytes 10 20 30
        // FF.
        rgba.push_back(static_cast<unsigned char>(p >> 16));
        rgba.push_back(static_cast<unsigned char>(p >> 8));
        rgba.push_back(static_cast<unsigned char>(p));
        rgba.push_back(static_cast<unsigned char>(p >> 24));
    }
    std::string path = dir.File(name);
    // Four channels, and the row stride is width * 4 bytes with no padding.
    stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4);
    return path;
}

std::string WriteMonoFont(const TempDir& dir) {
    WritePng(dir, "glyphs.png", 16, 16, 0xFFFFFFFF);
    // Only character 63 ('?') is defined, using a 4 x 7 cell of the all-white 16 x 16 page.
    dir.Write("mono.fnt",
              "common lineHeight=7 scaleW=16 scaleH=16\n"
              "page id=0 file=\"glyphs.png\"\n"
              "char id=63 x=0 y=0 width=4 height=7 xoffset=0 yoffset=0 xadvance=4\n");
    return "font Mono mono.fnt;\n";
}

std::string WriteEffects(const TempDir& dir) {
    // The shared prefix declares Projection and the vertex stage inside VERTEX; each file appends
    // its own FRAGMENT stage.
    const std::string vertex =
        "#version 330 core\n"
        "uniform mat4 Projection;\n"
        "#ifdef VERTEX\n"
        "layout(location = 0) in vec3 Position;\n"
        "void main() { gl_Position = Projection * vec4(Position, 1.0); }\n"
        "#endif\n";
    dir.Write("PlainColor2d.fx",
              vertex + "#ifdef FRAGMENT\nout vec4 C;\nvoid main() { C = vec4(1.0); }\n#endif\n");
    dir.Write("Sprite2d.fx", vertex +
                                 "uniform sampler2D Texture;\n#ifdef FRAGMENT\nout vec4 C;\nvoid "
                                 "main() { C = texture(Texture, vec2(0.0)); }\n#endif\n");
    // The colour is Color1 scaled by the alpha of the texel sampled at the texture's corner.
    dir.Write("FontEffect.fx",
              vertex +
                  "uniform vec4 Color1;\nuniform sampler2D Texture1;\n#ifdef FRAGMENT\nout vec4 "
                  "C;\nvoid main() { C = Color1 * texture(Texture1, vec2(0.0)).a; }\n#endif\n");
    return "d3dxeffect PlainColor2d PlainColor2d.fx;\n"
           "d3dxeffect Sprite2d Sprite2d.fx;\n"
           "d3dxeffect FontEffect FontEffect.fx;\n";
}

}  // namespace test
