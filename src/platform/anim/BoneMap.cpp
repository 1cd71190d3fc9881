/*
 * Walks the whole tree below a root once and files the descendants by name for later lookups.
 */
#include "platform/anim/BoneMap.h"

#include "platform/scene/GameObject.h"

namespace platform {

BoneMap::BoneMap(const Transform& root) { Add(root); }

void BoneMap::Add(const Transform& parent) {
    for (Transform* child : parent.children()) {
        // An emplace leaves an existing entry alone; assigning would let the last duplicate win.
        bones_.emplace(child->gameObject()->name(), child);
        Add(*child);
    }
}

Transform* BoneMap::Find(std::string_view name) const {
    auto it = bones_.find(std::string(name));
    return it == bones_.end() ? nullptr : it->second;
}

}  // namespace platform
