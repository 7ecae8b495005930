// The matrix conversion for the GL device.
#include "platform/gl/GlTransform.h"

namespace platform::gl {

gpu::Matrix Multiply(const gpu::Matrix& a, const gpu::Matrix& b) {
    gpu::Matrix out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[r][k] * b.m[k][c];
            out.m[r][c] = sum;
        }
    return out;
}

void ToGlClip(const gpu::Matrix& m, std::uint32_t width, std::uint32_t height, float out[16]) {
    // Row-vector clip coordinates: x = v * column 0 of m, and so on. The corrections act on
    // clip space: z' = 2z - w; x' = x + w / width (half a pixel right); y' = -y + w / height.
    // The back buffer is drawn upside down (the screen's top row is the framebuffer's first
    // row) and turned over when presented and read: GL counts a pixel centre lying exactly on
    // an edge as inside only for the left and bottom edges of its window, which upside down are
    // the screen's left and top edges, the classic rule. So a quad from k to k + n covers the
    // pixels k to k + n - 1 in both directions, and the half-pixel shift samples texels 1:1.
    float dx = width ? 1.0f / static_cast<float>(width) : 0.0f;
    float dy = height ? 1.0f / static_cast<float>(height) : 0.0f;
    for (int r = 0; r < 4; ++r) {
        float x = m.m[r][0], y = m.m[r][1], z = m.m[r][2], w = m.m[r][3];
        // Column-major storage of the GL matrix G: out[column * 4 + row], with G's column r
        // holding what input component r contributes to each clip component.
        out[r * 4 + 0] = x + w * dx;
        out[r * 4 + 1] = -y + w * dy;
        out[r * 4 + 2] = 2.0f * z - w;
        out[r * 4 + 3] = w;
    }
}

}  // namespace platform::gl
