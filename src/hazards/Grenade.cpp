/*
 * Gathers a post's bomb and landing points at creation, then on the first ThrowGrenade gives the
 * bomb a random target and launches it.
 */
#include "hazards/Grenade.h"

#include "core/TransformExtensions.h"
#include "hazards/Bomb.h"
#include "platform/app/Log.h"
#include "platform/app/Random.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

#include <algorithm>

PLATFORM_REGISTER_COMPONENT(game::Grenade)

namespace game {

void Grenade::OnCreate() {
    _bomb = gameObject()->GetComponentInChildren<Bomb>(true);
    if (platform::Transform* points = TransformExtensions::GetChildByName(transform(), "endPoints"))
        for (platform::Transform* point : points->children()) endPoints.emplace_back(point);
}

void Grenade::ThrowGrenade() {
    if (isThrowCompeled) return;
    // Set before the checks below, so a post that cannot throw warns once and not at each call.
    isThrowCompeled = true;
    // Twelve points give 9 choices, four give 4, and none gives 0, which is caught before an index
    // is drawn.
    int choices = std::min(AimedPoints, static_cast<int>(endPoints.size()));
    if (choices == 0 || !_bomb) {
        platform::Log::Warning("the grenade post '" + gameObject()->name() + "' has no bomb or no landing point");
        return;
    }
    Bomb& bomb = *_bomb;
    bomb.SetPointB(endPoints[static_cast<size_t>(platform::Random::Range(0, choices))].get());
    bomb.ThrowBomb();
}

void Grenade::VisitFields(platform::FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("isThrowCompeled", isThrowCompeled);
    visitor.Field("_bomb", _bomb);
    visitor.Field("endPoints", endPoints);
}

}  // namespace game
