/*
 * Counts trigger entries and exits that pass the tag filter, and logs both totals on quitting.
 */
#include "platform/physics/sandbox/TriggerCounter.h"

#include "platform/app/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

namespace platform {

void TriggerCounter::VisitFields(FieldVisitor& visitor) {
    // The counts are visited along with the tag, so a visitor sees the running totals too.
    Behaviour::VisitFields(visitor);
    visitor.Field("entries", entries);
    visitor.Field("exits", exits);
    visitor.Field("countTag", countTag);
}

// The tag is compared at each event, so a collider whose tag changes inside the trigger can count
// as an entry and not as an exit.
bool TriggerCounter::Counts(const Collider& other) const {
    return countTag.empty() || other.CompareTag(countTag);
}

void TriggerCounter::OnTriggerEnter(Collider& other) {
    if (Counts(other)) ++entries;
}

void TriggerCounter::OnTriggerExit(Collider& other) {
    if (Counts(other)) ++exits;
}

void TriggerCounter::OnQuit() {
    Log::Info(name() + ": " + std::to_string(entries) + " entries, " + std::to_string(exits) + " exits");
}

}  // namespace platform

PLATFORM_REGISTER_COMPONENT(platform::TriggerCounter)
