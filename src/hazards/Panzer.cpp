/*
 * Drives a tank whose look is chosen among several models under one object. OnCreate hides the
 * models, remembers the one matching id and collects its tracks and wheels by name;
 * SetIsCanMove(true) shows that model and lets Update run. Update animates the running gear first,
 * then moves the tank and adds up the distance, which ends in a turn for a patrol and in
 * destruction for an ambush. During a turn the tween owns the heading and Update leaves the
 * position alone.
 */
#include "hazards/Panzer.h"

#include "core/TransformExtensions.h"
#include "platform/app/Log.h"
#include "platform/app/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/World.h"
#include "platform/tween/Tweens.h"

#include <charconv>
#include <optional>
#include <string_view>

PLATFORM_REGISTER_COMPONENT(game::Panzer)

namespace game {

namespace {

// The model number of a child named like "Tank_3", or none.
std::optional<int32_t> ModelNumber(std::string_view name) {
    // The number is the piece between the first and second underscore: "Tank_3_old" gives 3, while
    // "SM_Veh_German_Tank_01" gives "Veh" and so none.
    size_t first = name.find('_');
    if (first == std::string_view::npos) return std::nullopt;
    std::string_view piece = name.substr(first + 1);
    piece = piece.substr(0, piece.find('_'));
    int32_t number = 0;
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
    // The whole piece must be a number that fits: "Tank_3b", "Tank_" and a value too big for 32
    // bits all give none.
    if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    return number;
}

}  // namespace

std::string Panzer::PartPrefix(int32_t modelId) {
    // Model 3 is the American one, "SM_Veh_American_Tank_03"; other ids are German. The zero is
    // fixed text, not padding, so 10 would give "_Tank_010".
    return std::string("SM_Veh_") + (modelId == 3 ? "American" : "German") + "_Tank_0" + std::to_string(modelId);
}

void Panzer::OnCreate() {
    // Children without a model number are not models; every model but the chosen one stays hidden.
    for (platform::Transform* child : transform()->children()) {
        std::optional<int32_t> number = ModelNumber(child->gameObject()->name());
        if (!number) continue;
        if (*number == id) {
            child->gameObject()->SetActive(true);
            panzer_model = child->gameObject();
        }
        // The chosen model ends up hidden too, and SetIsCanMove shows it when the tank starts.
        child->gameObject()->SetActive(false);
    }
    std::string prefix = PartPrefix(id);
    auto part = [&](const std::string& name) -> platform::Transform* {
        platform::Transform* found = TransformExtensions::GetChildByName(transform(), name);
        // A missing part is warned about and leaves an empty reference, which the animation skips.
        if (!found) platform::Log::Warning("the tank '" + gameObject()->name() + "' has no part '" + name + "'");
        return found;
    };
    tank_Track_l = part(prefix + "_Track_l");
    tank_Track_r = part(prefix + "_Track_r");
    // The zero is fixed text here as well: the wheels run from "_01" to "_09" and then "_010".
    for (int k = 1; k <= WheelsPerSide; ++k) {
        track_Wheel_l.emplace_back(part(prefix + "_Track_Wheel_l_0" + std::to_string(k)));
        track_Wheel_r.emplace_back(part(prefix + "_Track_Wheel_r_0" + std::to_string(k)));
    }
    auto* radar = gameObject()->GetComponent<platform::BoxCollider>();
    if (MoveType == MoveAmbush) {
        if (radar) radar->SetEnabled(true);
    } else if (MoveType == MovePatrol) {
        // Has to follow the loop above, which finds the model to show and would otherwise hide it
        // again.
        SetIsCanMove(true);
        if (radar) radar->SetEnabled(false);
    }
}

void Panzer::SetIsCanMove(bool canMove) {
    _isCanMove = canMove;
    // Stopping leaves the model visible where it stands.
    if (!canMove) return;
    if (platform::GameObject* model = panzer_model.get()) model->SetActive(true);
}

void Panzer::Update() {
    if (!_isCanMove) return;
    float dt = platform::Time::deltaTime();
    AnimateTracksAndWheels(dt);
    platform::Transform* self = transform();
    platform::Vector3 step = self->forward() * dt * MoveSpeed;
    if (MoveType == MoveAmbush) {
        currMoveDistance += glm::length(step);
        // The step that reaches the limit is counted but not taken. With a limit of 4 and steps of
        // 1 the tank moves three times and is destroyed on the fourth.
        if (currMoveDistance >= MoveMaxDisctance) {
            platform::Destroy(gameObject());
            return;
        }
    } else if (MoveType == MovePatrol) {
        // The tracks and wheels have already moved by now, so they keep running while the tank
        // turns on the spot.
        if (turning) return;
        currMoveDistance += glm::length(step);
        if (currMoveDistance >= MoveMaxDisctance) {
            TurnDir();
            return;
        }
    } else {
        return;
    }
    self->SetPosition(self->position() + step);
}

void Panzer::AnimateTracksAndWheels(float dt) {
    _offset += dt * MoveSpeed;
    for (const auto& track : {tank_Track_l, tank_Track_r})
        if (auto* renderer = track ? track->gameObject()->GetComponent<platform::MeshRenderer>() : nullptr)
            renderer->material()->SetTextureOffset("_MainTex", {0, _offset});
    // The accumulated angle, not the frame's share, turns the wheels each frame: they spin up as they go.
    _angle_x += dt * MoveSpeed;
    // At speed 2 with frames of 0.5 s, _angle_x is 1, 2, 3 and the wheels have turned 1, 3, 6
    // degrees in all.
    for (const auto* side : {&track_Wheel_l, &track_Wheel_r})
        for (const auto& wheel : *side)
            if (platform::Transform* turned = wheel.get()) turned->Rotate({_angle_x, 0, 0}, platform::Space::Self);
}

void Panzer::TurnDir() {
    // Holds Update back until the tween completes; the distance is cleared there too, or the next
    // frame would start another turn.
    turning = true;
    platform::Vector3 about = transform()->eulerAngles() + platform::Vector3{0, 180, 0};
    auto turn = platform::RotateToEuler(transform(), about, TurnSeconds);
    // The callback uses this tank directly, so the tween must not complete after the tank is gone.
    turn->OnComplete([this] {
        turning = false;
        currMoveDistance = 0;
    });
    tweenList.push_back(turn);
}

void Panzer::VisitFields(platform::FieldVisitor& visitor) {
    BaseBehaviour::VisitFields(visitor);
    visitor.Field("id", id);
    visitor.Field("MoveType", MoveType);
    visitor.Field("MoveMaxDisctance", MoveMaxDisctance);
    visitor.Field("MoveSpeed", MoveSpeed);
    visitor.Field("DropSoldier", DropSoldier);
    visitor.Field("currMoveDistance", currMoveDistance);
    visitor.Field("turning", turning);
    visitor.Field("_isCanMove", _isCanMove);
    visitor.Field("tank_Track_l", tank_Track_l);
    visitor.Field("tank_Track_r", tank_Track_r);
    visitor.Field("track_Wheel_l", track_Wheel_l);
    visitor.Field("track_Wheel_r", track_Wheel_r);
    visitor.Field("_offset", _offset);
    visitor.Field("_angle_x", _angle_x);
    visitor.Field("panzer_model", panzer_model);
}

}  // namespace game
