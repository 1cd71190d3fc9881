#pragma once
// A game object: a name, a tag, a layer, an active flag, a transform and the components it owns.

#include "platform/scene/Component.h"
#include "platform/scene/KindOf.h"
#include "platform/scene/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace platform {

class Scene;

class GameObject final : public Object {
public:
    // A new active object at the root of the world's active scene.
    static GameObject* Create(std::string name = "GameObject");
    // The first active object with this name in the loaded scenes; a name with "/" is a path from a root.
    static GameObject* Find(std::string_view name);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) {
        if (layer != layer_) ++layerChanges_;
        layer_ = layer;
    }
    // How many times an object's layer changed so far: what keeps anything that depends on layers can tell
    // with one compare whether it may be out of date.
    static uint64_t layerChanges() { return layerChanges_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    // The object this one is a copy of (the root of an instantiated template), while that one lives; null
    // for an object that was not instantiated.
    GameObject* instantiatedFrom() const;

    // Adds a component; its creation step runs at once when the object is active in a live scene.
    template <class T>
    T* AddComponent() {
        return static_cast<T*>(Attach(std::make_unique<T>()));
    }
    Component* AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* match = As<T>(c.get()); match && match->IsAlive()) return match;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_)
            if (auto* match = As<T>(c.get()); match && match->IsAlive()) found.push_back(match);
        return found;
    }
    // Searches this object, then its descendants depth first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        WalkSubtree(includeInactive, [&](const GameObject& go) { return (found = go.GetComponent<T>()) != nullptr; });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        WalkSubtree(includeInactive, [&](const GameObject& go) {
            for (T* c : go.GetComponents<T>()) found.push_back(c);
            return false;
        });
        return found;
    }
    // Searches this object, then its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (Transform* t = transform_; t; t = t->parent()) {
            const GameObject* go = t->gameObject();
            if (!includeInactive && !go->activeInHierarchy()) continue;
            if (T* found = go->GetComponent<T>()) return found;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Scene;

    // With room for `components` components, its transform included.
    GameObject(std::string name, Scene* scene, size_t components = 1);
    Component* Attach(std::unique_ptr<Component> component);

    // What each concrete class is was remembered, where a cast searches the component's class hierarchy
    // (a level's lookups spent a tenth of its entry in casts), and where even telling a final type by its
    // exact type compares the two types' names whenever they differ.
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>)
            return KindOf<T>::Holds(*c) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }

    // Visits this object and its descendants in depth-first child order until `visit` returns true.
    // Destroyed objects waiting for the end of the frame are skipped.
    template <class Visit>
    bool WalkSubtree(bool includeInactive, Visit&& visit) const {
        if (!IsAlive() || (!includeInactive && !activeInHierarchy_)) return false;
        if (visit(*this)) return true;
        for (Transform* child : transform_->children())
            if (child->gameObject()->WalkSubtree(includeInactive, visit)) return true;
        return false;
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    static inline uint64_t layerChanges_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    Scene* scene_ = nullptr;
    size_t worldIndex_ = 0;  // place in the world's object list
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    Handle instantiatedFrom_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

}  // namespace platform
