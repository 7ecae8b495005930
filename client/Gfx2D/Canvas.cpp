// The canvas: state stacks, batching, composite elements, text.
//
// [State] [Batches] [Rectangles and sprites] [Quads] [Text]
#include "client/Gfx2D/Canvas.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

#include "Common/Error.h"
#include "client/Framework/Framework.h"
#include "client/Gfx2D/Sprite.h"
#include "client/Res_d3d/D3dEffect.h"
#include "client/Res_d3d/D3dTexture.h"
#include "client/Res_d3d/Font.h"

namespace gfx2d {

namespace gpu = platform::gpu;

// ---------------------------------------------------------------------------------------------
// [State]

void Canvas::SetSprite(Sprite* sprite) {
    sprite_ = sprite;
}

void Canvas::SetFont(res::Font* font) {
    font_ = font;
}

void Canvas::PushTranslation(float dx, float dy) {
    translation_ = {translation_.x + dx, translation_.y + dy};
    translationStack_.push_back(translation_);
}

void Canvas::PopTranslation() {
    translationStack_.pop_back();
    translation_ = translationStack_.empty() ? math::VEC2(0, 0) : translationStack_.back();
}

void Canvas::PushClip(const math::RECTF& rect) {
    math::VEC2 t = GetTranslation();
    math::RECTF clip(rect.left + t.x, rect.top + t.y, rect.right + t.x, rect.bottom + t.y);
    if (IsClipping()) {
        clip = math::Intersect(clip, clipStack_.back());
        if (clip.IsEmpty()) clip = math::RECTF(0, 0, 0, 0);
    }
    clipStack_.push_back(clip);
}

void Canvas::PopClip() {
    clipStack_.pop_back();
}

void Canvas::PushAlpha(float alpha) {
    alphaStack_.push_back(alpha);
    alphaBits_ = AlphaBits(alpha);
}

void Canvas::PopAlpha() {
    alphaStack_.pop_back();
    alphaBits_ = AlphaBits(GetAlpha());
}

std::uint32_t Canvas::AlphaBits(float alpha) {
    auto byte = static_cast<std::uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    return byte << 24;
}

// ---------------------------------------------------------------------------------------------
// [Batches]

res::D3dEffect* Canvas::PlainEffect() {
    if (!plainEffect_)
        plainEffect_ = res::GetManager().MustGetResourceEx<res::D3dEffect>("PlainColor2d");
    return plainEffect_;
}

// Font pages are white with the glyphs' coverage in alpha: the sprite effect's vertex colour
// times texture gives the text's colour over the glyphs, and text shares batches with sprites
// of the same texture.
res::D3dEffect* Canvas::TextEffect() {
    if (!textEffect_) textEffect_ = res::GetManager().MustGetResourceEx<res::D3dEffect>("Sprite2d");
    return textEffect_;
}

// Quad q is vertices 4q (left top), 4q + 1 (right top), 4q + 2 (left bottom) and 4q + 3 (right
// bottom), drawn as the triangles (0, 1, 2) and (2, 1, 3): one pattern for every batch.
const std::uint16_t* Canvas::QuadIndices() {
    static const std::vector<std::uint16_t> pattern = [] {
        std::vector<std::uint16_t> indices;
        indices.reserve(std::size_t{MAX_CANVAS_QUADS} * 6);
        for (unsigned q = 0; q < MAX_CANVAS_QUADS; ++q)
            for (unsigned i : {0u, 1u, 2u, 2u, 1u, 3u})
                indices.push_back(static_cast<std::uint16_t>(4 * q + i));
        return indices;
    }();
    return pattern.data();
}

void Canvas::SendBatch() {
    if (quadCount_ == 0) return;
    try {
        res::D3dEffect* effect = batchEffect_ ? batchEffect_ : PlainEffect();
        effect->Load();
        gpu::IEffect* fx = effect->GetEffect();
        if (batchTexture_ &&
            (fx != textureOwner_ || Failed(fx->SetTexture(textureParameter_, batchTexture_)))) {
            textureOwner_ = fx;
            textureParameter_ = fx->GetParameterByName("Texture");
            fx->SetTexture(textureParameter_, batchTexture_);
        }
        std::uint32_t passes = 0;
        fx->Begin(passes, gpu::D3DXFX_DONOTSAVESTATE);
        fx->BeginPass(0);
        gpu::IDevice& device = *frame::GetDevice();
        device.SetFVF(gpu::kFvfColoredTextured);
        gpu::HRESULT result = device.DrawIndexedPrimitiveUP(
            gpu::D3DPT_TRIANGLELIST, 0, 4 * quadCount_, 2 * quadCount_, QuadIndices(),
            gpu::D3DFMT_INDEX16, vertices_.get(), sizeof(Vertex));
        if (Failed(result)) {
            fx->EndPass();
            fx->End();
            RAISE(err::DirectX, result, "Nie można narysować spritów");
        }
        frame::CountDraw(static_cast<int>(2 * quadCount_));
        fx->EndPass();
        fx->End();
    } catch (...) {
        DiscardBatch();
        throw;
    }
    DiscardBatch();
}

void Canvas::NextBatch() {
    SendBatch();
    batchEffect_ = useEffect_;
    batchTexture_ = useTexture_;
    room_ = MAX_CANVAS_QUADS;
}

void Canvas::Flush() {
    try {
        SendBatch();
    } catch (err::Error& e) {
        e.Push("void __thiscall gfx2d::Canvas::Flush(void)", ERR_POS);
        throw;
    }
}

void Canvas::DiscardBatch() {
    quadCount_ = 0;
    batchEffect_ = nullptr;
    batchTexture_ = nullptr;
    room_ = 0;
}

// ---------------------------------------------------------------------------------------------
// [Rectangles and sprites]

void Canvas::DrawRect(const math::RECTF& rect, std::uint32_t element) {
    try {
        if (!sprite_) {
            Use(nullptr, nullptr);  // the plain effect, looked up when a quad is sent
            math::VEC2 t = GetTranslation();
            std::uint32_t c = CurrentColor();
            AddPlainQuad(rect.left + t.x, rect.top + t.y, rect.right + t.x, rect.bottom + t.y, c);
            return;
        }
        if (element == ELEMENT_NONE) return;
        res::D3dTexture* texture = sprite_->GetTexture();
        texture->Load();
        Use(sprite_->GetEffect(), texture->GetTexture());
        if (element == ELEMENT_WHOLE || element < COMPLEX_BASE) {
            DrawElement(rect, element);
        } else {
            DrawComplex(rect, element - COMPLEX_BASE);
        }
    } catch (err::Error& e) {
        e.Push("void __thiscall gfx2d::Canvas::DrawRect(const struct math::RECTF &,unsigned int)",
               ERR_POS);
        throw;
    }
}

void Canvas::DrawElement(const math::RECTF& rect, std::uint32_t element) {
    TexCoords tc;
    if (!sprite_->GetElementCoords(element, tc)) return;  // an element the sprite lacks
    math::VEC2 t = GetTranslation();
    std::uint32_t c = CurrentColor();
    const PieceCoords uv = {{tc.uMin, tc.uMax, tc.uMin, tc.uMax},
                            {tc.vMin, tc.vMin, tc.vMax, tc.vMax}};
    AddQuad(rect.left + t.x, rect.top + t.y, rect.right + t.x, rect.bottom + t.y, c, uv);
}

void Canvas::DrawComplex(const math::RECTF& r, std::uint32_t n) {
    const ComplexElement* c = sprite_->GetComplexElement(n);
    if (!c) return;
    const ComplexPieces& p = *sprite_->GetComplexPieces(n);
    using E = ComplexElement;
    float w = r.right - r.left, h = r.bottom - r.top;
    auto thickness = [&](int edge, float size, float reference) {
        if (c->edges[edge] == ELEMENT_NONE || size == 0) return 0.0f;
        return size > 0 ? size : -size * reference;
    };
    float lw = thickness(E::Left, c->edgeSizeX[E::Left], w);
    float rw = thickness(E::Right, c->edgeSizeX[E::Right], w);
    float th = thickness(E::Top, c->edgeSizeY[E::Top], h);
    float bh = thickness(E::Bottom, c->edgeSizeY[E::Bottom], h);
    bool left = lw != 0, right = rw != 0, top = th != 0, bottom = bh != 0;

    const math::VEC2 t = GetTranslation();
    const std::uint32_t color = CurrentColor();
    auto piece = [&](const math::RECTF& rect, const ComplexPieces::Piece& what, float tileX,
                     float tileY) {
        if (!(rect.left < rect.right && rect.top < rect.bottom) || !what.present) return;
        if (tileX == 0 && tileY == 0) {
            // Stretched over the piece: one quad that is the piece, nothing to cut but by the
            // clip already in force.
            AddQuad(rect.left + t.x, rect.top + t.y, rect.right + t.x, rect.bottom + t.y, color,
                    what.uv);
        } else {
            DrawTiles(rect, what.uv, tileX, tileY);
        }
    };
    if (left)
        piece({r.left, r.top + th, r.left + lw, r.bottom - bh}, p.edges[E::Left], 0,
              c->edgeSizeY[E::Left]);
    if (right)
        piece({r.right - rw, r.top + th, r.right, r.bottom - bh}, p.edges[E::Right], 0,
              c->edgeSizeY[E::Right]);
    if (top)
        piece({r.left + lw, r.top, r.right - rw, r.top + th}, p.edges[E::Top], c->edgeSizeX[E::Top],
              0);
    if (bottom)
        piece({r.left + lw, r.bottom - bh, r.right - rw, r.bottom}, p.edges[E::Bottom],
              c->edgeSizeX[E::Bottom], 0);
    if (left && top) piece({r.left, r.top, r.left + lw, r.top + th}, p.corners[E::LeftTop], 0, 0);
    if (right && top)
        piece({r.right - rw, r.top, r.right, r.top + th}, p.corners[E::RightTop], 0, 0);
    if (left && bottom)
        piece({r.left, r.bottom - bh, r.left + lw, r.bottom}, p.corners[E::LeftBottom], 0, 0);
    if (right && bottom)
        piece({r.right - rw, r.bottom - bh, r.right, r.bottom}, p.corners[E::RightBottom], 0, 0);
    piece({r.left + lw, r.top + th, r.right - rw, r.bottom - bh}, p.center, c->centerSizeX,
          c->centerSizeY);
}

namespace {

// The tiles of a piece along one axis that reach its visible part: the piece runs from `start`
// for `length` in tiles of `tile`; [visibleStart, visibleEnd) is what the clip lets through.
struct TileRun {
    double first = 0;  // index of the first tile that reaches the visible part
    double count = 0;  // tiles from there that do
};

TileRun VisibleTiles(float start, float length, float tile, float visibleStart, float visibleEnd) {
    double total = std::max(1.0, std::ceil(static_cast<double>(length) / tile));
    double first =
        std::clamp(std::floor((static_cast<double>(visibleStart) - start) / tile), 0.0, total);
    double end =
        std::clamp(std::ceil((static_cast<double>(visibleEnd) - start) / tile), first, total);
    return {first, end - first};
}

}  // namespace

void Canvas::DrawTiles(const math::RECTF& rect, const PieceCoords& pc, float tileX, float tileY) {
    PushClip(rect);
    math::VEC2 t = GetTranslation();
    float left = rect.left + t.x, top = rect.top + t.y, right = rect.right + t.x,
          bottom = rect.bottom + t.y;
    float width = right - left, height = bottom - top;
    float tileW = tileX == 0 ? width : tileX < 0 ? -tileX * width : tileX;
    float tileH = tileY == 0 ? height : tileY < 0 ? -tileY * height : tileY;
    if (!(tileW > 0)) tileW = width;
    if (!(tileH > 0)) tileH = height;
    // Tiles keep their length. Only those that reach the clip are made (the clip cuts the rest
    // away anyway), and a piece makes no more than one batch holds: tiny tiles of a bad document
    // are widened (doubled until they fit) rather than stall the frame.
    const math::RECTF& visible = clipStack_.back();
    TileRun columns, rows;
    for (int widen = 0; widen < 512; ++widen) {
        columns = VisibleTiles(left, width, tileW, visible.left, visible.right);
        rows = VisibleTiles(top, height, tileH, visible.top, visible.bottom);
        if (columns.count * rows.count <= MAX_CANVAS_QUADS) break;
        if (columns.count >= rows.count)
            tileW *= 2;
        else
            tileH *= 2;
    }
    std::uint32_t c = CurrentColor();
    unsigned made = 0;
    for (double i = 0; i < columns.count && made < MAX_CANVAS_QUADS; ++i) {
        float x = static_cast<float>(left + (columns.first + i) * tileW);
        if (x >= right) break;
        for (double j = 0; j < rows.count && made < MAX_CANVAS_QUADS; ++j, ++made) {
            float y = static_cast<float>(top + (rows.first + j) * tileH);
            if (y >= bottom) break;
            AddQuad(x, y, x + tileW, y + tileH, c, pc);
        }
    }
    PopClip();
}

// ---------------------------------------------------------------------------------------------
// [Quads]

Canvas::ClipCase Canvas::Clip(float left, float top, float right, float bottom) const {
    if (!IsClipping()) return ClipCase::kInside;
    const math::RECTF& clip = clipStack_.back();
    if (clip.right < left || clip.left > right || clip.bottom < top || clip.top > bottom)
        return ClipCase::kHidden;
    if (clip.left <= left && clip.right >= right && clip.top <= top && clip.bottom >= bottom)
        return ClipCase::kInside;
    return ClipCase::kCut;
}

void Canvas::AddQuad(float left, float top, float right, float bottom, std::uint32_t color,
                     const PieceCoords& uv) {
    switch (Clip(left, top, right, bottom)) {
        case ClipCase::kInside:
            WriteQuad(left, top, right, bottom, color, uv.u, uv.v);
            break;
        case ClipCase::kCut:
            AddCutQuad(left, top, right, bottom, color, uv, clipStack_.back());
            break;
        case ClipCase::kHidden:
            break;
    }
}

// No texture: nothing to take coordinates from, and nothing to cut in them.
void Canvas::AddPlainQuad(float left, float top, float right, float bottom, std::uint32_t color) {
    static constexpr float kNone[4] = {};
    switch (Clip(left, top, right, bottom)) {
        case ClipCase::kHidden:
            return;
        case ClipCase::kCut: {
            const math::RECTF& clip = clipStack_.back();
            left = std::max(left, clip.left), top = std::max(top, clip.top);
            right = std::min(right, clip.right), bottom = std::min(bottom, clip.bottom);
            if (!(left < right && top < bottom)) return;
            break;
        }
        case ClipCase::kInside:
            break;
    }
    WriteQuad(left, top, right, bottom, color, kNone, kNone);
}

void Canvas::AddCutQuad(float left, float top, float right, float bottom, std::uint32_t color,
                        const PieceCoords& uv, const math::RECTF& clip) {
    const float x0 = std::max(left, clip.left), y0 = std::max(top, clip.top);
    const float x1 = std::min(right, clip.right), y1 = std::min(bottom, clip.bottom);
    if (!(x0 < x1 && y0 < y1)) return;
    float u[4], v[4];
    // u and v are affine in x and y over the quad: evaluate them at the cut corners.
    float fx0 = (x0 - left) / (right - left), fx1 = (x1 - left) / (right - left);
    float fy0 = (y0 - top) / (bottom - top), fy1 = (y1 - top) / (bottom - top);
    auto cut = [&](float(&c)[4], const float(&from)[4]) {
        float base = from[0], alongX = from[1] - base, alongY = from[2] - base;
        c[0] = base + fx0 * alongX + fy0 * alongY;
        c[1] = base + fx1 * alongX + fy0 * alongY;
        c[2] = base + fx0 * alongX + fy1 * alongY;
        c[3] = base + fx1 * alongX + fy1 * alongY;
    };
    cut(u, uv.u);
    cut(v, uv.v);
    WriteQuad(x0, y0, x1, y1, color, u, v);
}

// ---------------------------------------------------------------------------------------------
// [Text]

void Canvas::AddQuads(const Vertex* vertices, std::size_t quads) {
    while (quads > 0) {
        MakeRoom();
        const std::size_t count = std::min<std::size_t>(quads, room_);
        std::copy_n(vertices, 4 * count, vertices_.get() + 4 * std::size_t{quadCount_});
        quadCount_ += static_cast<unsigned>(count);
        room_ -= static_cast<unsigned>(count);
        vertices += 4 * count;
        quads -= count;
    }
}

void Canvas::DrawGlyphs(float x, float y, const std::string& text,
                        const std::vector<res::TextLine>* lines, unsigned begin, unsigned end,
                        float width, float size, unsigned flags) {
    font_->Load();
    Use(TextEffect(), font_->GetTexture());
    const math::VEC2 t = GetTranslation();
    TextRunLook look;
    look.fontVersion = font_->GetMetricsVersion();
    look.x = x + t.x;
    look.y = y + t.y;
    look.size = size;
    look.flags = flags;
    look.color = CurrentColor();
    look.clipped = IsClipping();
    if (look.clipped) look.clip = clipStack_.back();
    // Text the canvas lays out itself is known by its characters and width: the layout, a
    // function of them, the font and the flags, is made only when the run is not kept.
    const res::TextLine unlaid{begin, end, width, TextRunCache::kNotLaidOut};
    TextRunCache::Run* run =
        textRuns_.Find(look, text, lines ? std::span(*lines) : std::span(&unlaid, 1));
    if (run && run->filled) {
        AddQuads(run->vertices.data(), run->vertices.size() / 4);
        return;
    }
    if (!lines) {
        font_->LayOut(text, begin, end, size, flags, width, lines_);
        lines = &lines_;
    }
    // Straight into the batch as it has room, and from there into the run kept, when it is
    // kept: a batch is sent only when a quad needs the room, so text the clip hides whole
    // breaks no batch.
    if (run) run->vertices.clear();
    const std::uint32_t c = look.color;
    Vertex* kept = vertices_.get() + 4 * std::size_t{quadCount_};  // from here not in `run` yet
    auto keep = [&] {
        Vertex* written = vertices_.get() + 4 * std::size_t{quadCount_};
        if (run) run->vertices.insert(run->vertices.end(), kept, written);
        kept = written;
    };
    auto put = [&](const res::GlyphQuad& q) {
        if (room_ == 0) {
            keep();
            NextBatch();
            kept = vertices_.get();
        }
        // Written here rather than through WriteQuad: the glyph's corners are already in
        // registers, and gathering them into arrays first cost new text about a third of its rate.
        Vertex* v = vertices_.get() + 4 * std::size_t{quadCount_};
        v[0] = {q.left, q.top, 1.0f, c, q.uMin, q.vMin};
        v[1] = {q.right, q.top, 1.0f, c, q.uMax, q.vMin};
        v[2] = {q.left, q.bottom, 1.0f, c, q.uMin, q.vMax};
        v[3] = {q.right, q.bottom, 1.0f, c, q.uMax, q.vMax};
        ++quadCount_;
        --room_;
    };
    res::ForEachGlyphQuad(font_->GetMetrics(), look.x, look.y, text, *lines, size, flags,
                          look.clipped ? &look.clip : nullptr, put);
    keep();
    if (run) textRuns_.Filled(*run);
}

namespace {

void PushDrawTextContext(err::Error& e) {
    e.Push(
        "void __thiscall gfx2d::Canvas::DrawText_(float,float,const class "
        "std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> > "
        "&,unsigned int,unsigned int,float,unsigned int,float)",
        ERR_POS);
}

}  // namespace

void Canvas::DrawText_(float x, float y, const std::string& text, unsigned begin, unsigned end,
                       float size, unsigned flags, float width) {
    if (!font_) return;
    try {
        DrawGlyphs(x, y, text, nullptr, begin, end, width, size, flags);
    } catch (err::Error& e) {
        PushDrawTextContext(e);
        throw;
    }
}

void Canvas::DrawTextLines(float x, float y, const std::string& text,
                           const std::vector<res::TextLine>& lines, float size, unsigned flags) {
    if (!font_) return;
    try {
        DrawGlyphs(x, y, text, &lines, 0, 0, 0, size, flags);
    } catch (err::Error& e) {
        PushDrawTextContext(e);
        throw;
    }
}

namespace {
std::unique_ptr<Canvas>& CanvasSlot() {
    static std::unique_ptr<Canvas> canvas;
    return canvas;
}
}  // namespace

Canvas& GetCanvas() {
    auto& slot = CanvasSlot();
    if (!slot) slot = std::make_unique<Canvas>();
    return *slot;
}

void DestroyCanvas() {
    CanvasSlot().reset();
}

void BeginScene2d(gpu::IDevice& device, std::uint32_t background) {
    device.BeginScene();
    device.Clear(gpu::D3DCLEAR_TARGET, background, 1.0f, 0);
    device.SetRenderState(gpu::D3DRS_LIGHTING, 0);
    device.SetRenderState(gpu::D3DRS_ZENABLE, 0);
    device.SetRenderState(gpu::D3DRS_ALPHABLENDENABLE, 1);
    device.SetRenderState(gpu::D3DRS_SRCBLEND, gpu::D3DBLEND_SRCALPHA);
    device.SetRenderState(gpu::D3DRS_DESTBLEND, gpu::D3DBLEND_INVSRCALPHA);
    device.SetSamplerState(0, gpu::D3DSAMP_MINFILTER, gpu::D3DTEXF_LINEAR);
    device.SetSamplerState(0, gpu::D3DSAMP_MAGFILTER, gpu::D3DTEXF_LINEAR);
    device.SetTransform(gpu::D3DTS_PROJECTION, frame::GetProjection());
}

}  // namespace gfx2d
