#pragma once
// Weak handle to an object or component. It reads as null once its target is destroyed, and using a null
// one throws MissingReference (caught and logged by the frame loop), so it can never dangle.

#include "platform/scene/Object.h"

#include <cstddef>
#include <stdexcept>
#include <type_traits>

namespace platform {

class MissingReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->handle() : Handle{}) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return static_cast<T*>(Object::Resolve(handle_)); }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return get() != nullptr; }

    Handle handle() const { return handle_; }
    Handle& handle() { return handle_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* Checked() const {
        T* target = get();
        if (!target) throw MissingReference("the object behind this reference has been destroyed or was never set");
        return target;
    }

    Handle handle_;
};

}  // namespace platform
