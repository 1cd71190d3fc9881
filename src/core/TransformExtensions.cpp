/*
 * Searches a transform tree by recursion: Find tries the node itself, then each child becomes the
 * root in turn.
 */
#include "core/TransformExtensions.h"

namespace game {

platform::Transform* TransformExtensions::GetChildByName(platform::Transform* root, std::string_view name) {
    if (!root) return nullptr;
    if (platform::Transform* direct = root->Find(name)) return direct;
    for (platform::Transform* child : root->children())
        if (platform::Transform* found = GetChildByName(child, name)) return found;
    return nullptr;
}

}  // namespace game
