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

constexpr std::uint32_t P = TextureAtlas::kPadding;

std::uint32_t PowerOfTwoAtLeast(std::uint32_t n) {
    std::uint32_t p = TextureAtlas::kSmallestPage;
    while (p < n)
        p *= 2;
    return p;
}

// stb_rect_pack's state points into itself: it stays where it is made.
struct Packer {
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
    std::vector<std::uint32_t> pixels;  // until the texture is made
    std::unique_ptr<gpu::ITexture> texture;
    std::unique_ptr<Packer> packer;
    struct Slot {
        std::uint32_t x, y, w, h;
    };
    std::vector<Slot> free;  // the space of removed pictures
    std::vector<Entry*> entries;
};

// The picture with its border takes the slot's top-left (w + 2P) x (h + 2P) pixels; the slot
// may be larger when it was someone else's.
struct TextureAtlas::Entry {
    Page* page = nullptr;
    std::uint32_t x = 0, y = 0;          // the slot's top-left
    std::uint32_t slotW = 0, slotH = 0;  // the slot's size
    std::uint32_t width = 0, height = 0;
    std::function<void()> moved;
};

TextureAtlas::TextureAtlas() = default;
TextureAtlas::~TextureAtlas() = default;

bool TextureAtlas::Fits(std::uint32_t width, std::uint32_t height) {
    return width > 0 && height > 0 && width <= kPageLimit - 2 * P && height <= kPageLimit - 2 * P;
}

TextureAtlas::Entry& TextureAtlas::Get(Id id) {
    return *entries_.at(id - 1);
}

const TextureAtlas::Entry& TextureAtlas::Get(Id id) const {
    return *entries_.at(id - 1);
}

TextureAtlas::Id TextureAtlas::Add(const std::uint32_t* pixels, std::uint32_t width,
                                   std::uint32_t height, std::function<void()> moved) {
    if (!Fits(width, height)) return 0;
    auto entry = std::make_unique<Entry>();
    entry->width = width;
    entry->height = height;
    entry->moved = std::move(moved);
    bool placed = false;
    for (auto& page : pages_)
        if ((placed = PlaceInPage(*page, *entry, pixels))) break;
    if (!placed) {
        auto page = std::make_unique<Page>();
        page->width = PowerOfTwoAtLeast(width + 2 * P);
        page->height = PowerOfTwoAtLeast(height + 2 * P);
        page->pixels.assign(std::size_t{page->width} * page->height, 0);
        page->packer = std::make_unique<Packer>(page->width, page->height);
        pages_.push_back(std::move(page));
        if (!PlaceInPage(*pages_.back(), *entry, pixels)) {  // cannot happen: it is empty
            pages_.pop_back();
            return 0;
        }
    }
    Id id;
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

bool TextureAtlas::PlaceInPage(Page& page, Entry& entry, const std::uint32_t* pixels) {
    const std::uint32_t w = entry.width + 2 * P, h = entry.height + 2 * P;
    auto slot = std::find_if(page.free.begin(), page.free.end(),
                             [&](const Page::Slot& s) { return s.w >= w && s.h >= h; });
    if (slot != page.free.end()) {
        entry.x = slot->x, entry.y = slot->y, entry.slotW = slot->w, entry.slotH = slot->h;
        page.free.erase(slot);
    } else if (page.packer->Pack(w, h, entry.x, entry.y)) {
        entry.slotW = w, entry.slotH = h;
    } else if (page.texture || !Repack(page, &entry, pixels)) {
        return false;
    } else {
        return true;  // the repacking wrote it
    }
    entry.page = &page;
    page.entries.push_back(&entry);
    Write(page, entry.x, entry.y, pixels, entry.width, entry.height);
    return true;
}

// Packs the page's pictures and `added` again into the smallest larger page that holds them all
// and moves the pixels there.
bool TextureAtlas::Repack(Page& page, Entry* added, const std::uint32_t* addedPixels) {
    std::vector<Entry*> all = page.entries;
    all.push_back(added);
    std::vector<stbrp_rect> rects(all.size());
    std::uint32_t width = page.width, height = page.height;
    std::unique_ptr<Packer> packer;
    for (;;) {
        if (width <= height && width < kPageLimit) {
            width *= 2;
        } else if (height < kPageLimit) {
            height *= 2;
        } else if (width < kPageLimit) {
            width *= 2;
        } else {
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
    std::vector<std::uint32_t> pixels(std::size_t{width} * height, 0);
    for (const stbrp_rect& r : rects) {
        Entry& e = *all[static_cast<std::size_t>(r.id)];
        auto x = static_cast<std::uint32_t>(r.x), y = static_cast<std::uint32_t>(r.y);
        if (&e != added) {
            for (std::uint32_t row = 0; row < e.height + 2 * P; ++row)
                std::memcpy(&pixels[std::size_t{y + row} * width + x],
                            &page.pixels[std::size_t{e.y + row} * page.width + e.x],
                            std::size_t{e.width + 2 * P} * 4);
        }
        e.x = x, e.y = y;
        e.slotW = e.width + 2 * P, e.slotH = e.height + 2 * P;
    }
    page.width = width;
    page.height = height;
    page.pixels = std::move(pixels);
    page.packer = std::move(packer);
    page.free.clear();
    added->page = &page;
    page.entries.push_back(added);
    Write(page, added->x, added->y, addedPixels, added->width, added->height);
    for (Entry* e : all)
        if (e != added && e->moved) e->moved();
    return true;
}

// The picture at (x + P, y + P), its edge rows and columns repeated P times around it.
void TextureAtlas::Write(Page& page, std::uint32_t x, std::uint32_t y, const std::uint32_t* pixels,
                         std::uint32_t width, std::uint32_t height) {
    std::uint8_t* bits;
    std::size_t pitch;
    gpu::LockedRect locked;
    if (page.texture) {
        gpu::HRESULT result = page.texture->LockRect(0, locked, 0);
        if (Failed(result)) RAISE(err::DirectX, result, "Nie można zablokować tekstury atlasu");
        bits = static_cast<std::uint8_t*>(locked.bits);
        pitch = static_cast<std::size_t>(locked.pitch);
    } else {
        bits = reinterpret_cast<std::uint8_t*>(page.pixels.data());
        pitch = std::size_t{page.width} * 4;
    }
    for (std::uint32_t row = 0; row < height + 2 * P; ++row) {
        std::uint32_t from = std::clamp(row, P, height + P - 1) - P;
        const std::uint32_t* source = pixels + std::size_t{from} * width;
        auto* target = reinterpret_cast<std::uint32_t*>(bits + (y + row) * pitch) + x;
        std::fill(target, target + P, source[0]);
        std::memcpy(target + P, source, std::size_t{width} * 4);
        std::fill(target + P + width, target + 2 * P + width, source[width - 1]);
    }
    if (page.texture) {
        gpu::HRESULT result = page.texture->UnlockRect(0);
        if (Failed(result)) RAISE(err::DirectX, result, "Nie można zablokować tekstury atlasu");
    }
}

void TextureAtlas::Rewrite(Id id, const std::uint32_t* pixels) {
    Entry& e = Get(id);
    Write(*e.page, e.x, e.y, pixels, e.width, e.height);
}

void TextureAtlas::Remove(Id id) {
    if (id == 0 || id > entries_.size() || !entries_[id - 1]) return;
    Entry& e = Get(id);
    Page& page = *e.page;
    page.entries.erase(std::find(page.entries.begin(), page.entries.end(), &e));
    if (page.entries.empty()) {
        pages_.erase(std::find_if(pages_.begin(), pages_.end(),
                                  [&](const auto& p) { return p.get() == &page; }));
    } else {
        page.free.push_back({e.x, e.y, e.slotW, e.slotH});
    }
    entries_[id - 1].reset();
    freeIds_.push_back(id);
}

void TextureAtlas::MakeTexture(Page& page) {
    gpu::HRESULT result = gpu::CreateTextureFromPixels(*frame::GetDevice(), page.pixels.data(),
                                                       page.width, page.height, 1, page.texture);
    if (Failed(result)) RAISE(err::DirectX, result, "Nie można utworzyć tekstury atlasu");
    std::vector<std::uint32_t>().swap(page.pixels);
}

gpu::ITexture* TextureAtlas::Texture(Id id) {
    Page& page = *Get(id).page;
    if (!page.texture && frame::GetDevice()) MakeTexture(page);
    return page.texture.get();
}

UvRect TextureAtlas::Uv(Id id) const {
    const Entry& e = Get(id);
    const float w = static_cast<float>(e.page->width), h = static_cast<float>(e.page->height);
    return {static_cast<float>(e.x + P) / w, static_cast<float>(e.y + P) / h,
            static_cast<float>(e.x + P + e.width) / w, static_cast<float>(e.y + P + e.height) / h};
}

void TextureAtlas::Place(Id id, std::uint32_t& x, std::uint32_t& y, std::uint32_t& pageWidth,
                         std::uint32_t& pageHeight) const {
    const Entry& e = Get(id);
    x = e.x + P;
    y = e.y + P;
    pageWidth = e.page->width;
    pageHeight = e.page->height;
}

std::size_t TextureAtlas::PageCount() const {
    return pages_.size();
}

TextureAtlas& GetTextureAtlas() {
    // Never destroyed: resources destroyed at exit still remove their pictures.
    static auto* atlas = new TextureAtlas;
    return *atlas;
}

platform::gpu::HRESULT AtlasPicture::Place(const std::vector<std::uint32_t>& pixels,
                                           std::uint32_t width, std::uint32_t height, bool mipMaps,
                                           std::function<void()> moved) {
    TextureAtlas& atlas = GetTextureAtlas();
    if (atlasId_ && !mipMaps && width == width_ && height == height_) {
        atlas.Rewrite(atlasId_, pixels.data());
        return D3D_OK;
    }
    std::unique_ptr<gpu::ITexture> own;
    TextureAtlas::Id id = mipMaps ? 0 : atlas.Add(pixels.data(), width, height, std::move(moved));
    if (!id) {
        gpu::HRESULT result = gpu::CreateTextureFromPixels(*frame::GetDevice(), pixels.data(),
                                                           width, height, mipMaps ? 0 : 1, own);
        if (Failed(result)) return result;
    }
    Release();
    atlasId_ = id;
    texture_ = std::move(own);
    mipMaps_ = mipMaps;
    width_ = width;
    height_ = height;
    return D3D_OK;
}

void AtlasPicture::Release() {
    if (atlasId_) GetTextureAtlas().Remove(atlasId_);
    atlasId_ = 0;
    texture_.reset();
}

gpu::ITexture* AtlasPicture::GetTexture() const {
    return atlasId_ ? GetTextureAtlas().Texture(atlasId_) : texture_.get();
}

UvRect AtlasPicture::GetUvRect() const {
    if (!atlasId_) return {};
    GetTextureAtlas().Texture(atlasId_);
    return GetTextureAtlas().Uv(atlasId_);
}

UvRect AtlasPicture::CurrentUvRect() const {
    return atlasId_ ? GetTextureAtlas().Uv(atlasId_) : UvRect{};
}

}  // namespace res
