#pragma once
// The storage of scene objects and components, and of small blocks of the physics library. A level change frees thousands of them and makes as many
// again at once, where the general allocator sorts and merges every freed block: here a freed block waits on
// a list of blocks of its size and is handed to the next object of that size. Blocks are never given back;
// the lists hold at most what the busiest moment needed. Templates, which stay and are read by every copy,
// are built with the pool set aside (Unpooled), so that each lies together in the general allocator's memory
// rather than in blocks the last level left here and there. Scene objects are made and freed on the
// engine's thread only. Under AddressSanitizer every block comes from the general allocator, so that a use
// after free is still caught.

#include <cstddef>

namespace platform::object_pool {

void* Allocate(std::size_t size);
// `size` as given to Allocate.
void Free(void* block, std::size_t size);

// For a library that frees without saying the size (the physics library's objects by the thousand, at a
// level change): the block carries its size. Bullet zeroes what it takes itself.
void* AllocateAny(std::size_t size);
void FreeAny(void* block);

// While one lives, objects are made outside the pool.
class Unpooled {
public:
    Unpooled();
    ~Unpooled();
    Unpooled(const Unpooled&) = delete;
    Unpooled& operator=(const Unpooled&) = delete;
};

}  // namespace platform::object_pool
