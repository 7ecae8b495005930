// CPU copies of textures and buffers, their lock rules, and their bookkeeping in the tracker.
#include "platform/gpu/Resources.h"

#include <algorithm>
#include <cstring>

#include "platform/gpu/DeviceBase.h"
#include "platform/gpu/EffectBase.h"
#include "platform/gpu/Rules.h"

namespace platform::gpu {

namespace {

// Keeps the CPU copies behind textures and buffers and keeps the shared ResourceTracker's counts
// in step with them. Constructors add to the default-pool, live-object and texture-byte counts,
// and destructors take the same amounts off before telling the device and effects to drop the
// object. Each texture level or buffer takes one lock at a time. Unlocking a changed texture level
// calls the backend's Upload, rebuilding the smaller levels first when level 0 changed. A buffer's
// Unlock only reports the changed range, and BufferBase uploads it.
constexpr std::uint32_t kNotLocked = 0xFFFFFFFF;

// Tells the device and its effects that `object` is gone, so that nothing keeps using it.
void Forget(ResourceTracker& tracker, const void* object) {
    // The tracker can outlive the device, so device is null when an object is released after it;
    // the effects are still told.
    if (tracker.device) tracker.device->ForgetObject(object);
    for (EffectBase* effect : tracker.effects)
        effect->ForgetTexture(object);
}

// Averages four 0xAARRGGBB pixels channel by channel, rounding to nearest: channel values 1, 2, 2,
// 2 sum to 7 and give (7 + 2) / 4 = 2. The largest sum, 1020 + 2, gives 255, so no channel spills
// into the next.
std::uint32_t Average4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        std::uint32_t sum = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + ((c >> shift) & 0xFF) +
                            ((d >> shift) & 0xFF);
        out |= ((sum + 2) / 4) << shift;
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TextureBase

TextureBase::TextureBase(std::shared_ptr<ResourceTracker> tracker, std::uint32_t width,
                         std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                         std::uint32_t format, std::uint32_t pool)
    : tracker_(std::move(tracker)),
      width_(width),
      height_(height),
      usage_(usage),
      format_(format),
      pool_(pool) {
    std::uint32_t full = FullMipChainLength(width, height);
    // A level count of 0 asks for the full chain, and a larger count is cut to it: 4 x 2 with 0
    // levels gives 4 x 2, 2 x 1 and 1 x 1, which is 11 pixels or 44 bytes.
    std::uint32_t count = levels == 0 ? full : std::min(levels, full);
    levels_.resize(count);
    lockFlags_.assign(count, kNotLocked);
    for (std::uint32_t level = 0; level < count; ++level) {
        levels_[level].assign(std::size_t{LevelWidth(level)} * LevelHeight(level), 0);
        bytes_ += levels_[level].size() * 4;
    }
    tracker_->textureBytes += bytes_;
    if (pool_ == D3DPOOL_DEFAULT) ++tracker_->defaultPoolObjects;
    ++tracker_->liveObjects;
}

TextureBase::~TextureBase() {
    tracker_->textureBytes -= bytes_;
    if (pool_ == D3DPOOL_DEFAULT) --tracker_->defaultPoolObjects;
    --tracker_->liveObjects;
    // Runs after the counts change and while the object still exists, so the device and effects
    // can drop any pointer to it.
    Forget(*tracker_, this);
}

std::uint32_t TextureBase::GetLevelCount() const {
    return static_cast<std::uint32_t>(levels_.size());
}

std::uint32_t TextureBase::LevelWidth(std::uint32_t level) const {
    return std::max(1u, width_ >> level);
}

std::uint32_t TextureBase::LevelHeight(std::uint32_t level) const {
    return std::max(1u, height_ >> level);
}

HRESULT TextureBase::GetLevelDesc(std::uint32_t level, SurfaceDesc& out) const {
    if (level >= levels_.size()) return D3DERR_INVALIDCALL;
    out.format = format_;
    out.width = LevelWidth(level);
    out.height = LevelHeight(level);
    out.pool = pool_;
    out.usage = usage_;
    return D3D_OK;
}

HRESULT TextureBase::LockRect(std::uint32_t level, LockedRect& out, std::uint32_t flags) {
    // A second LockRect on the same level fails until that level is unlocked.
    if (level >= levels_.size() || lockFlags_[level] != kNotLocked) return D3DERR_INVALIDCALL;
    lockFlags_[level] = flags;
    // Rows are packed with no padding, so a 5-pixel-wide level has pitch 20.
    out.pitch = static_cast<std::int32_t>(LevelWidth(level) * 4);
    out.bits = levels_[level].data();
    return D3D_OK;
}

HRESULT TextureBase::UnlockRect(std::uint32_t level) {
    if (level >= levels_.size() || lockFlags_[level] == kNotLocked) return D3DERR_INVALIDCALL;
    bool readOnly = (lockFlags_[level] & D3DLOCK_READONLY) != 0;
    lockFlags_[level] = kNotLocked;
    if (readOnly) return D3D_OK;
    std::uint32_t last = level;
    // Only a level-0 unlock regenerates the smaller levels and uploads the whole chain; unlocking
    // another level uploads just that level and leaves the rest as they were.
    if (level == 0 && levels_.size() > 1) {
        RebuildMipChain();
        last = static_cast<std::uint32_t>(levels_.size() - 1);
    }
    Upload(level, last);
    return D3D_OK;
}

void TextureBase::RebuildMipChain() {
    // Goes from level 1 upward so each level is built from the one just rebuilt above it.
    for (std::uint32_t level = 1; level < levels_.size(); ++level) {
        const std::vector<std::uint32_t>& src = levels_[level - 1];
        std::uint32_t sw = LevelWidth(level - 1), sh = LevelHeight(level - 1);
        std::uint32_t w = LevelWidth(level), h = LevelHeight(level);
        std::vector<std::uint32_t>& dst = levels_[level];
        for (std::uint32_t y = 0; y < h; ++y) {
            // Clamping repeats the last row or column of a source side of odd length: a 3 x 1
            // source gives a 1 x 1 level averaging pixels 0, 1, 0, 1, so source pixel 2 is left
            // out.
            std::uint32_t y0 = std::min(2 * y, sh - 1), y1 = std::min(2 * y + 1, sh - 1);
            for (std::uint32_t x = 0; x < w; ++x) {
                std::uint32_t x0 = std::min(2 * x, sw - 1), x1 = std::min(2 * x + 1, sw - 1);
                dst[std::size_t{y} * w + x] =
                    Average4(src[std::size_t{y0} * sw + x0], src[std::size_t{y0} * sw + x1],
                             src[std::size_t{y1} * sw + x0], src[std::size_t{y1} * sw + x1]);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// BufferStore

BufferStore::BufferStore(std::shared_ptr<ResourceTracker> tracker, std::uint32_t length,
                         std::uint32_t pool)
    : tracker_(std::move(tracker)), pool_(pool), bytes_(length, 0) {
    if (pool_ == D3DPOOL_DEFAULT) ++tracker_->defaultPoolObjects;
    ++tracker_->liveObjects;
}

BufferStore::~BufferStore() {
    if (pool_ == D3DPOOL_DEFAULT) --tracker_->defaultPoolObjects;
    --tracker_->liveObjects;
}

HRESULT BufferStore::Lock(std::uint32_t offset, std::uint32_t size, void** data,
                          std::uint32_t flags) {
    if (data == nullptr || locked_) return D3DERR_INVALIDCALL;
    std::uint32_t length = Length();
    if (offset > length) return D3DERR_INVALIDCALL;
    // Size 0 means up to the end: with length 100 and offset 40, 60 bytes are locked. An offset
    // equal to the length then locks an empty range.
    if (size == 0) size = length - offset;
    // Compares against length - offset, which cannot wrap after the offset check, rather than
    // offset + size, which could.
    if (size > length - offset) return D3DERR_INVALIDCALL;
    locked_ = true;
    lockOffset_ = offset;
    lockSize_ = size;
    lockFlags_ = flags;
    *data = bytes_.data() + offset;
    return D3D_OK;
}

HRESULT BufferStore::Unlock(std::uint32_t& offset, std::uint32_t& size, bool& discard) {
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    bool readOnly = (lockFlags_ & D3DLOCK_READONLY) != 0;
    offset = lockOffset_;
    // A read-only lock reports size 0 and no discard, so BufferBase uploads nothing for it.
    size = readOnly ? 0 : lockSize_;
    discard = !readOnly && (lockFlags_ & D3DLOCK_DISCARD) != 0;
    return D3D_OK;
}

template <class Kind>
BufferBase<Kind>::~BufferBase() {
    // The store member, and with it the count decrements, is destroyed after this body runs, so
    // the device and effects are told first.
    Forget(store_.MutableTracker(), this);
}

template class BufferBase<IVertexBuffer>;
template class BufferBase<IIndexBuffer>;

}  // namespace platform::gpu
