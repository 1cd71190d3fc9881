/*
 * Adds sine offsets to a local pose captured once in Start. Update advances a separate phase for
 * each channel, even one that is off, and computes the pose from the stored base, so offsets never
 * accumulate from frame to frame.
 */
#include "effects/Jiggler.h"

#include "platform/app/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Transform.h"

#include <cmath>

PLATFORM_REGISTER_COMPONENT(game::Jiggler)

namespace game {

using platform::Vector3;

void Jiggler::Start() {
    platform::Transform* t = transform();
    basePosition = t->localPosition();
    baseRotation = t->localRotation();
    baseScale = t->localScale();
}

void Jiggler::Update() {
    const float dt = platform::Time::deltaTime();
    // Summing the phase lets a frequency change alter the speed without a jump in the pose. At 10
    // radians a second, a full swing takes about 0.63 seconds.
    positionTime += dt * positionFrequency;
    rotationTime += dt * rotationFrequency;
    scaleTime += dt * scaleFrequency;
    platform::Transform* t = transform();
    if (jigPosition) t->SetLocalPosition(basePosition + positionJigAmount * std::sin(positionTime) * power);
    if (jigRotation)
        t->SetLocalRotation(baseRotation * platform::math::Euler(rotationJigAmount * std::sin(rotationTime) * power));
    // With power 0.1 and amount (0.1, -0.1, 0.1), a base scale of 1 peaks at (1.01, 0.99, 1.01).
    if (jigScale) t->SetLocalScale(baseScale + scaleJigAmount * std::sin(scaleTime) * power);
}

void Jiggler::VisitFields(platform::FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("power", power);
    visitor.Field("jigPosition", jigPosition);
    visitor.Field("positionJigAmount", positionJigAmount);
    visitor.Field("positionFrequency", positionFrequency);
    visitor.Field("jigRotation", jigRotation);
    visitor.Field("rotationJigAmount", rotationJigAmount);
    visitor.Field("rotationFrequency", rotationFrequency);
    visitor.Field("jigScale", jigScale);
    visitor.Field("scaleJigAmount", scaleJigAmount);
    visitor.Field("scaleFrequency", scaleFrequency);
}

}  // namespace game
