// Memory for a configuration tree's items and map nodes. A loaded document makes tens of
// thousands of small blocks of a few sizes and releases them all at once; the pool hands them
// out from large chunks and keeps released ones on a free list per size, so neither making nor
// releasing a tree goes through the general allocator per item.
//
// Every PoolAllocator holds a reference to its pool (the tree's maps and each item's shared
// count hold one), so the pool lives as long as the last item made from it, even when items
// outlive the tree. Not thread-safe: a tree and the items taken from it stay on one thread.
#pragma once

#include <cstddef>
#include <cstdint>

// Under AddressSanitizer a block on a free list, or not yet handed out, is poisoned, so a use
// after release is still reported although the memory stays in the pool.
#if defined(__SANITIZE_ADDRESS__)
#define VELDMOOR_POOL_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELDMOOR_POOL_POISONS 1
#endif
#endif
#ifndef VELDMOOR_POOL_POISONS
#define VELDMOOR_POOL_POISONS 0
#endif

namespace config::detail {

class ItemPool {
public:
    // A new pool with no references: the first allocator made for it owns it.
    static ItemPool* Create() { return new ItemPool; }

    ItemPool(const ItemPool&) = delete;
    ItemPool& operator=(const ItemPool&) = delete;

    void AddRef() noexcept { ++references_; }
    void Release() noexcept {
        if (--references_ == 0) Destroy();
    }

    void* Allocate(std::size_t bytes) {
        // While a tree is read, blocks come one after another from the current chunk: that case
        // is handed out here, the rest (and every block under AddressSanitizer, which poisons
        // what is not handed out) goes out of line.
#if !VELDMOOR_POOL_POISONS
        std::size_t rounded = (bytes + kGrain - 1) & ~(kGrain - 1);
        if (rounded != 0 && rounded <= kLargest && !free_[rounded / kGrain - 1] &&
            static_cast<std::size_t>(limit_ - cursor_) >= rounded) {
            void* block = cursor_;
            cursor_ += rounded;
            return block;
        }
#endif
        return AllocateSlow(bytes);
    }
    void Deallocate(void* block, std::size_t bytes) noexcept {
        // A released tree gives back every block: the usual case goes on its free list here.
#if !VELDMOOR_POOL_POISONS
        std::size_t rounded = (bytes + kGrain - 1) & ~(kGrain - 1);
        if (block && rounded != 0 && rounded <= kLargest) {
            auto* free = static_cast<FreeBlock*>(block);
            free->next = free_[rounded / kGrain - 1];
            free_[rounded / kGrain - 1] = free;
            return;
        }
#endif
        DeallocateSlow(block, bytes);
    }
    // Where the next block carved from the current chunk would start. Blocks made one after
    // another lie between two readings of it, unless a new chunk was begun in between.
    const char* Cursor() const noexcept {
        return cursor_;
    }

    // Blocks up to this size come from the pool (in steps of kGrain); larger ones do not.
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kLargest = 256;

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct Chunk {
        Chunk* previous;
        std::size_t bytes;
    };

    ItemPool() = default;
    ~ItemPool();
    // Out of line, so that no caller's inlined code holds the pool across its deletion.
    void Destroy() noexcept;
    void* AllocateSlow(std::size_t bytes);
    void DeallocateSlow(void* block, std::size_t bytes) noexcept;
    void* Carve(std::size_t bytes);

    std::size_t references_ = 0;
    FreeBlock* free_[kLargest / kGrain] = {};
    Chunk* chunks_ = nullptr;
    char* cursor_ = nullptr;
    char* limit_ = nullptr;
    std::size_t nextChunk_ = 4096;
};

template <class T>
class PoolAllocator {
public:
    using value_type = T;
    static_assert(alignof(T) <= ItemPool::kGrain, "pool blocks are aligned to kGrain only");

    explicit PoolAllocator(ItemPool* pool) noexcept : pool_(pool) { pool_->AddRef(); }
    PoolAllocator(const PoolAllocator& other) noexcept : PoolAllocator(other.pool_) {}
    template <class U>
    PoolAllocator(const PoolAllocator<U>& other) noexcept : PoolAllocator(other.Pool()) {}
    PoolAllocator& operator=(const PoolAllocator& other) noexcept {
        other.pool_->AddRef();
        pool_->Release();
        pool_ = other.pool_;
        return *this;
    }
    ~PoolAllocator() { pool_->Release(); }

    T* allocate(std::size_t n) { return static_cast<T*>(pool_->Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { pool_->Deallocate(p, n * sizeof(T)); }

    ItemPool* Pool() const noexcept { return pool_; }

    template <class U>
    bool operator==(const PoolAllocator<U>& other) const noexcept {
        return pool_ == other.Pool();
    }

private:
    ItemPool* pool_;
};

}  // namespace config::detail
