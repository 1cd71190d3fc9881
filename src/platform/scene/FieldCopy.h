#pragma once
// Copies the listed fields of one component onto another of the same class, and points references that
// lead into a copied tree at the copies.

#include "platform/scene/Component.h"

#include <unordered_map>

namespace platform {

void CopyFields(Component& source, Component& destination);
void RemapReferences(Component& component, const std::unordered_map<Object*, Object*>& copies);

}  // namespace platform
