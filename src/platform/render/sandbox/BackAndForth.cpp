#include "platform/render/sandbox/BackAndForth.h"

#include "platform/app/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Transform.h"

#include <cmath>

namespace platform {

void BackAndForth::Start() { start_ = transform()->localPosition(); }

void BackAndForth::FixedUpdate() {
    if (period <= 0) return;
    phase_ = std::fmod(phase_ + Time::deltaTime(), period);
    // 0 at the start, 1 at the far end, half-way at a quarter and three quarters of the trip.
    float along = 0.5f - 0.5f * std::cos(2 * math::Pi * phase_ / period);
    transform()->SetLocalPosition(start_ + offset * along);
}

void BackAndForth::VisitFields(FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("offset", offset);
    visitor.Field("period", period);
}

}  // namespace platform

PLATFORM_REGISTER_COMPONENT(platform::BackAndForth)
