// Sprite2d: sprite and text quads, the texture "Texture" tinted by the vertex colour (vertex
// format 0x142); font pages are white with the glyphs' coverage in alpha, so text comes out in
// its vertex colour. Parameters: Texture.
#version 330 core
uniform mat4 Projection;
uniform sampler2D Texture;

#ifdef VERTEX
in vec3 Position;
in vec4 Color;
in vec2 TexCoord0;
out vec4 vColor;
out vec2 vTexCoord;
void main() {
    gl_Position = Projection * vec4(Position, 1.0);
    vColor = Color;
    vTexCoord = TexCoord0;
}
#endif

#ifdef FRAGMENT
in vec4 vColor;
in vec2 vTexCoord;
out vec4 FragColor;
void main() {
    FragColor = vColor * texture(Texture, vTexCoord);
}
#endif
