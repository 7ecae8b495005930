// The quads of laid-out text: every glyph and decoration line placed at its pen position and
// cut to the clip, handed one at a time to a sink, so that a caller can write them straight
// into its own vertices.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Common/Math.h"

#include "client/Res_d3d/FontMetrics.h"

namespace res {

// A glyph's rectangle on the screen and in the font's texture.
struct GlyphQuad {
    float left, top, right, bottom;
    float uMin, vMin, uMax, vMax;
};

namespace detail {

// The quad to the sink unless the clip hides it, cut to the clip; the texture coordinates
// follow the cut linearly between the uncut quad's edges.
template <class Sink>
void CutGlyphQuad(const GlyphQuad& q, const math::RECTF* clip, Sink& sink) {
    if (!clip) {
        sink(q);
        return;
    }
    if (q.left > clip->right || q.right < clip->left || q.top > clip->bottom ||
        q.bottom < clip->top)
        return;
    if (q.left >= clip->left && q.right <= clip->right && q.top >= clip->top &&
        q.bottom <= clip->bottom) {
        sink(q);
        return;
    }
    float l = std::max(q.left, clip->left), t = std::max(q.top, clip->top);
    float r = std::min(q.right, clip->right), b = std::min(q.bottom, clip->bottom);
    if (!(l < r && t < b)) return;
    float du = (q.uMax - q.uMin) / (q.right - q.left);
    float dv = (q.vMax - q.vMin) / (q.bottom - q.top);
    float u0 = q.uMin + (l - q.left) * du, u1 = q.uMin + (r - q.left) * du;
    float v0 = q.vMin + (t - q.top) * dv, v1 = q.vMin + (b - q.top) * dv;
    sink(GlyphQuad{l, t, r, b, u0, v0, u1, v1});
}

}  // namespace detail

// Hands sink(const GlyphQuad&) the quads of `lines` (laid out of `text` at `size` with `flags`)
// anchored at (x, y), in drawing order: each line's glyphs, then its decorations. Quads the
// clip (null: none) hides are left out.
template <class Sink>
void ForEachGlyphQuad(const FontMetrics& metrics, float x, float y, const std::string& text,
                      const std::vector<TextLine>& lines, float size, unsigned flags,
                      const math::RECTF* clip, Sink&& sink) {
    float top = y;
    if (!(flags & TEXT_TOP)) {
        float block = static_cast<float>(lines.size()) * size;
        top = (flags & TEXT_BOTTOM) ? y - block : y - block / 2;
    }
    const float* lc = metrics.lineCoords;
    for (const TextLine& line : lines) {
        const float lineX = (flags & TEXT_LEFT)    ? x
                            : (flags & TEXT_RIGHT) ? x - line.width
                                                   : x - line.width / 2;
        float pen = lineX;
        for (unsigned p = line.begin; p < line.end; ++p) {
            const Glyph& g = metrics.glyphs[static_cast<unsigned char>(text[p])];
            if (text[p] != ' ') {
                detail::CutGlyphQuad(
                    GlyphQuad{pen + size * g.xoffset, top + size * g.yoffset,
                              pen + size * (g.xoffset + g.width),
                              top + size * (g.yoffset + g.height), g.uMin, g.vMin, g.uMax, g.vMax},
                    clip, sink);
            }
            pen += size * g.advance;
        }
        auto decoration = [&](float from, float to) {
            detail::CutGlyphQuad(
                GlyphQuad{lineX, from, lineX + line.width, to, lc[0], lc[1], lc[2], lc[3]}, clip,
                sink);
        };
        const float base = top + size;
        if (flags & TEXT_UNDERLINE) {
            decoration(base - 0.1f * size, base);
        } else if (flags & TEXT_DOUBLE_UNDERLINE) {
            float low = base - 0.2f * size / 3.0f;
            decoration(low, base);
            decoration(low - 0.1f * size, base - 0.1f * size);
        }
        if (flags & TEXT_OVERLINE) decoration(top, top + 0.1f * size);
        if (flags & TEXT_STRIKEOUT) decoration(top + 0.5f * size, top + 0.6f * size);
        top += size;
    }
}

}  // namespace res
