/*
 * Registers the group and exposes its settings as named fields; combining them down the hierarchy
 * is left to the code that walks it.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/scene/ComponentRegistry.h"

namespace platform {

PLATFORM_REGISTER_COMPONENT(CanvasGroup)

void CanvasGroup::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("alpha", alpha);
    visitor.Field("interactable", interactable);
    visitor.Field("blocksRaycasts", blocksRaycasts);
    visitor.Field("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace platform
