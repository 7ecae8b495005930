// Sprites: named ways of cutting pictures out of one texture (a grid or explicit rectangles)
// and drawing them with one effect, plus nine-piece composite elements that frame a rectangle
// of any size. The repository owns every sprite, read from the sprite document.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace res {
class D3dEffect;
class D3dTexture;
}  // namespace res

namespace gfx2d {

// Element references.
inline constexpr std::uint32_t COMPLEX_BASE = 1000000000;   // + n: composite element n
inline constexpr std::uint32_t ELEMENT_WHOLE = 0xFFFFFFFF;  // the whole texture
inline constexpr std::uint32_t ELEMENT_NONE = 0xFFFFFFFE;   // nothing

// Transform flags of a piece's texture corners.
inline constexpr std::uint32_t TRANSFORM_CW = 0x01;
inline constexpr std::uint32_t TRANSFORM_CCW = 0x02;
inline constexpr std::uint32_t TRANSFORM_UD = 0x04;
inline constexpr std::uint32_t TRANSFORM_V = 0x10;  // mirror left-right
inline constexpr std::uint32_t TRANSFORM_H = 0x20;  // mirror top-bottom

// A nine-piece frame. Sizes >= 0 are virtual screen units; negative ones are fractions of a
// reference length (written "50%" in the document, stored as -0.5). For the left and right
// edges sizeX is the thickness and sizeY the tile length; for top and bottom the other way
// round; for the centre both are tile lengths. Thickness 0 leaves the edge out; tile length 0
// stretches the piece.
struct ComplexElement {
    enum Corner { LeftTop, RightTop, LeftBottom, RightBottom };
    enum Edge { Left, Right, Top, Bottom };

    std::uint32_t center = ELEMENT_NONE;
    std::uint32_t centerFlags = 0;
    float centerSizeX = 0, centerSizeY = 0;
    std::uint32_t corners[4] = {ELEMENT_NONE, ELEMENT_NONE, ELEMENT_NONE, ELEMENT_NONE};
    std::uint32_t cornerFlags[4] = {};
    std::uint32_t edges[4] = {ELEMENT_NONE, ELEMENT_NONE, ELEMENT_NONE, ELEMENT_NONE};
    std::uint32_t edgeFlags[4] = {};
    float edgeSizeX[4] = {};
    float edgeSizeY[4] = {};
};

struct Rect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct TexCoords {
    float uMin = 0, vMin = 0, uMax = 1, vMax = 1;
};

// Texture coordinates of a piece's corners after its transform.
struct PieceCoords {
    float u[4], v[4];  // left-top, right-top, left-bottom, right-bottom
};

// A composite element's pieces with their texture coordinates worked out, transforms applied.
struct ComplexPieces {
    struct Piece {
        bool present = false;  // false: no element, or one the sprite lacks
        PieceCoords uv{};
    };
    Piece center;
    Piece corners[4];  // by ComplexElement::Corner
    Piece edges[4];    // by ComplexElement::Edge
};

class Sprite {
public:
    // Looks both resources up by name (exact kinds); fails when either is missing or of
    // another kind.
    Sprite(const std::string& textureName, const std::string& effectName);

    res::D3dEffect* GetEffect() const { return effect_; }
    res::D3dTexture* GetTexture() const { return texture_; }

    // Texture coordinates of a plain element or of ELEMENT_WHOLE. Loads the texture when it is
    // not loaded. False for an element the sprite does not have (beyond its rectangles, or any
    // plain element of a sprite without grid and rectangles).
    bool GetElementCoords(std::uint32_t element, TexCoords& out) const;
    // The composite element n, or null when the sprite has none at n.
    const ComplexElement* GetComplexElement(std::uint32_t n) const;
    // The pieces of composite element n, or null when the sprite has none at n.
    const ComplexPieces* GetComplexPieces(std::uint32_t n) const;
    static PieceCoords ApplyTransform(const TexCoords& coords, std::uint32_t flags);

    // Layout, as the document sets it.
    bool isMatrix = true;
    std::uint32_t columns = 0, elementWidth = 0, elementHeight = 0;
    std::uint32_t startX = 0, startY = 0, spacingX = 0, spacingY = 0;
    std::vector<Rect> rects;
    std::vector<ComplexElement> complexElements;

private:
    // GetElementCoords without the cache.
    bool WorkOutElementCoords(std::uint32_t element, TexCoords& out) const;
    // The cache emptied when the pictures may have moved.
    void CheckCache() const;

    res::D3dEffect* effect_ = nullptr;
    res::D3dTexture* texture_ = nullptr;
    // The coordinates of the elements asked for so far, while the pictures stay where they are
    // (res::GetPlacementVersion). A sprite given a new definition gets a new, empty cache.
    struct CoordsCache {
        enum State : std::uint8_t { Unknown, Known, Lacking };
        std::uint64_t version = 0;
        std::vector<TexCoords> coords;
        std::vector<State> states;
        TexCoords whole;
        bool wholeKnown = false;
        std::vector<ComplexPieces> pieces;  // by composite element
        std::vector<bool> piecesKnown;
    };
    static constexpr std::uint32_t kCachedElements = 4096;
    mutable CoordsCache cache_;
};

class SpriteRepository {
public:
    // Reads a sprite document; sprites defined before an error stay.
    void LoadFromFile(const std::string& fileName);
    void LoadFromString(const std::string& document);
    // Takes ownership; a taken name fails and the sprite is destroyed.
    void AddSprite(Sprite* sprite, const std::string& name);
    Sprite* MustGetSprite(const std::string& name) const;
    // Reads a changed sprite document whole, and only when it has no error changes the sprites
    // in place: every Sprite* handed out stays valid and draws with the new definition. New
    // names are added; sprites the document no longer defines are kept as they were. On an
    // error (raised as LoadFromFile raises it) nothing changes.
    void ReloadFromFile(const std::string& fileName);

private:
    std::map<std::string, boost::shared_ptr<Sprite>> sprites_;
};

// The process's repository, made at first use and destroyed at exit.
SpriteRepository& GetSpriteRepository();
// Drops the repository and its sprites now (tests; before the resources go).
void DestroySpriteRepository();

}  // namespace gfx2d
