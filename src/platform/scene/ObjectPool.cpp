#include "platform/scene/ObjectPool.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <unordered_set>

#if defined(__SANITIZE_ADDRESS__)
#define PLATFORM_POOL_BYPASSED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLATFORM_POOL_BYPASSED 1
#endif
#endif

namespace platform::object_pool {

namespace {

constexpr std::size_t Granule = alignof(std::max_align_t);
constexpr std::size_t LargestPooled = 1024;

struct FreeBlock {
    FreeBlock* next;
};

// Freed blocks by size, and the untouched rest of the newest slab, which blocks of every size share: what
// is made together lies together.
struct Pool {
    std::array<FreeBlock*, LargestPooled / Granule> freed{};
    char* fresh = nullptr;
    char* end = nullptr;
    std::unordered_set<std::uintptr_t> slabs;
    int unpooled = 0;  // Unpooled scopes alive
};

// Never destroyed: objects held by other statics may still be freed after the end of main.
Pool& ThePool() {
    static auto* pool = new Pool();
    return *pool;
}

}  // namespace

Unpooled::Unpooled() { ++ThePool().unpooled; }

Unpooled::~Unpooled() { --ThePool().unpooled; }

#ifndef PLATFORM_POOL_BYPASSED
namespace {

// Slabs are aligned to their size, so that a block's slab is found from its address.
constexpr std::size_t SlabBytes = 64 * 1024;

std::size_t ClassOf(std::size_t size) { return (size + Granule - 1) / Granule - 1; }

bool InPool(const Pool& pool, const void* block) {
    return pool.slabs.count(reinterpret_cast<std::uintptr_t>(block) & ~(SlabBytes - 1)) != 0;
}

// A block of the pool, of the class of `size`; null when it is not for the pool.
void* Take(Pool& pool, std::size_t size) {
    if (size == 0 || size > LargestPooled || pool.unpooled > 0) return nullptr;
    std::size_t sizeClass = ClassOf(size);
    if (FreeBlock* block = pool.freed[sizeClass]) {
        pool.freed[sizeClass] = block->next;
        return block;
    }
    std::size_t blockBytes = (sizeClass + 1) * Granule;
    if (static_cast<std::size_t>(pool.end - pool.fresh) < blockBytes) {
        // The rest of the old slab stays unused: it is smaller than the block.
        pool.fresh = static_cast<char*>(::operator new(SlabBytes, std::align_val_t(SlabBytes)));
        pool.end = pool.fresh + SlabBytes;
        pool.slabs.insert(reinterpret_cast<std::uintptr_t>(pool.fresh));
    }
    void* block = pool.fresh;
    pool.fresh += blockBytes;
    return block;
}

void Give(Pool& pool, void* block, std::size_t size) {
    FreeBlock*& freed = pool.freed[ClassOf(size)];
    freed = new (block) FreeBlock{freed};
}

}  // namespace
#endif

void* Allocate(std::size_t size) {
#ifndef PLATFORM_POOL_BYPASSED
    if (void* block = Take(ThePool(), size)) return block;
#endif
    return ::operator new(size);
}

void Free(void* block, [[maybe_unused]] std::size_t size) {
    if (!block) return;
#ifndef PLATFORM_POOL_BYPASSED
    if (Pool& pool = ThePool(); InPool(pool, block)) return Give(pool, block, size);
#endif
    ::operator delete(block);  // unsized: some compilers declare the sized form only when asked to
}

void* AllocateAny(std::size_t size) {
#ifndef PLATFORM_POOL_BYPASSED
    // The size goes in front, a whole granule, so that the block keeps its alignment.
    if (void* block = Take(ThePool(), size + Granule)) {
        *static_cast<std::size_t*>(block) = size + Granule;
        return static_cast<char*>(block) + Granule;
    }
#endif
    return std::malloc(size);
}

void FreeAny(void* block) {
    if (!block) return;
#ifndef PLATFORM_POOL_BYPASSED
    if (Pool& pool = ThePool(); InPool(pool, block)) {
        char* start = static_cast<char*>(block) - Granule;
        return Give(pool, start, *reinterpret_cast<std::size_t*>(start));
    }
#endif
    std::free(block);
}

}  // namespace platform::object_pool
