// Shared texture pages for 2D pictures: the pictures the resources load are packed side by side
// into a few large textures, so that sprites, font pages and small pictures drawn one after
// another use one texture and batch together.
//
// A picture sits in its page with a border of kPadding pixels that repeat its edge pixels, so
// linear filtering at its edges (and a glyph's half-texel margin) reads its own colours, as it
// would in a texture of its own.
//
// Until a page's texture is first asked for, the pictures wait in memory and the page grows
// (power-of-two sizes up to kPageLimit), packing them again as they come; the pictures' owners
// are told through their `moved` callback. The texture is then made and written once. From the
// first request on the page keeps its size: coordinates handed out stay right, and a picture that
// no longer fits goes to another page. The space of a removed picture is reused by a later one that
// fits in it (a texture unloaded and loaded again gets its place back).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Gpu.h"

namespace res {

// A picture's rectangle in its texture, in normalised coordinates.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class TextureAtlas {
public:
    static constexpr std::uint32_t kPageLimit = 2048;
    static constexpr std::uint32_t kPadding = 2;
    static constexpr std::uint32_t kSmallestPage = 64;
    // The least size of a page started once another page's texture exists.
    static constexpr std::uint32_t kLaterPage = 512;

    using Id = std::uint32_t;  // 0: no picture

    TextureAtlas();
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Whether a picture of this size goes into a page at all.
    static bool Fits(std::uint32_t width, std::uint32_t height);
    // Places a picture of 0xAARRGGBB pixels (top row first) and returns its id; 0 when it is too
    // large for a page. Raises err::DirectX when a page texture cannot be written.
    Id Add(std::vector<std::uint32_t> pixels, std::uint32_t width, std::uint32_t height,
           std::function<void()> moved = {});
    // New pixels for a picture of the same size, in the same place.
    void Rewrite(Id id, std::vector<std::uint32_t> pixels);
    void Remove(Id id);

    // The texture of the picture's page, made now when it does not exist yet (null without a
    // device). Raises err::DirectX when it cannot be made.
    platform::gpu::ITexture* Texture(Id id);
    // Where the picture is in its page now (valid for good once the page's texture exists).
    UvRect Uv(Id id) const;
    std::size_t PageCount() const;

private:
    struct Page;
    struct Entry;
    Entry& Get(Id id);
    const Entry& Get(Id id) const;
    bool PlaceInPage(Page& page, Entry& entry);
    bool Repack(Page& page, Entry& added);
    void Write(Page& page, Entry& entry);
    void MakeTexture(Page& page);

    std::vector<std::unique_ptr<Page>> pages_;
    std::vector<std::unique_ptr<Entry>> entries_;  // by id - 1; null once removed
    std::vector<Id> freeIds_;
};

// The atlas of the device resources.
TextureAtlas& GetTextureAtlas();

// Changes whenever a picture may have got another texture, size or place in its texture: what
// was worked out from pictures' coordinates stays right while it stays the same.
std::uint64_t GetPlacementVersion();

// A picture file decoded ahead of its use, on any thread (see D3dResource::PrepareCreation).
struct DecodedPicture {
    bool ready = false;  // false: nothing decoded ahead (or that failed for want of memory)
    platform::gpu::HRESULT result = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t width = 0, height = 0;

    // platform::gpu::DecodeImageFile into this.
    void Decode(const std::string& file, std::uint32_t colorKey) noexcept;
    // The decoder's result; E_OUTOFMEMORY when it could not run.
    platform::gpu::HRESULT Result() const { return ready ? result : E_OUTOFMEMORY; }
};

// A picture a resource draws: in the atlas when it fits and needs no mip chain, otherwise in a
// texture of its own.
class AtlasPicture {
public:
    AtlasPicture() = default;
    ~AtlasPicture() { Release(); }
    AtlasPicture(const AtlasPicture&) = delete;
    AtlasPicture& operator=(const AtlasPicture&) = delete;

    // Puts the pixels where they are drawn from: the same place for a picture of the same size
    // in the atlas, otherwise a new place or a texture of its own; the old one goes only when
    // that worked. `moved` is called when the atlas moves the picture (see TextureAtlas).
    // Returns the device's code when a texture of its own cannot be made.
    platform::gpu::HRESULT Place(std::vector<std::uint32_t> pixels, std::uint32_t width,
                                 std::uint32_t height, bool mipMaps,
                                 std::function<void()> moved = {});
    void Release();

    // Null when nothing is placed. For a picture in the atlas, its page.
    platform::gpu::ITexture* GetTexture() const;
    // The picture's rectangle in GetTexture(); the page keeps its size from now on.
    UvRect GetUvRect() const;
    // The same without fixing the page's size (for coordinates kept up to date by `moved`).
    UvRect CurrentUvRect() const;
    bool IsInAtlas() const { return atlasId_ != 0; }
    std::uint32_t GetWidth() const { return width_; }
    std::uint32_t GetHeight() const { return height_; }

private:
    std::unique_ptr<platform::gpu::ITexture> texture_;
    TextureAtlas::Id atlasId_ = 0;
    bool mipMaps_ = false;
    std::uint32_t width_ = 0, height_ = 0;
};

}  // namespace res
