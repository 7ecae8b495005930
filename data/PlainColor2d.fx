// PlainColor2d: solid 2D shapes in their vertex colour (vertex format 0x142; the texture
// coordinates are not used). Parameters: none besides the device's Projection.
#version 330 core
uniform mat4 Projection;

#ifdef VERTEX
in vec3 Position;
in vec4 Color;
out vec4 vColor;
void main() {
    gl_Position = Projection * vec4(Position, 1.0);
    vColor = Color;
}
#endif

#ifdef FRAGMENT
in vec4 vColor;
out vec4 FragColor;
void main() {
    FragColor = vColor;
}
#endif
