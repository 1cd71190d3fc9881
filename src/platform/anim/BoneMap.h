#pragma once
// The bones below an animated object, by name: its descendants, depth first in child order; of two
// descendants with one name, the first.

#include "platform/scene/Transform.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

class BoneMap {
public:
    explicit BoneMap(const Transform& root);

    // The bone of that name, or null.
    Transform* Find(std::string_view name) const;

private:
    void Add(const Transform& parent);

    std::unordered_map<std::string, Transform*> bones_;
};

}  // namespace platform
