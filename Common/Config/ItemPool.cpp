// The configuration tree's block pool.
#include "Common/Config/ItemPool.h"

#include <new>

#if VELDMOOR_POOL_POISONS
#include <sanitizer/asan_interface.h>
#define VELDMOOR_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VELDMOOR_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VELDMOOR_POOL_POISON(p, n) ((void)(p), (void)(n))
#define VELDMOOR_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace config::detail {

namespace {

// Chunks grow from 4 KiB, so small trees stay small; a large tree's sections then mostly lie
// within one chunk each, which their release relies on to ask for their memory at once.
constexpr std::size_t kLargestChunk = 256 * 1024;
// The chunk header keeps the blocks after it aligned to kGrain.
constexpr std::size_t kHeader = 16;

}  // namespace

ItemPool::~ItemPool() {
    while (chunks_) {
        Chunk* previous = chunks_->previous;
        VELDMOOR_POOL_UNPOISON(chunks_, chunks_->bytes);
        ::operator delete(chunks_);
        chunks_ = previous;
    }
}

void ItemPool::Destroy() noexcept {
    delete this;
}

void* ItemPool::AllocateSlow(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes > kLargest) return ::operator new(bytes);
    std::size_t index = (bytes - 1) / kGrain;
    if (FreeBlock* block = free_[index]) {
        VELDMOOR_POOL_UNPOISON(block, (index + 1) * kGrain);
        free_[index] = block->next;
        return block;
    }
    return Carve((index + 1) * kGrain);
}

void* ItemPool::Carve(std::size_t bytes) {
    if (static_cast<std::size_t>(limit_ - cursor_) < bytes) {
        std::size_t size = nextChunk_;
        if (nextChunk_ < kLargestChunk) nextChunk_ *= 2;
        auto* chunk = static_cast<Chunk*>(::operator new(size));
        chunk->previous = chunks_;
        chunk->bytes = size;
        chunks_ = chunk;
        cursor_ = reinterpret_cast<char*>(chunk) + kHeader;
        limit_ = reinterpret_cast<char*>(chunk) + size;
        VELDMOOR_POOL_POISON(cursor_, size - kHeader);
    }
    void* block = cursor_;
    cursor_ += bytes;
    VELDMOOR_POOL_UNPOISON(block, bytes);
    return block;
}

void ItemPool::DeallocateSlow(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (bytes == 0) bytes = 1;
    if (bytes > kLargest) {
        ::operator delete(block);
        return;
    }
    std::size_t index = (bytes - 1) / kGrain;
    auto* free = static_cast<FreeBlock*>(block);
    free->next = free_[index];
    free_[index] = free;
    VELDMOOR_POOL_POISON(block, (index + 1) * kGrain);
}

}  // namespace config::detail
