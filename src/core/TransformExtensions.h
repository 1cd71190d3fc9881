#pragma once
// The child search by name with which the game finds the named parts of its templates.

#include "platform/scene/Transform.h"

#include <string_view>

namespace game {

namespace TransformExtensions {

// The first transform named `name` below `root`, inactive ones included: a direct child first (a name
// with "/" is followed as a path), otherwise each child's subtree in turn, in child order. So a direct
// child wins over any grandchild, but a deep match in an earlier subtree wins over a shallow one in a later
// subtree. None for a null root or when nothing matches.
platform::Transform* GetChildByName(platform::Transform* root, std::string_view name);

}  // namespace TransformExtensions

}  // namespace game
