#pragma once
// A tank on the course. A patrolling tank drives back and forth over a fixed distance, turning about at
// each end; an ambush tank stays hidden until a runner's radar ray finds its radar box, then drives a fixed
// distance and vanishes. Its tracks scroll and its wheels spin while it is active. One template holds
// several models; `id` picks the one shown.

#include "core/BaseBehaviour.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class Panzer final : public BaseBehaviour {
    PLATFORM_COMPONENT(Panzer)

public:
    static constexpr int MovePatrol = 0, MoveAmbush = 1;
    static constexpr int WheelsPerSide = 10;
    static constexpr float TurnSeconds = 1;

    int32_t id = 1;
    int32_t MoveType = MovePatrol;
    float MoveMaxDisctance = 4;
    float MoveSpeed = 2;
    int32_t DropSoldier = 1;

    bool IsCanMove() const { return _isCanMove; }
    // True shows the model and starts the tank.
    void SetIsCanMove(bool canMove);
    // Turns about over a second, then drives the same distance back.
    void TurnDir();

    // The name every part of model `id` starts with: "SM_Veh_German_Tank_01".
    static std::string PartPrefix(int32_t id);

    void VisitFields(platform::FieldVisitor& visitor) override;

protected:
    void OnCreate() override;
    void Update() override;

private:
    void AnimateTracksAndWheels(float dt);

    float currMoveDistance = 0;
    bool turning = false;
    bool _isCanMove = false;
    platform::Ref<platform::Transform> tank_Track_l;
    platform::Ref<platform::Transform> tank_Track_r;
    std::vector<platform::Ref<platform::Transform>> track_Wheel_l;
    std::vector<platform::Ref<platform::Transform>> track_Wheel_r;
    float _offset = 0;
    float _angle_x = 0;
    platform::Ref<platform::GameObject> panzer_model;
};

}  // namespace game
