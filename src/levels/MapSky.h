#pragma once
// The colour of a map's sky: while it is live, the main camera clears to it. A map brings it with its sun
// and fog, so that each time of day has a sky to match.

#include "platform/math/Math.h"
#include "platform/scene/Behaviour.h"

namespace game {

class MapSky final : public platform::Behaviour {
    PLATFORM_COMPONENT(MapSky)

public:
    platform::Color color{0.37f, 0.71f, 0.96f, 1};

    void VisitFields(platform::FieldVisitor& visitor) override;

protected:
    void OnEnable() override;
};

}  // namespace game
