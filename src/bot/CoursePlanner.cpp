#include "bot/CoursePlanner.h"

#include "core/Game.h"
#include "hazards/Bomb.h"
#include "hazards/CoursePieces.h"
#include "hazards/Panzer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"
#include "runners/Charactor.h"
#include "stretcher/Soldier.h"
#include "stretcher/Stretcher.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

namespace {

constexpr float RunnerHalfWidth = 0.8f;   // the capsule and the stretcher's poles, with a margin
constexpr float PickUpHalfWidth = 0.7f;   // how close a soldier must lie to the runner's path
constexpr float ForwardSpeed = 8;         // units a second before the finish line
constexpr float SidewaysSpeed = 9;        // what a brisk drag gives
constexpr float SoldierValue = 1;
constexpr float DeadlyCost = -60;         // a hit with nothing to lose, or a blast
constexpr float HitCostPerSoldier = -3;
constexpr float KnockBackCost = -12;      // a hit throws the runner back and maybe off the course
constexpr float StepCost = 0.04f;         // a little for every unit of steering, so the path stays calm
constexpr float CandidateStep = 0.25f;
constexpr float FinishValue = 20;         // through the finish line, whatever it takes
constexpr float HomePull = 0.12f;         // a unit off the next gate's middle costs this much
constexpr float OffLaneCost = 5;          // and a unit beyond the lane's edge: no soldier lies out there
constexpr float AlongsideAhead = 1;       // units ahead at which something alongside starts to count

// Half a box's extent across and along the runner's way, from its turned corners.
struct Footprint {
    float halfSide, halfAhead;
};

Footprint FootprintOf(const platform::BoxCollider& box, const platform::Transform& runner) {
    platform::Vector3 size = box.size() * box.transform()->lossyScale();
    platform::Vector3 halfRight = box.transform()->right() * (size.x / 2);
    platform::Vector3 halfForward = box.transform()->forward() * (size.z / 2);
    auto along = [&](const platform::Vector3& axis) {
        return std::abs(glm::dot(halfRight, axis)) + std::abs(glm::dot(halfForward, axis));
    };
    return {along(runner.right()), along(runner.forward())};
}

}  // namespace

std::vector<CoursePlanner::Ahead> CoursePlanner::Survey(const Charactor& runner, int carried) const {
    const platform::Transform& self = *runner.transform();
    platform::Vector3 origin = self.position(), forward = self.forward(), right = self.right();
    auto inFrame = [&](const platform::Vector3& p) {
        platform::Vector3 d = p - origin;
        return platform::Vector2{glm::dot(d, right), glm::dot(d, forward)};
    };
    std::vector<Ahead> found;
    auto add = [&](const platform::Vector3& center, float halfSide, float halfAhead, float value) {
        platform::Vector2 at = inFrame(center);
        if (at.y + halfAhead < 0 || at.y - halfAhead > LookAhead) return;
        found.push_back({at.x - halfSide, at.x + halfSide, at.y - halfAhead, at.y + halfAhead, value});
    };

    for (const platform::Ref<Soldier>& held : soldiers_) {
        Soldier* soldier = held.get();
        if (!soldier || soldier->isExtricate) continue;
        platform::Transform* body = soldier->Pelvis ? soldier->Pelvis.get() : soldier->transform();
        add(body->position(), PickUpHalfWidth, 0.5f, SoldierValue);
    }
    // What a hit costs: the soldiers it throws, or the run itself with an empty stretcher.
    auto lose = [&](int dropSoldier) { return HitCostPerSoldier * static_cast<float>(std::min(dropSoldier, carried)); };
    auto hitCost = [&](int dropSoldier) { return carried == 0 ? DeadlyCost : lose(dropSoldier) + KnockBackCost; };
    for (const platform::Ref<platform::BoxCollider>& held : boxes_) {
        platform::BoxCollider* box = held.get();
        if (!box || !box->isActiveAndEnabled()) continue;
        platform::GameObject& object = *box->gameObject();
        float value = 0;
        if (object.CompareTag("obstacle")) {
            auto* piece = object.GetComponentInParent<Obstacle>(true);
            value = hitCost(piece ? piece->DropSoldier : 1);
        } else if (object.CompareTag("panzer")) {
            auto* tank = object.GetComponentInParent<Panzer>(true);
            value = hitCost(tank ? tank->DropSoldier : 1);
        } else if (object.CompareTag("radar")) {
            value = carried == 0 ? DeadlyCost / 2 : HitCostPerSoldier;  // it wakes a tank
        } else if (object.CompareTag("jump")) {
            auto* ramp = object.GetComponentInParent<Bridge>(true);
            value = lose(ramp ? ramp->DropSoldier : 1);
        } else if (object.GetComponent<Wall>()) {
            value = DeadlyCost;
        } else if (object.CompareTag("finish")) {
            value = FinishValue;
        } else if (object.CompareTag("turnoff")) {
            auto* turn = object.GetComponent<TurnOff>();
            value = turn && !turn->isTrigger ? FinishValue : 0;
        }
        if (value == 0) continue;
        Footprint foot = FootprintOf(*box, self);
        add(box->transform()->TransformPoint(box->center()), foot.halfSide + RunnerHalfWidth, foot.halfAhead, value);
    }
    for (const platform::Ref<Bomb>& held : bombs_) {
        Bomb* bomb = held.get();
        if (!bomb || !bomb->isThrown()) continue;
        platform::Vector3 blast = bomb->hasLanded() || !bomb->PointB() ? bomb->transform()->position() : bomb->PointB()->position();
        add(blast, bomb->hurtDisc + RunnerHalfWidth, bomb->hurtDisc, hitCost(bomb->DropSoldier));
    }
    return found;
}

void CoursePlanner::Gather() {
    soldiers_.clear();
    for (Soldier* soldier : platform::FindObjectsOfType<Soldier>(true)) soldiers_.emplace_back(soldier);
    boxes_.clear();
    for (platform::BoxCollider* box : platform::FindObjectsOfType<platform::BoxCollider>(true)) {
        const platform::GameObject& object = *box->gameObject();
        bool piece = object.CompareTag("obstacle") || object.CompareTag("panzer") || object.CompareTag("radar") ||
                     object.CompareTag("jump") || object.CompareTag("finish") || object.CompareTag("turnoff");
        if (piece || object.GetComponent<Wall>()) boxes_.emplace_back(box);
    }
    bombs_.clear();
    for (Bomb* bomb : platform::FindObjectsOfType<Bomb>(true)) bombs_.emplace_back(bomb);
}

float CoursePlanner::BestOffset(const Charactor& runner) {
    if (Game* game = Game::Instance(); game && game->levelEntries() != gatheredFor_) {
        gatheredFor_ = game->levelEntries();
        Gather();
    }
    int carried = 0;
    if (Stretcher* stretcher = runner._stretcher.get()) carried = static_cast<int>(stretcher->Soldiers().size());
    std::vector<Ahead> ahead = Survey(runner, carried);
    const platform::Transform& self = *runner.transform();
    // The course runs through its turns to the finish line: the middle of the next of them ahead is home,
    // and its gate spans the lane, whose edges the runner keeps inside.
    float home = 0, laneHalf = std::numeric_limits<float>::infinity(), nearest = std::numeric_limits<float>::infinity();
    for (const platform::Ref<platform::BoxCollider>& held : boxes_) {
        platform::BoxCollider* box = held.get();
        if (!box) continue;
        platform::GameObject& gate = *box->gameObject();
        auto* turn = gate.GetComponent<TurnOff>();
        if (!gate.CompareTag("finish") && !(gate.CompareTag("turnoff") && turn && !turn->isTrigger)) continue;
        platform::Vector3 toGate = box->transform()->TransformPoint(box->center()) - self.position();
        float gateAhead = glm::dot(toGate, self.forward());
        if (gateAhead <= 0 || gateAhead >= nearest) continue;
        nearest = gateAhead;
        home = glm::dot(toGate, self.right());
        laneHalf = FootprintOf(*box, self).halfSide - RunnerHalfWidth;
    }
    float best = 0, bestScore = -std::numeric_limits<float>::infinity();
    for (float offset = -Reach; offset <= Reach + 1e-3f; offset += CandidateStep) {
        // Off the ground is off the course.
        platform::Vector3 probe = self.position() + self.right() * offset + self.forward() * 3.0f + platform::Vector3{0, 2, 0};
        if (!platform::Physics::Raycast(probe, {0, -1, 0}, 4, platform::LayerMask::GetMask("ground"))) continue;
        float score = -StepCost * std::abs(offset) - HomePull * std::abs(offset - home) -
                      OffLaneCost * std::max(std::abs(offset - home) - laneHalf, 0.0f);
        // Where the runner is sideways while it passes a thing: sliding at full speed towards the offset
        // until it gets there.
        auto sideAt = [&](float aheadDistance) {
            float slid = std::max(aheadDistance, 0.0f) / ForwardSpeed * SidewaysSpeed;
            return offset > 0 ? std::min(offset, slid) : std::max(offset, -slid);
        };
        for (const Ahead& thing : ahead) {
            // What is already alongside only matters where the runner will be, not where it is.
            float from = sideAt(std::max(thing.aheadMin, AlongsideAhead)), to = sideAt(thing.aheadMax);
            if (std::max(from, to) < thing.sideMin || std::min(from, to) > thing.sideMax) continue;
            float nearness = 1 / (1 + std::max(thing.aheadMin, 0.0f) / 10);
            score += thing.value * (thing.value < 0 ? 1 : nearness);
        }
        if (score > bestScore) {
            bestScore = score;
            best = offset;
        }
    }
    return best;
}

}  // namespace game
