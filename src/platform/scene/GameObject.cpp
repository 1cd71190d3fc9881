/*
 * Holds an object's name, active flag and components, and hands creation, lookup, activation and
 * attachment to the current World, which must exist for those calls. The constructor builds the
 * Transform itself, so an object has one from the start.
 */
#include "platform/scene/GameObject.h"

#include "platform/app/Log.h"
#include "platform/scene/World.h"

namespace platform {

GameObject::GameObject(std::string name, Scene* scene, size_t components)
    : name_(std::move(name)), scene_(scene) {
    components_.reserve(components);
    auto transform = std::make_unique<Transform>();
    transform_ = transform.get();
    // This Transform does not pass through Attach, so its owner is set here by hand.
    transform_->gameObject_ = this;
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) { return World::Current().CreateObject(std::move(name)); }

GameObject* GameObject::Find(std::string_view name) { return World::Current().Find(name); }

// The handle is only ever taken from a GameObject, and reads as null once that object is gone.
GameObject* GameObject::instantiatedFrom() const { return static_cast<GameObject*>(Object::Resolve(instantiatedFrom_)); }

void GameObject::SetActive(bool active) {
    if (!IsAlive()) {
        Log::Warning("SetActive on the destroyed object '" + name_ + "' is ignored");
        return;
    }
    if (activeSelf_ == active) return;
    // Stored before the world is told; setting the same value again never reaches the world.
    activeSelf_ = active;
    World::Current().SetActive(*this, active);
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    if (!IsAlive()) {
        Log::Warning(std::string("cannot add ") + component->TypeName() + " to the destroyed object '" + name_ + "'");
        // The refused component is destroyed on return, as this function owns it.
        return nullptr;
    }
    return World::Current().Attach(*this, std::move(component));
}

}  // namespace platform
