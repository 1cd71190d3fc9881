#pragma once
// The bomb of a grenade post: hidden until thrown, then a ballistic flight to its landing point in a time
// set by its shot speed, nose along the arc; on landing it falls under physics with a fuse effect following
// it, and explodes a few seconds later at the player's runner.

#include "platform/render/MeshRenderer.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

#include <cstdint>
#include <vector>

namespace game {

class Bomb final : public platform::Behaviour {
    PLATFORM_COMPONENT(Bomb)

public:
    // The bomb is on the ground once it is this close above its landing point.
    static constexpr float LandingHeight = 0.5f;

    float LongTimeExplosion = 3;  // seconds from landing to explosion
    float hurtDisc = 5;           // blast radius
    float ShotSpeed = 20;         // launch-to-target distance flown a second
    float g = -20;                // vertical acceleration of the flight
    int32_t DropSoldier = 1;

    platform::Transform* PointB() const { return _pointB.get(); }
    void SetPointB(platform::Transform* point) { _pointB = point; }
    // Shows the bomb and launches it at PointB.
    void ThrowBomb();

    // The planned flight time and the launch velocity of the last throw.
    float flightTime() const { return time; }
    const platform::Vector3& launchVelocity() const { return speed; }
    bool isThrown() const { return isStartThrow; }
    bool hasLanded() const { return isStop; }

    void VisitFields(platform::FieldVisitor& visitor) override;

protected:
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(const platform::Collision& collision) override;

private:
    // Every physics step from the landing on: a body of its own; the first time, the fuse and the timer.
    void Land();
    void Explode();
    // The nose's pitch along the flight, degrees.
    float Pitch(const platform::Vector3& velocity) const;

    float time = 0;
    platform::Ref<platform::Transform> _pointA;
    platform::Ref<platform::Transform> _pointB;
    platform::Vector3 speed{0, 0, 0};
    platform::Vector3 Gravity{0, 0, 0};
    platform::Vector3 currentAngle{0, 0, 0};
    bool isStop = false;
    float dTime = 0;
    bool isStartThrow = false;
    bool prepareBomb = false;
    platform::Ref<platform::GameObject> effect_1;
    std::vector<platform::Ref<platform::MeshRenderer>> meshRenderers;
};

}  // namespace game
