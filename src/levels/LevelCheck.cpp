/*
 * Walks an instantiated level and appends to the caller's list a fault for each thing the game
 * would miss in it. A namespace-scope initializer registers CheckLevel as a template check;
 * CheckLevel picks levels by their resource path and runs a short-lived LevelRules over the
 * instance. Run applies the rules for the whole level first, then visits the tree, parents before
 * children, and tests each object by its tags and components. A fault does not stop the walk, so
 * one run can report several.
 */
#include "levels/LevelCheck.h"

#include "core/Cfg.h"
#include "core/TransformExtensions.h"
#include "hazards/CoursePieces.h"
#include "hazards/Grenade.h"
#include "hazards/Panzer.h"
#include "levels/MapSky.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Light.h"
#include "platform/scene/GameObject.h"
#include "stretcher/Multiple.h"
#include "stretcher/Soldier.h"

#include <functional>
#include <vector>

namespace game {

namespace {

// A lower bound: Post accepts a holder with more points than this.
constexpr size_t LandingPoints = 9;

// Borrows the level, its source and the fault list by reference, so it must not outlive the
// CheckLevel call that makes it.
class LevelRules {
public:
    LevelRules(platform::GameObject& level, const platform::TemplateSource& source, platform::AssetErrors& errors)
        : level_(level), source_(source), errors_(errors) {}

    void Run() {
        Whole();
        Visit(*level_.transform());
    }

private:
    // Names an object by its path below the level root, for the message.
    std::string PathOf(const platform::GameObject& object) const {
        // Builds the path from the object upwards, putting each ancestor in front: P_0 below
        // BornPos becomes "BornPos/P_0". The level root itself is left out, except when it is the
        // object being named.
        std::string path = object.name();
        for (const platform::Transform* up = object.transform()->parent(); up && up != level_.transform(); up = up->parent())
            path = up->gameObject()->name() + "/" + path;
        return path;
    }

    // The pointer gives the object's place in the source file. The overload below leaves it empty,
    // because a thing missing from the whole level has no place to point at.
    void Fault(const platform::GameObject& object, const std::string& message) {
        std::string text = "'";
        text.append(PathOf(object)).append("' ").append(message);
        errors_.push_back({source_.file, source_.PointerOf(object), std::move(text)});
    }
    void Fault(const std::string& message) { errors_.push_back({source_.file, "", message}); }

    static platform::GameObject* Find(platform::GameObject& from, const std::string& name) {
        platform::Transform* found = TransformExtensions::GetChildByName(from.transform(), name);
        return found ? found->gameObject() : nullptr;
    }

    // What the whole level must hold once.
    void Whole() {
        // P_0 is looked for only once BornPos is found, so a missing start yields one fault, not
        // two.
        platform::GameObject* born = Find(level_, "BornPos");
        if (!born)
            Fault("has no start \"BornPos\"");
        else if (!Find(*born, "P_0"))
            Fault(*born, "has no child \"P_0\", the runner's start");
        if (!Find(level_, "Soldiers")) Fault("has no \"Soldiers\" holding its soldiers");
        // The first scene has no light of its own: each map brings its time of day.
        platform::GameObject* lighting = Find(level_, "Lighting");
        // All three components must sit on the Lighting object itself, not on its children; one
        // message covers whichever is absent.
        if (!lighting)
            Fault("has no \"Lighting\" with its sun, fog and sky");
        else if (!lighting->GetComponent<platform::Light>() || !lighting->GetComponent<platform::RenderSettings>() ||
                 !lighting->GetComponent<MapSky>())
            Fault(*lighting, "needs a Light, a RenderSettings and a MapSky");
        // The tag and the trigger collider must be on the same object: a tagged object whose
        // collider is solid does not count. Several matches are fine.
        for (const char* tag : {"finish", "end"}) {
            bool found = false;
            ForEach([&](platform::GameObject& object) {
                auto* trigger = object.GetComponent<platform::Collider>();
                // Keeping the earlier result stops a later object that does not match from
                // clearing a hit.
                found = found || (object.CompareTag(tag) && trigger && trigger->isTrigger());
            });
            if (!found) Fault(std::string("has no \"") + tag + "\" trigger volume");
        }
    }

    void ForEach(const std::function<void(platform::GameObject&)>& visit) { ForEach(*level_.transform(), visit); }
    static void ForEach(platform::Transform& at, const std::function<void(platform::GameObject&)>& visit) {
        visit(*at.gameObject());
        for (platform::Transform* child : at.children()) ForEach(*child, visit);
    }

    void Visit(platform::Transform& at) {
        platform::GameObject& object = *at.gameObject();
        Tagged(object);
        // This rule and those below go by component, whatever the tag. A "turnoff" object without
        // a TurnOff is reported by Tagged instead.
        if (auto* turn = object.GetComponent<TurnOff>(); turn && !turn->dir)
            Fault(object, "turns nowhere: its TurnOff has no dir");
        if (object.GetComponent<Grenade>()) Post(object);
        if (auto* tank = object.GetComponent<Panzer>()) Tank(object, *tank);
        if (auto* row = object.GetComponent<Multiple>()) Row(object, *row);
        for (platform::Transform* child : at.children()) Visit(*child);
    }

    // Every tag that the runner reacts to, and the component it then looks for.
    void Tagged(platform::GameObject& object) {
        // The condition is worked out for every object before the tag is compared, so it must be
        // harmless on objects that carry none of these tags.
        auto needs = [&](const char* tag, bool has, const char* what) {
            if (object.CompareTag(tag) && !has) Fault(object, std::string("is tagged \"") + tag + "\" but has " + what);
        };
        needs("turnoff", object.GetComponent<TurnOff>(), "no TurnOff");
        needs("jump", object.GetComponentInParent<Bridge>(true), "no Bridge on it or above it");
        needs("soldier", object.GetComponentInParent<Soldier>(true), "no Soldier on it or above it");
        needs("obstacle", object.GetComponentInParent<Obstacle>(true), "no Obstacle on it or above it");
        needs("panzer", object.GetComponentInParent<Panzer>(true), "no Panzer on it or above it");
        // Unlike the tags above, which accept a component on a parent, this one and "grenade" want
        // it on the tagged object itself, together with the layer. Either lack gives the same
        // message.
        needs("radar", object.GetComponent<Panzer>() && object.layer() == platform::LayerMask::NameToLayer("panzer"),
              "no Panzer, or is not on the layer \"panzer\"");
        needs("grenade", object.GetComponent<Grenade>() && object.layer() == platform::LayerMask::NameToLayer("grenade"),
              "no Grenade, or is not on the layer \"grenade\"");
    }

    void Post(platform::GameObject& post) {
        platform::GameObject* points = Find(post, "endPoints");
        // Only direct children count. A missing holder counts as zero points, so it gives the same
        // fault as an empty one.
        size_t count = points ? points->transform()->childCount() : 0;
        if (count < LandingPoints)
            Fault(post, "has " + std::to_string(count) + " landing points under \"endPoints\", fewer than " +
                            std::to_string(LandingPoints));
    }

    void Tank(platform::GameObject& tank, const Panzer& panzer) {
        std::string prefix = Panzer::PartPrefix(panzer.id);
        std::vector<std::string> parts{prefix + "_Track_l", prefix + "_Track_r"};
        // With prefix P, the first round adds P_Track_Wheel_l_01 and P_Track_Wheel_r_01. The zero
        // is literal, so the names keep two digits only up to wheel 9.
        for (int k = 1; k <= Panzer::WheelsPerSide; ++k)
            for (const char* side : {"l", "r"}) parts.push_back(prefix + "_Track_Wheel_" + side + "_0" + std::to_string(k));
        for (const std::string& part : parts)
            if (!Find(tank, part)) {
                // Stops at the first missing part: a wrong model number would miss them all and
                // flood the list with one mistake.
                Fault(tank, "is model " + std::to_string(panzer.id) + " but has no '" + part + "'");
                return;
            }
    }

    void Row(platform::GameObject& object, const Multiple& row) {
        // A colour takes four numbers in the flat list, and the division drops an incomplete one:
        // 10 numbers make 2 colours, so 3 platforms would be a fault. Spare colours are accepted.
        size_t platforms = row.mults.size(), colours = row.colors.size() / 4;
        if (platforms > Cfg::mult.size())
            Fault(object, "has " + std::to_string(platforms) + " platforms, more than the " +
                              std::to_string(Cfg::mult.size()) + " multipliers");
        if (platforms > colours)
            Fault(object, "has " + std::to_string(platforms) + " platforms but colours for " + std::to_string(colours));
    }

    platform::GameObject& level_;
    const platform::TemplateSource& source_;
    platform::AssetErrors& errors_;
};

// The comma expression exists for its call; the constant only gives it a place to run during
// static initialization.
const bool registered = (platform::AddTemplateCheck(CheckLevel), true);

}  // namespace

void CheckLevel(const std::string& resourcePath, platform::GameObject& instance, const platform::TemplateSource& source,
                platform::AssetErrors& errors) {
    // Searching from position 0 only makes this a prefix test: "Maps/level1" passes, while
    // "Old/Maps/level1" is left alone.
    if (resourcePath.rfind("Maps/", 0) != 0) return;
    LevelRules(instance, source, errors).Run();
}

}  // namespace game
