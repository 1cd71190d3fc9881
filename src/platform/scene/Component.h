#pragma once
// A component lives on one game object, which owns it. Lifecycle hooks are called by the world:
// OnCreate once, the first time the object is active in the hierarchy (or after a whole copied tree is
// built); OnEnable / OnDisable as the component goes live or stops being live; OnDestroy once at the end.

#include "platform/scene/Fields.h"
#include "platform/scene/Object.h"

#include <memory>
#include <string>

namespace platform {

class Behaviour;
class GameObject;
class Transform;

class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    // Whether the component wants to run; Transforms are always enabled.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, created, its object active in the hierarchy and not destroyed: the world delivers callbacks.
    bool isActiveAndEnabled() const { return live_ && IsAlive(); }

    template <class T>
    T* GetComponent() const;

    // Identity of the concrete class, provided by PLATFORM_COMPONENT.
    virtual const char* TypeName() const = 0;
    virtual std::unique_ptr<Component> NewOfSameType() const = 0;
    // Public fields, listed base class first; copied on instantiation and read from templates. Every instance
    // of a class lists the same fields of its own, always: a copy finds them by their place in the component.
    virtual void VisitFields(FieldVisitor& visitor) { visitor.Field("enabled", enabled_); }

protected:
    Component() = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class World;

    // The world's test for a behaviour, asked of every component it creates, enables and destroys: cheaper
    // than a dynamic_cast.
    virtual Behaviour* AsBehaviour() { return nullptr; }

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;
    bool destroyed_ = false;  // OnDestroy has run
};

// Declares the type name and the factory of a concrete component class.
#define PLATFORM_COMPONENT(Type)                                                                               \
public:                                                                                                        \
    static constexpr const char* StaticTypeName = #Type;                                                       \
    const char* TypeName() const override { return StaticTypeName; }                                           \
    std::unique_ptr<::platform::Component> NewOfSameType() const override { return std::make_unique<Type>(); } \
                                                                                                               \
private:

}  // namespace platform
