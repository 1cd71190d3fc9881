#pragma once
// Counts the colliders that enter and leave the trigger on its object, and writes the counts to the log
// when the game quits.

#include "platform/scene/Behaviour.h"

#include <string>

namespace platform {

class TriggerCounter : public Behaviour {
    PLATFORM_COMPONENT(TriggerCounter)

public:
    int entries = 0;
    int exits = 0;
    // Only colliders whose object has this tag count; empty counts all.
    std::string countTag;

    void VisitFields(FieldVisitor& visitor) override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnQuit() override;

private:
    bool Counts(const Collider& other) const;
};

}  // namespace platform
