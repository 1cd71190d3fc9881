#pragma once
// Settings for an element and everything below it: an alpha that multiplies down the hierarchy, whether its
// buttons can be used, and whether it can be hit by a finger at all. `ignoreParentGroups` starts afresh
// here, leaving out the groups above.

#include "platform/scene/Component.h"

namespace platform {

class CanvasGroup final : public Component {
    PLATFORM_COMPONENT(CanvasGroup)

public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void VisitFields(FieldVisitor& visitor) override;
};

}  // namespace platform
