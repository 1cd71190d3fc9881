#include "platform/scene/FieldCopy.h"

#include <vector>

namespace platform {

namespace {

// Visits the source and remembers where each field lives.
class FieldAddresses final : public FieldVisitor {
public:
    std::vector<void*> addresses;
    std::vector<EnumSlot> enums;
    std::vector<RefListSlot> lists;

    void Field(const char*, bool& v) override { addresses.push_back(&v); }
    void Field(const char*, int& v) override { addresses.push_back(&v); }
    void Field(const char*, float& v) override { addresses.push_back(&v); }
    void Field(const char*, std::string& v) override { addresses.push_back(&v); }
    void Field(const char*, Vector2& v) override { addresses.push_back(&v); }
    void Field(const char*, Vector3& v) override { addresses.push_back(&v); }
    void Field(const char*, Quaternion& v) override { addresses.push_back(&v); }
    void Field(const char*, Color& v) override { addresses.push_back(&v); }
    void Field(const char*, std::vector<float>& v) override { addresses.push_back(&v); }
    void Field(const char*, std::vector<std::string>& v) override { addresses.push_back(&v); }
    void Field(const char*, EnumSlot v) override { enums.push_back(v); }
    void Field(const char*, RefSlot v) override { addresses.push_back(v.handle); }
    void Field(const char*, RefListSlot v) override { lists.push_back(v); }

    void Clear() {
        addresses.clear();
        enums.clear();
        lists.clear();
    }
};

// Visits the destination, a component of the same class, in the same order and assigns each field.
class FieldAssigner final : public FieldVisitor {
public:
    explicit FieldAssigner(const FieldAddresses& source) : source_(source) {}

    void Field(const char*, bool& v) override { Assign(v); }
    void Field(const char*, int& v) override { Assign(v); }
    void Field(const char*, float& v) override { Assign(v); }
    void Field(const char*, std::string& v) override { Assign(v); }
    void Field(const char*, Vector2& v) override { Assign(v); }
    void Field(const char*, Vector3& v) override { Assign(v); }
    void Field(const char*, Quaternion& v) override { Assign(v); }
    void Field(const char*, Color& v) override { Assign(v); }
    void Field(const char*, std::vector<float>& v) override { Assign(v); }
    void Field(const char*, std::vector<std::string>& v) override { Assign(v); }
    void Field(const char*, EnumSlot v) override {
        const EnumSlot& from = source_.enums[enum_++];
        v.set(v.field, from.get(from.field));
    }
    void Field(const char*, RefSlot v) override { Assign(*v.handle); }
    void Field(const char*, RefListSlot v) override {
        const RefListSlot& from = source_.lists[list_++];
        size_t size = from.size(from.list);
        v.resize(v.list, size);
        for (size_t i = 0; i < size; ++i) v.at(v.list, i) = from.at(from.list, i);
    }

private:
    template <class T>
    void Assign(T& field) {
        field = *static_cast<const T*>(source_.addresses[next_++]);
    }

    const FieldAddresses& source_;
    size_t next_ = 0, enum_ = 0, list_ = 0;
};

class ReferenceRemapper final : public ReferenceVisitor {
public:
    explicit ReferenceRemapper(const CopyList& copies) : copies_(copies) {}

protected:
    void Reference(Handle& handle) override {
        if (Object* copy = copies_.CopyOf(Object::Resolve(handle))) handle = copy->handle();
    }

private:
    const CopyList& copies_;
};

}  // namespace

void CopyFields(Component& source, Component& destination) {
    // Kept between calls, so that copying a large tree does not allocate the lists for every component.
    static FieldAddresses addresses;
    addresses.Clear();
    source.VisitFields(addresses);
    FieldAssigner assigner(addresses);
    destination.VisitFields(assigner);
}

void RemapReferences(Component& component, const CopyList& copies) {
    ReferenceRemapper remapper(copies);
    component.VisitFields(remapper);
}

}  // namespace platform
