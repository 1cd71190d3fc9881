#pragma once
// Base of every scene object and component, and the slot table behind weak handles. A handle is a slot
// index and a generation: retiring an object bumps its slot's generation, so every handle to it reads as
// null from then on, even before its memory is released.

#include "platform/scene/ObjectPool.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace platform {

class Object;

struct Handle {
    uint32_t index = 0;  // slot 0 is never used, so a default handle is null
    uint32_t generation = 0;
    friend bool operator==(const Handle&, const Handle&) = default;
};

// The slot table as lookups read it: Object.cpp owns the table and keeps this in step with it, so that a
// lookup, made for every use of every handle, is a few instructions in the caller.
struct HandleSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct HandleSlots {
    const HandleSlot* slots = nullptr;
    size_t count = 0;
};
extern HandleSlots handleSlots;

// Hide flags of an object; DontSave objects are never written to a scene or build and are not unloaded as
// unused assets.
enum class HideFlags : uint8_t {
    None = 0,
    HideInHierarchy = 1,
    DontSaveInEditor = 2,
    NotEditable = 4,
    DontSaveInBuild = 8,
    DontUnloadUnusedAsset = 16,
    DontSave = DontSaveInEditor | DontSaveInBuild | DontUnloadUnusedAsset,
    HideAndDontSave = HideInHierarchy | DontSave | NotEditable,
};

constexpr HideFlags operator|(HideFlags a, HideFlags b) {
    return static_cast<HideFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr HideFlags Without(HideFlags flags, HideFlags removed) {
    return static_cast<HideFlags>(static_cast<uint8_t>(flags) & ~static_cast<uint8_t>(removed));
}
constexpr bool HasFlag(HideFlags flags, HideFlags flag) {
    return (static_cast<uint8_t>(flags) & static_cast<uint8_t>(flag)) == static_cast<uint8_t>(flag);
}

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Objects and components live in the object pool.
    static void* operator new(std::size_t size) { return object_pool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) { object_pool::Free(block, size); }
    static void* operator new(std::size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); }
    static void operator delete(void* block, std::size_t, std::align_val_t alignment) {
        ::operator delete(block, alignment);
    }

    Handle handle() const { return handle_; }
    // False once destruction was asked for, deferred or not.
    bool IsAlive() const { return alive_; }

    HideFlags hideFlags() const { return hideFlags_; }
    void SetHideFlags(HideFlags flags) { hideFlags_ = flags; }

    // Looks up a live object by handle; null when it was destroyed or never existed.
    static Object* Resolve(Handle handle) {
        if (handle.index == 0 || handle.index >= handleSlots.count) return nullptr;
        const HandleSlot& slot = handleSlots.slots[handle.index];
        return slot.generation == handle.generation ? slot.object : nullptr;
    }

    // Marks left by walks over many objects (a copy, the unused-asset sweep), so that a walk asks "seen in
    // this walk?" with one compare instead of a lookup. A walk takes a fresh number, so no mark is ever
    // cleared; a mark may carry a number of the walk's own (where the object's copy sits, say).
    static uint32_t NewWalk();
    void Mark(uint32_t walk, uint32_t note = 0) const {
        markedBy_ = walk;
        markNote_ = note;
    }
    bool MarkedBy(uint32_t walk) const { return markedBy_ == walk; }
    uint32_t markNote() const { return markNote_; }

protected:
    Object();
    // Marks the object dead: handles to it read as null from now on.
    void Retire();

private:
    friend class World;

    Handle handle_;
    bool alive_ = true;
    bool queued_ = false;  // waiting in the world's destroy queue
    HideFlags hideFlags_ = HideFlags::None;
    // Bookkeeping of walks, not state of the object: marked on const objects too.
    mutable uint32_t markedBy_ = 0;
    mutable uint32_t markNote_ = 0;
};

}  // namespace platform
