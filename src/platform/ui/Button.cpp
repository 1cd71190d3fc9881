/*
 * Decides whether a button can be used at the moment it is asked, and passes a click to the
 * subscribers only then.
 */
#include "platform/ui/Button.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/CanvasGroup.h"

namespace platform {

PLATFORM_REGISTER_COMPONENT(Button)

bool Button::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Starts at the button's own object, so a group beside the button counts too; disabled groups
    // have no say.
    for (Transform* at = transform(); at; at = at->parent()) {
        CanvasGroup* group = at->GetComponent<CanvasGroup>();
        if (!group || !group->enabled()) continue;
        if (!group->interactable) return false;
        // This group has already been asked; only those above it are left out.
        if (group->ignoreParentGroups) break;
    }
    return true;
}

void Button::Click() {
    if (IsInteractable()) clicks_.Emit();
}

void Button::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("interactable", interactable);
}

}  // namespace platform
