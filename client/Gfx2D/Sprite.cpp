// Sprites: element coordinates and piece transforms.
#include "client/Gfx2D/Sprite.h"

#include <utility>

#include "Common/Error.h"
#include "client/Res_d3d/D3dEffect.h"
#include "client/Res_d3d/D3dTexture.h"
#include "client/Res_d3d/TextureAtlas.h"

namespace gfx2d {

// Looks up the texture first, then the effect; any err::Error from either lookup gets this
// constructor's signature and position pushed onto it and is rethrown, so the caller sees which
// sprite failed. A sprite that fails here is never made.
Sprite::Sprite(const std::string& textureName, const std::string& effectName) {
    try {
        res::Manager& manager = res::GetManager();
        texture_ = manager.MustGetResourceEx<res::D3dTexture>(textureName);
        effect_ = manager.MustGetResourceEx<res::D3dEffect>(effectName);
    } catch (err::Error& e) {
        e.Push(
            "__thiscall gfx2d::Sprite::Sprite(const class std::basic_string<char,struct "
            "std::char_traits<char>,class std::allocator<char> > &,const class "
            "std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> > &)",
            ERR_POS);
        throw;
    }
}

// Every cached lookup runs this first. It loads an unloaded texture, then compares the stored
// version with res::GetPlacementVersion. On a mismatch it empties every table, so each element is
// worked out again against where the pictures now are.
void Sprite::CheckCache() const {
    if (texture_->GetState() == res::IResource::Unloaded) texture_->Load();
    const std::uint64_t version = res::GetPlacementVersion();
    CoordsCache& c = cache_;
    if (c.version != version) {
        c.version = version;
        c.coords.clear();
        c.states.clear();
        c.wholeKnown = false;
        c.pieces.clear();
        c.piecesKnown.clear();
    }
}

// ELEMENT_WHOLE has its own slot. Elements at or beyond kCachedElements are worked out on every
// call, so a large index never grows the tables. Below that, the tables grow to element + 1 with
// Unknown entries. The state records both outcomes, so an element the sprite lacks is not worked
// out again. Example: element 10 on an empty cache resizes both tables to 11, then stores Known or
// Lacking.
bool Sprite::GetElementCoords(std::uint32_t element, TexCoords& out) const {
    CheckCache();
    CoordsCache& c = cache_;
    if (element == ELEMENT_WHOLE) {
        if (!c.wholeKnown) {
            // Working out ELEMENT_WHOLE always succeeds, so the result is not checked.
            WorkOutElementCoords(element, c.whole);
            c.wholeKnown = true;
        }
        out = c.whole;
        return true;
    }
    if (element >= kCachedElements) return WorkOutElementCoords(element, out);
    if (element >= c.states.size()) {
        c.states.resize(element + 1, CoordsCache::Unknown);
        c.coords.resize(element + 1);
    }
    if (c.states[element] == CoordsCache::Unknown)
        c.states[element] = WorkOutElementCoords(element, c.coords[element]) ? CoordsCache::Known
                                                                             : CoordsCache::Lacking;
    // For a Lacking element, out gets the slot's default-constructed coordinates (0, 0, 1, 1),
    // because WorkOutElementCoords writes nothing when it fails.
    out = c.coords[element];
    return c.states[element] == CoordsCache::Known;
}

bool Sprite::WorkOutElementCoords(std::uint32_t element, TexCoords& out) const {
    if (element == ELEMENT_WHOLE) {
        const res::UvRect r = texture_->GetUvRect();
        out = {r.u0, r.v0, r.u1, r.v1};
        return true;
    }
    // Exact for every grid a texture can have, and no overflow for the grids it cannot.
    double left, top, right, bottom;
    // Grid element n sits at column n % columns and row n / columns. Example: 4 columns, 32x16
    // elements, spacing 2 and 2, start 0 and 0. Element 5 is column 1, row 1, so it spans left 34,
    // top 18, right 66, bottom 34.
    if (isMatrix) {
        if (columns == 0) return false;
        double column = element % columns, row = element / columns;
        left = startX + column * (static_cast<double>(elementWidth) + spacingX);
        top = startY + row * (static_cast<double>(elementHeight) + spacingY);
        right = left + elementWidth;
        bottom = top + elementHeight;
    } else {
        if (element >= rects.size()) return false;
        const Rect& r = rects[element];
        left = r.left, top = r.top, right = r.right, bottom = r.bottom;
    }
    float w = static_cast<float>(texture_->GetWidth());
    float h = static_cast<float>(texture_->GetHeight());
    if (w <= 0 || h <= 0) return false;  // the texture could not be made
    // From the picture's pixels to where the picture is in the texture drawn from.
    const res::UvRect r = texture_->GetUvRect();
    // Pixel positions are scaled into the texture's UV rectangle. Example: u0 0.5, u1 0.75 and
    // width 256 give du = 0.25 / 256, so left 34 becomes about 0.5332.
    const double du = (r.u1 - r.u0) / w, dv = (r.v1 - r.v0) / h;
    out = {static_cast<float>(r.u0 + left * du), static_cast<float>(r.v0 + top * dv),
           static_cast<float>(r.u0 + right * du), static_cast<float>(r.v0 + bottom * dv)};
    return true;
}

const ComplexElement* Sprite::GetComplexElement(std::uint32_t n) const {
    return n < complexElements.size() ? &complexElements[n] : nullptr;
}

// Each piece is present only when it names an element and GetElementCoords finds it. Its flags are
// then applied through ApplyTransform. The pointer returned points into the cache's vector, so it
// is invalidated when the cache is emptied or reassigned.
const ComplexPieces* Sprite::GetComplexPieces(std::uint32_t n) const {
    if (n >= complexElements.size()) return nullptr;
    CheckCache();
    CoordsCache& c = cache_;
    if (n < c.piecesKnown.size() && c.piecesKnown[n]) return &c.pieces[n];
    const ComplexElement& e = complexElements[n];
    ComplexPieces worked;
    auto workOut = [&](ComplexPieces::Piece& piece, std::uint32_t element, std::uint32_t flags) {
        TexCoords tc;
        piece.present = element != ELEMENT_NONE && GetElementCoords(element, tc);
        if (piece.present) piece.uv = ApplyTransform(tc, flags);
    };
    workOut(worked.center, e.center, e.centerFlags);
    for (int i = 0; i < 4; ++i) {
        workOut(worked.corners[i], e.corners[i], e.cornerFlags[i]);
        workOut(worked.edges[i], e.edges[i], e.edgeFlags[i]);
    }
    // Kept only now: working the pieces out may have emptied the cache.
    if (c.pieces.size() != complexElements.size()) {
        c.pieces.assign(complexElements.size(), ComplexPieces{});
        c.piecesKnown.assign(complexElements.size(), false);
    }
    c.pieces[n] = worked;
    c.piecesKnown[n] = true;
    return &c.pieces[n];
}

// Starts with the corners of the unrotated rectangle. V swaps left and right corners, and H swaps
// only the v of the top and bottom corners. After that, at most one turn is applied: CW wins over
// CCW, and CCW wins over UD. With CW, the left-top corner shows what was at the left-bottom, which
// is a quarter turn clockwise. UD swaps the diagonals, which is a half turn.
PieceCoords Sprite::ApplyTransform(const TexCoords& c, std::uint32_t flags) {
    enum { LT, RT, LB, RB };
    PieceCoords p{{c.uMin, c.uMax, c.uMin, c.uMax}, {c.vMin, c.vMin, c.vMax, c.vMax}};
    auto swapCorners = [&p](int a, int b) {
        std::swap(p.u[a], p.u[b]);
        std::swap(p.v[a], p.v[b]);
    };
    if (flags & TRANSFORM_V) {
        swapCorners(LT, RT);
        swapCorners(LB, RB);
    }
    if (flags & TRANSFORM_H) {
        std::swap(p.v[LT], p.v[LB]);
        std::swap(p.v[RT], p.v[RB]);
    }
    // The turns read from this snapshot, because each take overwrites a corner that a later take
    // still needs.
    PieceCoords before = p;
    auto take = [&](int to, int from) {
        p.u[to] = before.u[from];
        p.v[to] = before.v[from];
    };
    if (flags & TRANSFORM_CW) {
        take(LT, LB);
        take(RT, LT);
        take(RB, RT);
        take(LB, RB);
    } else if (flags & TRANSFORM_CCW) {
        take(LT, RT);
        take(RT, RB);
        take(RB, LB);
        take(LB, LT);
    } else if (flags & TRANSFORM_UD) {
        swapCorners(LT, RB);
        swapCorners(RT, LB);
    }
    return p;
}

}  // namespace gfx2d
