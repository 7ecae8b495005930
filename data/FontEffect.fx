// FontEffect: bitmap-font glyphs (vertex format 0x102: position and texture coordinates only)
// in the colour "Color1". The glyph's coverage is the font texture's ALPHA channel (the font
// pages are A8R8G8B8 with white glyphs in alpha); it scales Color1's alpha, so the colour's
// own RGB is what blending lays down. Parameters: Color1, Texture1.
#version 330 core
uniform mat4 Projection;
uniform vec4 Color1;
uniform sampler2D Texture1;

#ifdef VERTEX
in vec3 Position;
in vec2 TexCoord0;
out vec2 vTexCoord;
void main() {
    gl_Position = Projection * vec4(Position, 1.0);
    vTexCoord = TexCoord0;
}
#endif

#ifdef FRAGMENT
in vec2 vTexCoord;
out vec4 FragColor;
void main() {
    float coverage = texture(Texture1, vTexCoord).a;
    FragColor = vec4(Color1.rgb, Color1.a * coverage);
}
#endif
