#pragma once
// Field reflection: every component lists its public fields once, in VisitFields, and the engine uses the
// list to copy components on instantiation (remapping references into the copy) and to read templates.

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

#include <string>
#include <type_traits>
#include <vector>

namespace platform {

// A reference field seen without its static type: the handle, and a test of whether an object fits.
struct RefSlot {
    Handle* handle;
    bool (*accepts)(Object* candidate);
};

// A list field of references.
struct RefListSlot {
    void* list;
    size_t (*size)(void* list);
    void (*resize)(void* list, size_t size);
    Handle& (*at)(void* list, size_t index);
    bool (*accepts)(Object* candidate);
};

// An enumeration field, read and written as its integer value; names[i] is the name of value i when the
// enumeration declares its names with PLATFORM_ENUM_NAMES.
struct EnumSlot {
    void* field;
    int (*get)(const void* field);
    void (*set)(void* field, int value);
    const char* const* names = nullptr;
    size_t nameCount = 0;
};

// The names of an enumeration whose values run 0, 1, 2, ...; none unless declared.
template <class E>
struct EnumNames {
    static constexpr const char* const* names = nullptr;
    static constexpr size_t count = 0;
};

// Declares the names of an enumeration, at global scope: PLATFORM_ENUM_NAMES(game::GameStatus, "NONE", ...)
#define PLATFORM_ENUM_NAMES(Enum, ...)                                          \
    template <>                                                                 \
    struct platform::EnumNames<Enum> {                                          \
        static constexpr const char* list[] = {__VA_ARGS__};                    \
        static constexpr const char* const* names = list;                       \
        static constexpr size_t count = sizeof(list) / sizeof(list[0]);         \
    };

// The declared name of an enumeration value, or its number when it has no declared name.
template <class E>
    requires std::is_enum_v<E>
std::string EnumName(E value) {
    auto index = static_cast<long long>(value);
    if (index >= 0 && static_cast<size_t>(index) < EnumNames<E>::count) return EnumNames<E>::names[index];
    return std::to_string(index);
}

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Field(const char* name, bool& value) = 0;
    virtual void Field(const char* name, int& value) = 0;
    virtual void Field(const char* name, float& value) = 0;
    virtual void Field(const char* name, std::string& value) = 0;
    virtual void Field(const char* name, Vector2& value) = 0;
    virtual void Field(const char* name, Vector3& value) = 0;
    virtual void Field(const char* name, Quaternion& value) = 0;
    virtual void Field(const char* name, Color& value) = 0;
    virtual void Field(const char* name, std::vector<float>& value) = 0;
    virtual void Field(const char* name, std::vector<std::string>& value) = 0;
    virtual void Field(const char* name, EnumSlot value) = 0;
    virtual void Field(const char* name, RefSlot value) = 0;
    virtual void Field(const char* name, RefListSlot value) = 0;

    template <class E>
        requires std::is_enum_v<E>
    void Field(const char* name, E& value) {
        Field(name, EnumSlot{&value, [](const void* f) { return static_cast<int>(*static_cast<const E*>(f)); },
                             [](void* f, int v) { *static_cast<E*>(f) = static_cast<E>(v); }, EnumNames<E>::names,
                             EnumNames<E>::count});
    }

    template <class T>
    void Field(const char* name, Ref<T>& value) {
        Field(name, RefSlot{&value.handle(), &Accepts<T>});
    }

    template <class T>
    void Field(const char* name, std::vector<Ref<T>>& value) {
        using List = std::vector<Ref<T>>;
        Field(name, RefListSlot{&value, [](void* l) { return static_cast<List*>(l)->size(); },
                                [](void* l, size_t n) { static_cast<List*>(l)->resize(n); },
                                [](void* l, size_t i) -> Handle& { return (*static_cast<List*>(l))[i].handle(); },
                                &Accepts<T>});
    }

private:
    template <class T>
    static bool Accepts(Object* candidate) {
        return dynamic_cast<T*>(candidate) != nullptr;
    }
};

// Passes over every field: a base for visitors that look at only some kinds (which bring in the others
// with `using FieldSkipper::Field`).
class FieldSkipper : public FieldVisitor {
public:
    void Field(const char*, bool&) override {}
    void Field(const char*, int&) override {}
    void Field(const char*, float&) override {}
    void Field(const char*, std::string&) override {}
    void Field(const char*, Vector2&) override {}
    void Field(const char*, Vector3&) override {}
    void Field(const char*, Quaternion&) override {}
    void Field(const char*, Color&) override {}
    void Field(const char*, std::vector<float>&) override {}
    void Field(const char*, std::vector<std::string>&) override {}
    void Field(const char*, EnumSlot) override {}
    void Field(const char*, RefSlot) override {}
    void Field(const char*, RefListSlot) override {}
};

// Sees only the reference fields of a component, one handle at a time.
class ReferenceVisitor : public FieldSkipper {
public:
    using FieldSkipper::Field;
    void Field(const char*, RefSlot slot) override { Reference(*slot.handle); }
    void Field(const char*, RefListSlot slot) override {
        for (size_t i = 0, n = slot.size(slot.list); i < n; ++i) Reference(slot.at(slot.list, i));
    }

protected:
    virtual void Reference(Handle& handle) = 0;
};

}  // namespace platform
