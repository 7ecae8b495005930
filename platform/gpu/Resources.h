// The resource side shared by the GPU backends: what a device knows of the objects it made
// (default-pool objects alive, texture bytes, live effects) and the CPU copies behind textures
// and buffers, with the lock rules both backends follow. A backend derives and uploads.
//
// [ResourceTracker] [TextureBase] [BufferBase]
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Gpu.h"

namespace platform::gpu {

class DeviceBase;
class EffectBase;

// ---------------------------------------------------------------------------------------------
// [ResourceTracker] Shared by a device and its objects; outlives the device when an object is
// (wrongly) released after it, so that the object can tell that the device is gone.
struct ResourceTracker {
    DeviceBase* device = nullptr;  // null once the device is destroyed
    int defaultPoolObjects = 0;    // a Reset fails while this is above 0
    int liveObjects = 0;           // textures, buffers and effects not yet released
    std::uint64_t textureBytes = 0;
    std::uint64_t uploadedBytes = 0;  // vertex and index bytes handed over (DeviceCounters)
    std::vector<EffectBase*> effects;
};

// ---------------------------------------------------------------------------------------------
// [TextureBase] A 32-bit texture whose levels live in memory as 0xAARRGGBB pixels. Unlocking
// level 0 of a texture with a mip chain rebuilds the smaller levels by 2 x 2 averaging.
class TextureBase : public ITexture {
public:
    TextureBase(std::shared_ptr<ResourceTracker> tracker, std::uint32_t width, std::uint32_t height,
                std::uint32_t levels, std::uint32_t usage, std::uint32_t format,
                std::uint32_t pool);
    ~TextureBase() override;
    TextureBase(const TextureBase&) = delete;
    TextureBase& operator=(const TextureBase&) = delete;

    std::uint32_t GetLevelCount() const override;
    HRESULT GetLevelDesc(std::uint32_t level, SurfaceDesc& out) const override;
    HRESULT LockRect(std::uint32_t level, LockedRect& out, std::uint32_t flags) override;
    HRESULT UnlockRect(std::uint32_t level) override;

    std::uint32_t LevelWidth(std::uint32_t level) const;
    std::uint32_t LevelHeight(std::uint32_t level) const;
    const std::vector<std::uint32_t>& Pixels(std::uint32_t level) const { return levels_[level]; }
    std::uint32_t Format() const { return format_; }
    const ResourceTracker* Tracker() const { return tracker_.get(); }
    const void* Maker() const override { return tracker_.get(); }
    std::uint64_t Bytes() const { return bytes_; }

protected:
    // After an unlock changed these levels' pixels (not after a read-only lock).
    virtual void Upload(std::uint32_t firstLevel, std::uint32_t lastLevel) = 0;

private:
    void RebuildMipChain();

    std::shared_ptr<ResourceTracker> tracker_;
    std::uint32_t width_, height_, usage_, format_, pool_;
    std::vector<std::vector<std::uint32_t>> levels_;
    std::vector<std::uint32_t> lockFlags_;  // per level; kNotLocked when not locked
    std::uint64_t bytes_ = 0;
};

// ---------------------------------------------------------------------------------------------
// [BufferBase] A vertex or index buffer whose bytes live in memory; the backend copies the
// locked range out at Unlock (dropping the old contents first after D3DLOCK_DISCARD).
class BufferStore {
public:
    BufferStore(std::shared_ptr<ResourceTracker> tracker, std::uint32_t length, std::uint32_t pool);
    ~BufferStore();
    BufferStore(const BufferStore&) = delete;
    BufferStore& operator=(const BufferStore&) = delete;

    HRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags);
    // On success, offset and size give what the lock may have changed (size 0 after a
    // read-only lock) and `discard` whether the old contents were dropped.
    HRESULT Unlock(std::uint32_t& offset, std::uint32_t& size, bool& discard);

    std::uint32_t Length() const { return static_cast<std::uint32_t>(bytes_.size()); }
    const std::uint8_t* Bytes() const { return bytes_.data(); }
    bool IsLocked() const { return locked_; }
    std::uint32_t LockFlags() const { return lockFlags_; }  // of the last lock
    const ResourceTracker* Tracker() const { return tracker_.get(); }
    ResourceTracker& MutableTracker() { return *tracker_; }

private:
    std::shared_ptr<ResourceTracker> tracker_;
    std::uint32_t pool_;
    std::vector<std::uint8_t> bytes_;
    bool locked_ = false;
    std::uint32_t lockOffset_ = 0, lockSize_ = 0, lockFlags_ = 0;
};

// The two buffer interfaces over one store; `Kind` is IVertexBuffer or IIndexBuffer.
template <class Kind>
class BufferBase : public Kind {
public:
    BufferBase(std::shared_ptr<ResourceTracker> tracker, std::uint32_t length, std::uint32_t pool,
               std::uint32_t format)
        : store_(std::move(tracker), length, pool), format_(format) {}
    ~BufferBase() override;

    HRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data,
                 std::uint32_t flags) override {
        return store_.Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override {
        std::uint32_t offset = 0, size = 0;
        bool discard = false;
        HRESULT result = store_.Unlock(offset, size, discard);
        if (result == D3D_OK && (size > 0 || discard)) {
            store_.MutableTracker().uploadedBytes += size;
            Upload(offset, size,
                   discard ? D3DLOCK_DISCARD : store_.LockFlags() & D3DLOCK_NOOVERWRITE);
        }
        return result;
    }
    std::uint32_t GetLength() const override { return store_.Length(); }
    const void* Maker() const override { return store_.Tracker(); }

    const BufferStore& Store() const { return store_; }
    // The vertex format given at creation, or the index format.
    std::uint32_t Format() const { return format_; }

protected:
    // `lockFlags`: D3DLOCK_DISCARD (the old contents go first), D3DLOCK_NOOVERWRITE (no draw
    // made so far reads the range) or 0.
    virtual void Upload(std::uint32_t offset, std::uint32_t size, std::uint32_t lockFlags) = 0;

private:
    BufferStore store_;
    std::uint32_t format_;
};

using VertexBufferBase = BufferBase<IVertexBuffer>;
using IndexBufferBase = BufferBase<IIndexBuffer>;

}  // namespace platform::gpu
