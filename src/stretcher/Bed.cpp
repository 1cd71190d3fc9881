/*
 * Finds its two sides at creation and does the rest on the first entry of an object tagged Player.
 * That entry carries the multiplier from the parent platform to the level's data, then moves
 * riders from the runner's stretcher to the bed, then writes the trace. Missing pieces do not stop
 * it: without an Estrade no multiplier is recorded, and without a PlayerCharactor, a stretcher or
 * riders nothing is laid.
 */
#include "stretcher/Bed.h"

#include "core/DataManager.h"
#include "core/TransformExtensions.h"
#include "effects/Sounds.h"
#include "effects/Vibrator.h"
#include "platform/app/Log.h"
#include "platform/app/Trace.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "runners/PlayerCharactor.h"
#include "stretcher/Estrade.h"
#include "stretcher/Soldier.h"
#include "stretcher/Stretcher.h"

#include <cstdint>
#include <string>

PLATFORM_REGISTER_COMPONENT(game::Bed)

namespace game {

namespace {

// Lays the top rider of `stretcher` on the mattress below `side`; false when there is none to lay.
bool LayTopSoldier(Stretcher& stretcher, platform::Transform& bed, platform::Transform* side) {
    // This check also guards the next step, since front() needs at least one soldier in the
    // returned list.
    if (!stretcher.IsHaveSoldier()) return false;
    platform::Ref<platform::GameObject> top = stretcher.GetUpSoldiers(1).front();
    top->transform()->SetParent(&bed, true);
    platform::Transform* mattress = TransformExtensions::GetChildByName(side, "Bed_Matress");
    auto* soldier = top->GetComponent<Soldier>();
    // The target lies LayHeight above the mattress: a mattress at height 0.5 gives 1.2. Without a
    // Soldier component or a mattress the rider still goes under the bed and counts as laid, but
    // is not sent anywhere.
    if (soldier && mattress) soldier->MoveToBed(mattress->position() + platform::Vector3{0, Bed::LayHeight, 0});
    return true;
}

}  // namespace

void Bed::OnCreate() {
    left = TransformExtensions::GetChildByName(transform(), "Left");
    right = TransformExtensions::GetChildByName(transform(), "Right");
    for (const char* side : {"Left", "Right"}) {
        platform::Transform* found = TransformExtensions::GetChildByName(transform(), side);
        if (!found || !TransformExtensions::GetChildByName(found, "Bed_Matress"))
            platform::Log::Warning("the bed '" + gameObject()->name() + "' has no '" + side + "' with a 'Bed_Matress'");
    }
}

void Bed::OnTriggerEnter(platform::Collider& other) {
    platform::GameObject* entering = other.gameObject();
    // The tag is tested before the flag is raised, so other objects passing through do not use the
    // bed up.
    if (!entering->CompareTag("Player") || isTrigger) return;
    isTrigger = true;
    platform::Transform* piece = transform()->parent();
    auto* estrade = piece ? piece->gameObject()->GetComponent<Estrade>() : nullptr;
    if (!estrade) platform::Log::Warning("the bed '" + gameObject()->name() + "' is not on a platform with an Estrade");
    // The 0 only reaches the trace line; the level's multiplier is left alone when there is no
    // Estrade.
    float mult = estrade ? estrade->mult : 0;
    if (estrade)
        if (DataManager* data = DataManager::Instance()) data->mult = mult;
    int64_t laid = 0;
    auto* runner = entering->GetComponentInChildren<PlayerCharactor>(true);
    if (Stretcher* stretcher = runner ? runner->_stretcher.get() : nullptr) {
        // Each round looks at the stretcher afresh, so a single rider goes to the left, the right
        // stays empty and laid ends at 1.
        for (platform::Transform* side : {left.get(), right.get()})
            if (LayTopSoldier(*stretcher, *transform(), side)) ++laid;
        // The stack line and the sound need a soldier actually laid, while the bed line below is
        // written for an empty stretcher too.
        if (laid > 0) {
            platform::Trace::Event("stack", {{"op", std::string("bed")},
                                             {"count", static_cast<int64_t>(stretcher->Soldiers().size())}});
            Sounds::Play(Sounds::Bed);
        }
    }
    // The platform number is its place among its siblings, counted from 0; a bed without a parent
    // also reports 0.
    platform::Trace::Event("bed", {{"platform", static_cast<int64_t>(piece ? piece->GetSiblingIndex() : 0)},
                                   {"mult", static_cast<double>(mult)},
                                   {"laid", laid}});
    Vibrator::SetVibrator(1);
}

void Bed::VisitFields(platform::FieldVisitor& visitor) {
    BaseBehaviour::VisitFields(visitor);
    visitor.Field("isTrigger", isTrigger);
    visitor.Field("left", left);
    visitor.Field("right", right);
}

}  // namespace game
