// Texture pages packed with stb_rect_pack.
#include "client/Res_d3d/TextureAtlas.h"

#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cstring>

#include "Common/Error.h"
#include "client/Framework/Framework.h"

namespace res {

namespace gpu = platform::gpu;

namespace {

// Each picture occupies (w + 2P) x (h + 2P) pixels of its page.
constexpr std::uint32_t P = TextureAtlas::kPadding;

// The counter only ever grows, so a reader compares it with a value it saved earlier.
std::uint64_t placementVersion = 1;

void PlacementChanged() {
    ++placementVersion;
}

// Doubles from kSmallestPage until n is reached: n 100 gives 64, then 128; any n up to 64 gives
// 64.
std::uint32_t PowerOfTwoAtLeast(std::uint32_t n) {
    std::uint32_t p = TextureAtlas::kSmallestPage;
    while (p < n)
        p *= 2;
    return p;
}

// stb_rect_pack's state points into itself: it stays where it is made.
struct Packer {
    // One stb node per pixel column of the target width.
    Packer(std::uint32_t width, std::uint32_t height) : nodes(width) {
        stbrp_init_target(&context, static_cast<int>(width), static_cast<int>(height), nodes.data(),
                          static_cast<int>(nodes.size()));
    }
    Packer(const Packer&) = delete;
    Packer& operator=(const Packer&) = delete;
    // Places one w x h rectangle; false when there is no room left.
    bool Pack(std::uint32_t w, std::uint32_t h, std::uint32_t& x, std::uint32_t& y) {
        stbrp_rect rect{};
        rect.w = static_cast<int>(w);
        rect.h = static_cast<int>(h);
        // Packs a single rectangle into the space left in the skyline; the call returns zero when
        // it did not fit.
        if (!stbrp_pack_rects(&context, &rect, 1)) return false;
        x = static_cast<std::uint32_t>(rect.x);
        y = static_cast<std::uint32_t>(rect.y);
        return true;
    }
    stbrp_context context{};
    std::vector<stbrp_node> nodes;
};

}  // namespace

struct TextureAtlas::Page {
    std::uint32_t width = 0, height = 0;
    std::unique_ptr<gpu::ITexture> texture;
    std::unique_ptr<Packer> packer;
    struct Slot {
        std::uint32_t x, y, w, h;
    };
    // Reused first-fit, and only by a picture that fits within the slot.
    std::vector<Slot> free;  // the space of removed pictures
    // These pointers refer to entries owned by entries_ and are removed from here in Remove.
    std::vector<Entry*> entries;
};

// The picture with its border takes the slot's top-left (w + 2P) x (h + 2P) pixels; the slot
// may be larger when it was someone else's.
struct TextureAtlas::Entry {
    Page* page = nullptr;
    std::uint32_t x = 0, y = 0;          // the slot's top-left
    std::uint32_t slotW = 0, slotH = 0;  // the slot's size
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // kept until the page's texture is made
    std::function<void()> moved;
};

namespace {

// The picture at (x + P, y + P) of a surface, its edge rows and columns repeated P times
// around it.
void WriteBordered(std::uint8_t* bits, std::size_t pitch, std::uint32_t x, std::uint32_t y,
                   const std::uint32_t* pixels, std::uint32_t width, std::uint32_t height) {
    // The row is clamped into [P, height + P - 1] and then offset by P. With P 2 and height 3,
    // rows 0 to 6 read source rows 0,0,0,1,2,2,2.
    for (std::uint32_t row = 0; row < height + 2 * P; ++row) {
        std::uint32_t from = std::clamp(row, P, height + P - 1) - P;
        const std::uint32_t* source = pixels + std::size_t{from} * width;
        // The pitch is in bytes, so the row offset is applied to the byte pointer before the cast.
        auto* target = reinterpret_cast<std::uint32_t*>(bits + (y + row) * pitch) + x;
        std::fill(target, target + P, source[0]);
        std::memcpy(target + P, source, std::size_t{width} * 4);
        std::fill(target + P + width, target + 2 * P + width, source[width - 1]);
    }
}

}  // namespace

TextureAtlas::TextureAtlas() = default;
TextureAtlas::~TextureAtlas() = default;

// The border needs room on both sides, so each side can be at most 2048 - 4 = 2044 pixels; zero
// sizes are refused.
bool TextureAtlas::Fits(std::uint32_t width, std::uint32_t height) {
    return width > 0 && height > 0 && width <= kPageLimit - 2 * P && height <= kPageLimit - 2 * P;
}

// Ids are 1-based so that 0 can mean no picture; at() throws for an id past the table.
TextureAtlas::Entry& TextureAtlas::Get(Id id) {
    return *entries_.at(id - 1);
}

const TextureAtlas::Entry& TextureAtlas::Get(Id id) const {
    return *entries_.at(id - 1);
}

TextureAtlas::Id TextureAtlas::Add(std::vector<std::uint32_t> pixels, std::uint32_t width,
                                   std::uint32_t height, std::function<void()> moved) {
    if (!Fits(width, height) || pixels.size() != std::size_t{width} * height) return 0;
    auto entry = std::make_unique<Entry>();
    entry->width = width;
    entry->height = height;
    entry->pixels = std::move(pixels);
    entry->moved = std::move(moved);
    bool placed = false;
    // The picture goes into the first existing page, in creation order, that takes it.
    for (auto& page : pages_)
        if ((placed = PlaceInPage(*page, *entry))) break;
    if (!placed) {
        // Pictures that come after a page has its texture mostly come one at a time, each drawn
        // at once: a page started then has room for the ones that follow.
        const bool later = std::any_of(pages_.begin(), pages_.end(),
                                       [](const auto& p) { return p->texture != nullptr; });
        const std::uint32_t least = later ? kLaterPage : kSmallestPage;
        auto page = std::make_unique<Page>();
        // For example, a 300x40 picture before any texture exists: 304 rounds to 512 and 44 to 64,
        // giving a 512x64 page; once a texture exists, the page is 512x512.
        page->width = std::max(least, PowerOfTwoAtLeast(width + 2 * P));
        page->height = std::max(least, PowerOfTwoAtLeast(height + 2 * P));
        page->packer = std::make_unique<Packer>(page->width, page->height);
        pages_.push_back(std::move(page));
        PlaceInPage(*pages_.back(), *entry);  // an empty page of its size holds it
    }
    Id id;
    // A freed id is reused before the table grows.
    if (!freeIds_.empty()) {
        id = freeIds_.back();
        freeIds_.pop_back();
        entries_[id - 1] = std::move(entry);
    } else {
        entries_.push_back(std::move(entry));
        id = static_cast<Id>(entries_.size());
    }
    return id;
}

// Tries a free slot left by a removed picture first, then the packer's remaining space, and only
// while the page has no texture, growing the page and repacking it.
bool TextureAtlas::PlaceInPage(Page& page, Entry& entry) {
    const std::uint32_t w = entry.width + 2 * P, h = entry.height + 2 * P;
    auto slot = std::find_if(page.free.begin(), page.free.end(),
                             [&](const Page::Slot& s) { return s.w >= w && s.h >= h; });
    if (slot != page.free.end()) {
        // The entry keeps the whole slot's size, so removing it later returns the full slot.
        entry.x = slot->x, entry.y = slot->y, entry.slotW = slot->w, entry.slotH = slot->h;
        page.free.erase(slot);
    } else if (page.packer->Pack(w, h, entry.x, entry.y)) {
        entry.slotW = w, entry.slotH = h;
    } else if (page.texture || !Repack(page, entry)) {
        return false;
    }
    entry.page = &page;
    page.entries.push_back(&entry);
    // A page with a texture gets the pixels now; otherwise they wait in entry.pixels until
    // MakeTexture.
    if (page.texture) Write(page, entry);
    return true;
}

// Before the page's texture exists: packs the page's pictures and `added` again into the
// smallest larger page that holds them all.
bool TextureAtlas::Repack(Page& page, Entry& added) {
    // `added` comes last, and each rect's id indexes this list so positions map back to their
    // entries.
    std::vector<Entry*> all = page.entries;
    all.push_back(&added);
    std::vector<stbrp_rect> rects(all.size());
    std::uint32_t width = page.width, height = page.height;
    std::unique_ptr<Packer> packer;
    // Doubles the smaller side (width on a tie) up to kPageLimit, then the other side; each size
    // is tried with a fresh packer holding every rect: 64x64, then 128x64, then 128x128.
    for (;;) {
        if (width <= height && width < kPageLimit) {
            width *= 2;
        } else if (height < kPageLimit) {
            height *= 2;
        } else if (width < kPageLimit) {
            width *= 2;
        } else {
            // Both sides are at the limit; nothing has been changed yet, so the page stays as it
            // was.
            return false;
        }
        for (std::size_t i = 0; i < all.size(); ++i) {
            rects[i] = {};
            rects[i].id = static_cast<int>(i);
            rects[i].w = static_cast<int>(all[i]->width + 2 * P);
            rects[i].h = static_cast<int>(all[i]->height + 2 * P);
        }
        packer = std::make_unique<Packer>(width, height);
        if (stbrp_pack_rects(&packer->context, rects.data(), static_cast<int>(rects.size()))) break;
    }
    for (const stbrp_rect& r : rects) {
        Entry& e = *all[static_cast<std::size_t>(r.id)];
        e.x = static_cast<std::uint32_t>(r.x), e.y = static_cast<std::uint32_t>(r.y);
        // Slots shrink to their exact size, and the old free slots are cleared because that layout
        // is gone.
        e.slotW = e.width + 2 * P, e.slotH = e.height + 2 * P;
    }
    page.width = width;
    page.height = height;
    page.packer = std::move(packer);
    page.free.clear();
    PlacementChanged();
    // `added` is not yet in page.entries (PlaceInPage pushes it afterwards), so only pictures
    // already on the page are notified.
    for (Entry* e : page.entries)
        if (e->moved) e->moved();
    return true;
}

// Into the page's texture, or kept for it until it is made.
void TextureAtlas::Write(Page& page, Entry& entry) {
    if (!page.texture) return;
    gpu::LockedRect locked;
    gpu::HRESULT result = page.texture->LockRect(0, locked, 0);
    if (Failed(result)) RAISE(err::DirectX, result, "Nie można zablokować tekstury atlasu");
    WriteBordered(static_cast<std::uint8_t*>(locked.bits), static_cast<std::size_t>(locked.pitch),
                  entry.x, entry.y, entry.pixels.data(), entry.width, entry.height);
    // Swapping with an empty vector releases the pixel memory, which clear() would keep as
    // capacity.
    std::vector<std::uint32_t>().swap(entry.pixels);
    result = page.texture->UnlockRect(0);
    if (Failed(result)) RAISE(err::DirectX, result, "Nie można zablokować tekstury atlasu");
}

void TextureAtlas::Rewrite(Id id, std::vector<std::uint32_t> pixels) {
    Entry& e = Get(id);
    // A picture of a different size is left unchanged.
    if (pixels.size() != std::size_t{e.width} * e.height) return;
    e.pixels = std::move(pixels);
    Write(*e.page, e);
}

void TextureAtlas::Remove(Id id) {
    // Id 0, out-of-range ids and ids already removed are ignored, so a second Remove does nothing.
    if (id == 0 || id > entries_.size() || !entries_[id - 1]) return;
    Entry& e = Get(id);
    Page& page = *e.page;
    page.entries.erase(std::find(page.entries.begin(), page.entries.end(), &e));
    // When its last picture goes, the page and its texture are dropped; otherwise the slot is kept
    // for reuse.
    if (page.entries.empty()) {
        pages_.erase(std::find_if(pages_.begin(), pages_.end(),
                                  [&](const auto& p) { return p.get() == &page; }));
    } else {
        page.free.push_back({e.x, e.y, e.slotW, e.slotH});
    }
    entries_[id - 1].reset();
    freeIds_.push_back(id);
}

// One texture of the page's size with every picture written in at once.
void TextureAtlas::MakeTexture(Page& page) {
    std::unique_ptr<gpu::ITexture> texture;
    gpu::HRESULT result = frame::GetDevice()->CreateTexture(
        page.width, page.height, 1, 0, gpu::D3DFMT_A8R8G8B8, gpu::D3DPOOL_MANAGED, texture);
    gpu::LockedRect locked;
    if (!Failed(result)) result = texture->LockRect(0, locked, 0);
    if (Failed(result)) RAISE(err::DirectX, result, "Nie można utworzyć tekstury atlasu");
    for (Entry* e : page.entries)
        WriteBordered(static_cast<std::uint8_t*>(locked.bits),
                      static_cast<std::size_t>(locked.pitch), e->x, e->y, e->pixels.data(),
                      e->width, e->height);
    result = texture->UnlockRect(0);
    if (Failed(result)) RAISE(err::DirectX, result, "Nie można utworzyć tekstury atlasu");
    // Pixels are freed only after the unlock succeeded.
    for (Entry* e : page.entries)
        std::vector<std::uint32_t>().swap(e->pixels);
    page.texture = std::move(texture);
}

gpu::ITexture* TextureAtlas::Texture(Id id) {
    Page& page = *Get(id).page;
    // Without a device this returns null and the pixels stay in memory.
    if (!page.texture && frame::GetDevice()) MakeTexture(page);
    return page.texture.get();
}

UvRect TextureAtlas::Uv(Id id) const {
    const Entry& e = Get(id);
    const float w = static_cast<float>(e.page->width), h = static_cast<float>(e.page->height);
    // The coordinates skip the border and point at the picture itself: x 0, P 2, width 60, page 64
    // gives u0 2/64 and u1 62/64.
    return {static_cast<float>(e.x + P) / w, static_cast<float>(e.y + P) / h,
            static_cast<float>(e.x + P + e.width) / w, static_cast<float>(e.y + P + e.height) / h};
}

std::size_t TextureAtlas::PageCount() const {
    return pages_.size();
}

std::uint64_t GetPlacementVersion() {
    return placementVersion;
}

TextureAtlas& GetTextureAtlas() {
    // Never destroyed: resources destroyed at exit still remove their pictures.
    static auto* atlas = new TextureAtlas;
    return *atlas;
}

void DecodedPicture::Decode(const std::string& file, std::uint32_t colorKey) noexcept {
    try {
        // Any exception resets the whole struct, so ready is false and Result() reports
        // E_OUTOFMEMORY.
        result = gpu::DecodeImageFile(file, colorKey, pixels, width, height);
        ready = true;
    } catch (...) {
        *this = {};
    }
}

platform::gpu::HRESULT AtlasPicture::Place(std::vector<std::uint32_t> pixels, std::uint32_t width,
                                           std::uint32_t height, bool mipMaps,
                                           std::function<void()> moved) {
    TextureAtlas& atlas = GetTextureAtlas();
    // A same-size picture already in the atlas is overwritten in place, and the earlier `moved`
    // callback stays.
    if (atlasId_ && !mipMaps && width == width_ && height == height_) {
        atlas.Rewrite(atlasId_, std::move(pixels));
        return D3D_OK;
    }
    std::unique_ptr<gpu::ITexture> own;
    TextureAtlas::Id id = 0;
    // A picture with mip maps, or one too large for a page, gets a texture of its own.
    if (!mipMaps && TextureAtlas::Fits(width, height)) {
        id = atlas.Add(std::move(pixels), width, height, std::move(moved));
    } else {
        gpu::HRESULT result = gpu::CreateTextureFromPixels(*frame::GetDevice(), pixels.data(),
                                                           width, height, mipMaps ? 0 : 1, own);
        if (Failed(result)) return result;
    }
    // Only now is the old placement released, so it survives a failed creation.
    Release();
    atlasId_ = id;
    texture_ = std::move(own);
    mipMaps_ = mipMaps;
    width_ = width;
    height_ = height;
    PlacementChanged();
    return D3D_OK;
}

void AtlasPicture::Release() {
    if (atlasId_) GetTextureAtlas().Remove(atlasId_);
    atlasId_ = 0;
    texture_.reset();
    PlacementChanged();
}

gpu::ITexture* AtlasPicture::GetTexture() const {
    return atlasId_ ? GetTextureAtlas().Texture(atlasId_) : texture_.get();
}

UvRect AtlasPicture::GetUvRect() const {
    if (!atlasId_) return {};
    // Called for its side effect: making the page's texture fixes the page's size, so the
    // coordinates returned stay valid.
    GetTextureAtlas().Texture(atlasId_);
    return GetTextureAtlas().Uv(atlasId_);
}

UvRect AtlasPicture::CurrentUvRect() const {
    return atlasId_ ? GetTextureAtlas().Uv(atlasId_) : UvRect{};
}

}  // namespace res
