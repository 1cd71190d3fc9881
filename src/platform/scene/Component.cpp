/*
 * Forwards identity queries to the owning game object, which must be set by then, and passes
 * enable changes on to the world.
 */
#include "platform/scene/Component.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform {

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(const std::string& tag) const { return gameObject_->CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an object or a world, only the flag changes.
    if (gameObject_ && World::CurrentOrNull()) World::Current().SetEnabled(*this, enabled);
}

}  // namespace platform
