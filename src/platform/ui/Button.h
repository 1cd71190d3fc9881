#pragma once
// A button: a finger that goes down on it and comes up on it again clicks it, once, while it can be used.
// Callers subscribe to its clicks; the finger is still reported to the touch input as well.

#include "platform/scene/Component.h"
#include "platform/ui/EventStream.h"

namespace platform {

class Button final : public Component {
    PLATFORM_COMPONENT(Button)

public:
    bool interactable = true;

    EventStream<>& clicks() { return clicks_; }

    // Live (enabled on an active object), interactable, and let through by every canvas group above it.
    bool IsInteractable() const;
    // Hands a click to the subscribers if the button can be used at this moment.
    void Click();

    void VisitFields(FieldVisitor& visitor) override;

private:
    EventStream<> clicks_;
};

}  // namespace platform
