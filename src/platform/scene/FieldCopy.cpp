/*
 * Copies and remaps component fields by replaying a recorded layout. The first time a class is
 * seen, LayoutOf runs VisitFields on that instance with a LayoutRecorder and keeps the offsets;
 * later calls for the class reuse them. CopyFields walks the whole list and leaves the destination
 * holding the source's own references. RemapReferences has to come after it, since a later copy
 * would overwrite the redirected handles.
 */
#include "platform/scene/FieldCopy.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

namespace platform {

namespace {

// Where the fields of a component class lie, by their offset in the component: every instance of a class
// lists the same fields, so one visit tells it for all of them, and a copy is a walk down a list instead of
// two visits through virtual calls.
struct FieldLayout {
    enum class Kind { Bytes, String, Floats, Strings, Enum, RefList };
    struct Entry {
        Kind kind;
        size_t offset;
        size_t bytes = 0;  // Bytes
        int (*get)(const void* field) = nullptr;  // Enum
        void (*set)(void* field, int value) = nullptr;
        RefListSlot list{};  // RefList: its operations
    };
    struct ListAt {
        size_t offset;
        RefListSlot list;
    };
    std::vector<Entry> fields;
    // These handles are also in `fields` as plain bytes; the separate list lets a remap skip
    // everything else.
    std::vector<size_t> handles;  // the offsets of the reference fields, lists apart
    std::vector<ListAt> lists;
};

class LayoutRecorder final : public FieldVisitor {
public:
    LayoutRecorder(const Component& component, FieldLayout& layout)
        : base_(reinterpret_cast<const char*>(&component)), layout_(layout) {}

    void Field(const char*, bool& v) override { Bytes(&v, sizeof v); }
    void Field(const char*, int& v) override { Bytes(&v, sizeof v); }
    void Field(const char*, float& v) override { Bytes(&v, sizeof v); }
    void Field(const char*, std::string& v) override { Add(FieldLayout::Kind::String, &v); }
    void Field(const char*, Vector2& v) override { Bytes(&v, sizeof v); }
    void Field(const char*, Vector3& v) override { Bytes(&v, sizeof v); }
    void Field(const char*, Quaternion& v) override { Bytes(&v, sizeof v); }
    void Field(const char*, Color& v) override { Bytes(&v, sizeof v); }
    void Field(const char*, std::vector<float>& v) override { Add(FieldLayout::Kind::Floats, &v); }
    void Field(const char*, std::vector<std::string>& v) override { Add(FieldLayout::Kind::Strings, &v); }
    void Field(const char*, EnumSlot v) override {
        // Only the functions are kept, not v.field, which points into the visited instance.
        FieldLayout::Entry& entry = Add(FieldLayout::Kind::Enum, v.field);
        entry.get = v.get;
        entry.set = v.set;
    }
    void Field(const char*, RefSlot v) override {
        Bytes(v.handle, sizeof(Handle));
        layout_.handles.push_back(OffsetOf(v.handle));
    }
    void Field(const char*, RefListSlot v) override {
        // The stored slot's `list` pointer still belongs to the visited component; later users
        // pass their own list and take only the functions.
        Add(FieldLayout::Kind::RefList, v.list).list = v;
        layout_.lists.push_back({OffsetOf(v.list), v});
    }

private:
    // Offsets count from the Component base, so users must add them to a Component pointer too.
    // The field must lie inside the component itself, not in storage it points to.
    size_t OffsetOf(const void* field) const { return static_cast<size_t>(static_cast<const char*>(field) - base_); }
    // The returned reference holds only until the next Add, which may move the vector.
    FieldLayout::Entry& Add(FieldLayout::Kind kind, const void* field) {
        layout_.fields.push_back({kind, OffsetOf(field)});
        return layout_.fields.back();
    }
    void Bytes(const void* field, size_t bytes) { Add(FieldLayout::Kind::Bytes, field).bytes = bytes; }

    const char* base_;
    FieldLayout& layout_;
};

// The layouts by class, looked up twice for every copied component: an open table keyed by the class's
// type_info, kept at most half full. Components are made and copied on the engine's thread only.
class Layouts {
public:
    const FieldLayout& Of(Component& component) {
        const std::type_info* type = &typeid(component);
        // The size must stay a power of two, because probing wraps with `size - 1` as a mask.
        if (slots_.empty()) slots_.resize(64);
        size_t i = SlotOf(type);
        // Ends at the class's slot or at a free one, which the half-full limit guarantees. In the
        // second case `i` is where the new layout goes.
        for (; slots_[i].type; i = (i + 1) & (slots_.size() - 1))
            if (slots_[i].type == type) return *slots_[i].layout;
        auto layout = std::make_unique<FieldLayout>();
        LayoutRecorder recorder(component, *layout);
        component.VisitFields(recorder);
        slots_[i] = {type, std::move(layout)};
        // The layout sits on the heap, so this reference survives Grow, which moves only the
        // unique_ptr.
        const FieldLayout& made = *slots_[i].layout;
        // With 64 slots the 33rd class gives 66 > 64 and doubles the table to 128.
        if (2 * ++count_ > slots_.size()) Grow();
        return made;
    }

private:
    struct Slot {
        const std::type_info* type = nullptr;
        std::unique_ptr<FieldLayout> layout;
    };

    size_t SlotOf(const std::type_info* type) const {
        // Aligned addresses differ little in their low bits, so the index comes from the upper
        // bits of a 64-bit product.
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 40) &
               (slots_.size() - 1);
    }
    void Grow() {
        std::vector<Slot> old(slots_.size() * 2);
        // After the swap slots_ is the larger, empty table. Each entry is placed afresh, since its
        // index depends on the table size.
        old.swap(slots_);
        for (Slot& slot : old) {
            if (!slot.type) continue;
            size_t i = SlotOf(slot.type);
            while (slots_[i].type) i = (i + 1) & (slots_.size() - 1);
            slots_[i] = std::move(slot);
        }
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
};

const FieldLayout& LayoutOf(Component& component) {
    static Layouts layouts;
    return layouts.Of(component);
}

// Most fields are a few bytes of a known size, copied inline.
void CopyBytes(char* to, const char* from, size_t bytes) {
    switch (bytes) {
    case 1: std::memcpy(to, from, 1); break;
    case 4: std::memcpy(to, from, 4); break;
    case 8: std::memcpy(to, from, 8); break;
    case 12: std::memcpy(to, from, 12); break;
    case 16: std::memcpy(to, from, 16); break;
    default: std::memcpy(to, from, bytes); break;
    }
}

// T must be the type recorded at this offset; nothing checks it.
template <class T>
T& At(char* base, size_t offset) {
    return *reinterpret_cast<T*>(base + offset);
}
template <class T>
const T& At(const char* base, size_t offset) {
    return *reinterpret_cast<const T*>(base + offset);
}

}  // namespace

void CopyFields(Component& source, Component& destination) {
    // The source's layout is applied to both, so the destination must be of exactly the same
    // class.
    const FieldLayout& layout = LayoutOf(source);
    const char* from = reinterpret_cast<const char*>(&source);
    char* to = reinterpret_cast<char*>(&destination);
    using Kind = FieldLayout::Kind;
    for (const FieldLayout::Entry& f : layout.fields) {
        switch (f.kind) {
        case Kind::Bytes:
            CopyBytes(to + f.offset, from + f.offset, f.bytes);
            break;
        case Kind::String:
            // Strings and vectors are assigned rather than copied as bytes, so that each component
            // owns its own storage.
            At<std::string>(to, f.offset) = At<std::string>(from, f.offset);
            break;
        case Kind::Floats:
            At<std::vector<float>>(to, f.offset) = At<std::vector<float>>(from, f.offset);
            break;
        case Kind::Strings:
            At<std::vector<std::string>>(to, f.offset) = At<std::vector<std::string>>(from, f.offset);
            break;
        case Kind::Enum:
            // Going through int lets the typed functions read and write the enumeration at its
            // real width.
            f.set(to + f.offset, f.get(from + f.offset));
            break;
        case Kind::RefList: {
            // The list functions take a plain void*; the source list is only read.
            void* fromList = const_cast<char*>(from) + f.offset;
            void* toList = to + f.offset;
            size_t size = f.list.size(fromList);
            // Sized first so that every index below exists; an empty source list empties the
            // destination's.
            f.list.resize(toList, size);
            for (size_t i = 0; i < size; ++i) f.list.at(toList, i) = f.list.at(fromList, i);
            break;
        }
        }
    }
}

void RemapReferences(Component& component, const CopyList& copies) {
    const FieldLayout& layout = LayoutOf(component);
    char* base = reinterpret_cast<char*>(&component);
    auto remap = [&](Handle& handle) {
        // A null or dead target, or one outside the copied tree, has no copy and keeps its handle.
        // If a door and its hinge are copied, a reference to the hinge moves to the new hinge,
        // while one to a lamp elsewhere still means the same lamp.
        if (Object* copy = copies.CopyOf(Object::Resolve(handle))) handle = copy->handle();
    };
    for (size_t offset : layout.handles) remap(At<Handle>(base, offset));
    for (const FieldLayout::ListAt& l : layout.lists) {
        void* list = base + l.offset;
        for (size_t i = 0, n = l.list.size(list); i < n; ++i) remap(l.list.at(list, i));
    }
}

}  // namespace platform
