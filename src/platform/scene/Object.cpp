#include "platform/scene/Object.h"

#include <vector>

namespace platform {

HandleSlots handleSlots;

namespace {

// The engine is single-threaded; the table lives for the whole process.
struct SlotTable {
    std::vector<HandleSlot> slots = std::vector<HandleSlot>(1);
    std::vector<uint32_t> free;

    Handle Acquire(Object* object) {
        uint32_t index;
        if (!free.empty()) {
            index = free.back();
            free.pop_back();
        } else {
            index = static_cast<uint32_t>(slots.size());
            slots.emplace_back();
            handleSlots = {slots.data(), slots.size()};
        }
        slots[index].object = object;
        return {index, slots[index].generation};
    }

    void Release(Handle handle) {
        HandleSlot& slot = slots[handle.index];
        if (slot.generation != handle.generation) return;
        slot.object = nullptr;
        ++slot.generation;
        free.push_back(handle.index);
    }
};

// Never destroyed: objects held by other statics (an engine kept for a whole fuzzing run) may still go after
// the end of main, whatever the order the statics are torn down in.
SlotTable& Table() {
    static SlotTable* table = new SlotTable;
    return *table;
}

}  // namespace

Object::Object() : handle_(Table().Acquire(this)) {}

Object::~Object() { Retire(); }

void Object::Retire() {
    if (!alive_) return;
    alive_ = false;
    Table().Release(handle_);
}

uint32_t Object::NewWalk() {
    static uint32_t last = 0;
    return ++last;  // 0 is no walk: fresh objects are marked by none
}

}  // namespace platform
