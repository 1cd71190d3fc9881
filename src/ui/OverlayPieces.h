#pragma once
// Finds the named pieces of an overlay by name below its root, each with the component it must carry, and
// reports every one that is missing, so that a broken template names all its faults at once.

#include "core/TransformExtensions.h"
#include "platform/app/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <string>
#include <string_view>
#include <type_traits>

namespace game {

class OverlayPieces {
public:
    explicit OverlayPieces(platform::Transform& root) : root_(root) {}

    // The piece `name` below the root, or below `parent` when given; null, with a warning, when there is no
    // such piece or it lacks a T.
    template <class T>
    T* Find(std::string_view name) {
        return Find<T>(&root_, name);
    }
    template <class T>
    T* Find(platform::Transform* parent, std::string_view name) {
        platform::Transform* found = parent ? TransformExtensions::GetChildByName(parent, name) : nullptr;
        if (!found) return Missing(name, "");
        if constexpr (std::is_same_v<T, platform::Transform>) {
            return found;
        } else {
            T* component = found->gameObject()->GetComponent<T>();
            return component ? component : Missing(name, T::StaticTypeName);
        }
    }

    // Whether every piece asked for was found.
    bool complete() const { return complete_; }

private:
    std::nullptr_t Missing(std::string_view name, std::string_view component) {
        complete_ = false;
        std::string what = component.empty() ? "no '" + std::string(name) + "'"
                                             : "a '" + std::string(name) + "' without a " + std::string(component);
        platform::Log::Warning("the overlay '" + root_.gameObject()->name() + "' has " + what);
        return nullptr;
    }

    platform::Transform& root_;
    bool complete_ = true;
};

}  // namespace game
