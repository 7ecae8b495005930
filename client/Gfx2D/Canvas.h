// The one 2D drawing surface: solid rectangles, sprite elements (plain, whole, and nine-piece
// composites with tiling and transforms) and bitmap-font text, with stacks of translations,
// clip rectangles and alpha factors. Everything it draws is quads in one vertex stream with the
// colour in each vertex; text is drawn with the sprite effect over the font's page. The quads go
// to the device as one indexed draw per run that needs the same effect and texture: a run is
// sent when the next quad needs another one, when the batch is full, and on Flush. Quads are
// drawn in the order they were given.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Common/Math.h"

#include "client/Gfx2D/TextRunCache.h"
#include "client/Res_d3d/Font.h"

namespace res {
class D3dEffect;
}  // namespace res

namespace gfx2d {

class Sprite;
struct PieceCoords;

// Indices are 16-bit: a batch holds at most this many quads; a fuller one is sent first.
inline constexpr unsigned MAX_CANVAS_QUADS = 16384;

class Canvas {
public:
    using Vertex = CanvasVertex;

    // The current colour; its alpha byte is replaced by the alpha stack's at every draw.
    std::uint32_t color = 0xFFFFFFFF;
    void SetColor(std::uint32_t argb) { color = argb; }

    // What is pending stays pending: it is sent when a quad needs another texture or effect.
    void SetSprite(Sprite* sprite);
    Sprite* GetSprite() const { return sprite_; }
    void SetFont(res::Font* font);
    res::Font* GetFont() const { return font_; }

    void PushTranslation(float dx, float dy);
    void PopTranslation();
    math::VEC2 GetTranslation() const { return translation_; }
    // The rectangle is translated, then cut to the clip below it (empty: 0, 0, 0, 0).
    void PushClip(const math::RECTF& rect);
    void PopClip();
    bool IsClipping() const { return !clipStack_.empty(); }
    const math::RECTF& GetClip() const { return clipStack_.back(); }
    // Absolute factors: pushers multiply by the previous top themselves.
    void PushAlpha(float alpha);
    void PopAlpha();
    float GetAlpha() const { return alphaStack_.empty() ? 1.0f : alphaStack_.back(); }

    // Sends what is pending.
    void Flush();
    // Drops pending quads without drawing (before the device is invalidated).
    void DiscardBatch();

    // With a sprite: that element (plain, COMPLEX_BASE + n, ELEMENT_WHOLE, ELEMENT_NONE) into
    // the rectangle; without one: the rectangle filled with the current colour.
    void DrawRect(const math::RECTF& rect, std::uint32_t element);
    // Characters [begin, end) with the current font at (x, y); see the font's text flags.
    void DrawText_(float x, float y, const std::string& text, unsigned begin, unsigned end,
                   float size, unsigned flags, float width);
    // The same with lines the current font laid out beforehand (res::Font::LayOut), for text
    // drawn unchanged frame after frame.
    void DrawTextLines(float x, float y, const std::string& text,
                       const std::vector<res::TextLine>& lines, float size, unsigned flags);

    unsigned GetPendingQuads() const { return quadCount_; }
    std::span<const Vertex> GetPendingVertices() const {
        return {vertices_.get(), 4 * std::size_t{quadCount_}};
    }

private:
    void DrawElement(const math::RECTF& rect, std::uint32_t element);
    void DrawComplex(const math::RECTF& rect, std::uint32_t n);
    // A piece of a composite element in tiles of tileX x tileY (0: the piece's length, < 0: a
    // fraction of it), cut to the piece.
    void DrawTiles(const math::RECTF& rect, const PieceCoords& uv, float tileX, float tileY);
    // The rectangle's corners get the texture coordinates in the order left-top, right-top,
    // left-bottom, right-bottom; a clip cuts both.
    void AddQuad(float left, float top, float right, float bottom, std::uint32_t color,
                 const PieceCoords& uv);
    // How the clip in force meets a quad.
    enum class ClipCase { kInside, kHidden, kCut };
    ClipCase Clip(float left, float top, float right, float bottom) const;
    // AddQuad without texture coordinates.
    void AddPlainQuad(float left, float top, float right, float bottom, std::uint32_t color);
    // AddQuad's quad that the clip cuts.
    void AddCutQuad(float left, float top, float right, float bottom, std::uint32_t color,
                    const PieceCoords& uv, const math::RECTF& clip);
    // One quad with these corners and corner coordinates, into the batch. Inline: it is every
    // quad's last step, glyphs' too.
    void WriteQuad(float x0, float y0, float x1, float y1, std::uint32_t color, const float (&u)[4],
                   const float (&v)[4]) {
        MakeRoom();
        // Each vertex goes in straight from registers: building whole vertices elsewhere and
        // copying them in made the copies wait on the stores that had just built them.
        Vertex* out = vertices_.get() + 4 * std::size_t{quadCount_};
        out[0] = {x0, y0, 1.0f, color, u[0], v[0]};
        out[1] = {x1, y0, 1.0f, color, u[1], v[1]};
        out[2] = {x0, y1, 1.0f, color, u[2], v[2]};
        out[3] = {x1, y1, 1.0f, color, u[3], v[3]};
        ++quadCount_;
        --room_;
    }
    // The quads that follow need this effect (null: the plain one) and texture (null: none).
    // What is pending with another pair is sent when the first of them comes: a draw that the
    // clip hides whole breaks no batch.
    void Use(res::D3dEffect* effect, platform::gpu::ITexture* texture) {
        useEffect_ = effect;
        useTexture_ = texture;
        room_ =
            effect == batchEffect_ && texture == batchTexture_ ? MAX_CANVAS_QUADS - quadCount_ : 0;
    }
    // Before quads go into the batch: sends what is pending when they need another effect or
    // texture, or the batch is full. Then room_ > 0.
    void MakeRoom() {
        if (room_ == 0) NextBatch();
    }
    void NextBatch();
    void SendBatch();
    static const std::uint16_t* QuadIndices();
    // Quads made beforehand, into the batch as it has room.
    void AddQuads(const Vertex* vertices, std::size_t quads);
    // The glyph quads of `lines` (null: of characters [begin, end) laid out in `width`) with the
    // current font and colour at (x, y), translated.
    void DrawGlyphs(float x, float y, const std::string& text,
                    const std::vector<res::TextLine>* lines, unsigned begin, unsigned end,
                    float width, float size, unsigned flags);
    // The colour with the alpha stack's alpha.
    std::uint32_t CurrentColor() const { return (color & 0x00FFFFFFu) | alphaBits_; }
    static std::uint32_t AlphaBits(float alpha);
    res::D3dEffect* PlainEffect();
    res::D3dEffect* TextEffect();

    res::D3dEffect* plainEffect_ = nullptr;
    res::D3dEffect* textEffect_ = nullptr;
    // What the next quads need, and what the pending ones are drawn with.
    res::D3dEffect* useEffect_ = nullptr;
    platform::gpu::ITexture* useTexture_ = nullptr;
    res::D3dEffect* batchEffect_ = nullptr;
    platform::gpu::ITexture* batchTexture_ = nullptr;
    // Quads the pending batch takes before NextBatch must run: 0 when the next quad needs
    // another effect or texture, or the batch is full.
    unsigned room_ = 0;
    // The "Texture" parameter of the effect last drawn with (an effect made again refuses it).
    const platform::gpu::IEffect* textureOwner_ = nullptr;
    platform::gpu::ParameterHandle textureParameter_ = platform::gpu::ParameterHandle::kNone;
    std::vector<math::RECTF> clipStack_;
    std::vector<math::VEC2> translationStack_;
    math::VEC2 translation_{0, 0};  // the top of translationStack_, (0, 0) when it is empty
    std::vector<float> alphaStack_;
    std::uint32_t alphaBits_ = 0xFF000000u;  // the top of alphaStack_ as the colour's alpha
    Sprite* sprite_ = nullptr;
    res::Font* font_ = nullptr;
    // The pending batch's quadCount_ quads. Made once, as large as a batch can be: quads are
    // written with no check of the room beyond room_.
    std::unique_ptr<Vertex[]> vertices_ =
        std::make_unique_for_overwrite<Vertex[]>(4 * std::size_t{MAX_CANVAS_QUADS});
    unsigned quadCount_ = 0;
    std::vector<res::TextLine> lines_;  // DrawText_'s layout, kept for its allocation
    TextRunCache textRuns_;
};

// The process's canvas, made at first use.
Canvas& GetCanvas();
// Begins the device's scene for the canvas: clears the colour to `background`, switches lighting
// and depth off, blends by source alpha, samples texture 0 linearly and sets the framework's
// projection. End the scene after the canvas's Flush.
void BeginScene2d(platform::gpu::IDevice& device, std::uint32_t background);
// Drops the canvas (tests; it forgets its effects and pending quads).
void DestroyCanvas();

}  // namespace gfx2d
