/*
 * Copies a small object tree with Instantiate and checks the values, references, placement and
 * callback order of the result. The fixture builds the original and clears the event list, so a
 * test sees just what its own calls recorded. Probe supplies the callback record, while Cargohold
 * carries one field of each kind to copy and notes in OnCreate how much of the copy was ready by
 * then. References are checked in both directions: the copy must point into itself, and the
 * original must be left as it was.
 */
#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/scene/Probe.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using probe::Probe;
using probe::ProbeEvents;

enum class Cargo { None, Medkit, Stretcher };

// A component with a field of every kind that copies differently, and references to check the remapping.
class Cargohold : public Behaviour {
    PLATFORM_COMPONENT(Cargohold)

public:
    float weight = 0;
    std::string label;
    Vector3 offset{0, 0, 0};
    Cargo cargo = Cargo::None;
    std::vector<float> slots;
    Ref<Probe> sibling;     // the probe beside it, inside the copied tree
    Ref<Transform> anchor;  // a transform somewhere
    std::vector<Ref<GameObject>> crew;

    // What OnCreate saw: the copy must be complete by then, references included.
    int siblingNumberSeenAtCreate = -1;
    // Stays at -1 when no child was found. A probe whose number was not copied yet would give 0,
    // so the two failures can be told apart.
    int childNumberSeenAtCreate = -1;
    const Probe* referencedAtCreate = nullptr;

    // The base call comes first so that the fields of Behaviour are visited as well. The three
    // values noted in OnCreate are left out on purpose of the visit: they describe one instance's
    // own creation and are not data to copy.
    void VisitFields(FieldVisitor& visitor) override {
        Behaviour::VisitFields(visitor);
        visitor.Field("weight", weight);
        visitor.Field("label", label);
        visitor.Field("offset", offset);
        visitor.Field("cargo", cargo);
        visitor.Field("slots", slots);
        visitor.Field("sibling", sibling);
        visitor.Field("anchor", anchor);
        visitor.Field("crew", crew);
    }

protected:
    // Looks sideways and downwards, at the probe beside it and at the child below, because both
    // must be filled in before any OnCreate runs. A child named "Ramp" has to carry a Probe, as
    // the result is used without a check.
    void OnCreate() override {
        if (Probe* p = GetComponent<Probe>()) siblingNumberSeenAtCreate = p->number;
        if (Transform* child = transform()->Find("Ramp"))
            childNumberSeenAtCreate = child->GetComponent<Probe>()->number;
        referencedAtCreate = sibling.get();
    }
};

// Ambulance (tag "Vehicle", layer 3)
//   Cabin        Probe(number 7), Cargohold (sibling -> own probe, anchor -> Ambulance, crew -> Ramp +
//   outside)
//     Ramp       Probe(number 9), inactive
//   Wheel        Probe(number 3)
// Depot          outside the tree
class Instantiating : public testing::Test {
protected:
    // Members are built in the order they are declared: the engine before any object, and each
    // parent before the children that are attached to it.
    Engine engine;
    ProbeEvents events;
    GameObject* depot = GameObject::Create("Depot");
    GameObject* ambulance = GameObject::Create("Ambulance");
    Probe* cabin = probe::AddProbe("Cabin", ambulance);
    Probe* ramp = probe::AddProbe("Ramp", cabin->gameObject());
    Probe* wheel = probe::AddProbe("Wheel", ambulance);
    Cargohold* hold = cabin->gameObject()->AddComponent<Cargohold>();

    void SetUp() override {
        ambulance->SetTag("Vehicle");
        ambulance->SetLayer(3);
        ambulance->transform()->SetLocalPosition({10, 0, 0});
        cabin->transform()->SetLocalPosition({0, 1, 2});
        cabin->number = 7;
        ramp->number = 9;
        wheel->number = 3;
        ramp->gameObject()->SetActive(false);
        cabin->target = depot;
        // Points from one branch of the tree into another, so remapping cannot stop at the
        // component's own object or its children.
        wheel->target = ramp->gameObject();
        hold->weight = 2.5f;
        hold->label = "first aid";
        hold->offset = {1, 2, 3};
        hold->cargo = Cargo::Stretcher;
        hold->slots = {1, 2};
        hold->sibling = cabin;
        hold->anchor = ambulance->transform();
        // One entry for each case: inside the tree, outside it, and null. Their order matters, as
        // the tests check them by index.
        hold->crew = {ramp->gameObject(), depot, nullptr};
        hold->SetEnabled(false);
        // Building the tree recorded events of its own. They are dropped so that tests can compare
        // the whole list.
        events.Clear();
    }
};

TEST_F(Instantiating, CopiesTheWholeTreeWithItsFields) {
    GameObject* copy = Instantiate(ambulance);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(ambulance, copy);
    EXPECT_EQ("Ambulance(Clone)", copy->name());
    EXPECT_EQ("Vehicle", copy->tag());
    EXPECT_EQ(3, copy->layer());

    Transform* cabinCopy = copy->transform()->Find("Cabin");
    ASSERT_NE(nullptr, cabinCopy);
    EXPECT_EQ("Cabin", cabinCopy->name());  // only the top object is renamed
    // The ambulance's (10,0,0) plus the cabin's local (0,1,2), which shows that both local
    // positions were copied.
    EXPECT_EQ(Vector3(10, 1, 2), cabinCopy->position());
    EXPECT_EQ(2u, copy->transform()->childCount());
    EXPECT_EQ("Wheel", copy->transform()->GetChild(1)->name());

    Probe* cabinProbe = cabinCopy->GetComponent<Probe>();
    ASSERT_NE(nullptr, cabinProbe);
    EXPECT_NE(cabin, cabinProbe);
    EXPECT_EQ(7, cabinProbe->number);
    Cargohold* holdCopy = cabinCopy->GetComponent<Cargohold>();
    ASSERT_NE(nullptr, holdCopy);
    EXPECT_EQ(2.5f, holdCopy->weight);
    EXPECT_EQ("first aid", holdCopy->label);
    EXPECT_EQ(Vector3(1, 2, 3), holdCopy->offset);
    EXPECT_EQ(Cargo::Stretcher, holdCopy->cargo);
    EXPECT_EQ((std::vector<float>{1, 2}), holdCopy->slots);
    EXPECT_FALSE(holdCopy->enabled());

    GameObject* rampCopy = cabinCopy->Find("Ramp")->gameObject();
    EXPECT_FALSE(rampCopy->activeSelf());
    // The number arrives even though the inactive ramp gets no OnCreate: copying fields does not
    // depend on activation.
    EXPECT_EQ(9, rampCopy->GetComponent<Probe>()->number);
    // The original is untouched.
    EXPECT_EQ("Ambulance", ambulance->name());
    EXPECT_EQ(2u, ambulance->transform()->childCount());
}

TEST_F(Instantiating, ReferencesIntoTheTreePointIntoTheCopyAndOthersKeepTheirTarget) {
    GameObject* copy = Instantiate(ambulance);
    Transform* cabinCopy = copy->transform()->Find("Cabin");
    GameObject* rampCopy = copy->transform()->Find("Cabin/Ramp")->gameObject();
    Cargohold* holdCopy = cabinCopy->GetComponent<Cargohold>();

    // Compared with the probe found in the copy itself. A plain field copy would still give the
    // original's `cabin`.
    EXPECT_EQ(cabinCopy->GetComponent<Probe>(), holdCopy->sibling.get());
    EXPECT_EQ(copy->transform(), holdCopy->anchor.get());
    ASSERT_EQ(3u, holdCopy->crew.size());
    EXPECT_EQ(rampCopy, holdCopy->crew[0].get());
    EXPECT_EQ(depot, holdCopy->crew[1].get());
    EXPECT_EQ(nullptr, holdCopy->crew[2].get());
    EXPECT_EQ(depot, cabinCopy->GetComponent<Probe>()->target.get());
    // The wheel refers to the ramp under the cabin, so the target lies in a different branch of
    // the copy.
    EXPECT_EQ(rampCopy, copy->transform()->Find("Wheel")->GetComponent<Probe>()->target.get());
    // The original's references still point at the original.
    EXPECT_EQ(cabin, hold->sibling.get());
    EXPECT_EQ(ramp->gameObject(), hold->crew[0].get());
}

TEST_F(Instantiating, EachOfSeveralCopiesPointsIntoItselfAndACopyOfACopyIntoItsOwnTree) {
    GameObject* first = Instantiate(ambulance);
    GameObject* second = Instantiate(ambulance);
    // Copied from a copy, whose references already lead into `first`. They must now lead into
    // `third`, neither staying in `first` nor going back to the ambulance.
    GameObject* third = Instantiate(first);
    for (GameObject* copy : {first, second, third}) {
        Transform* cabinCopy = copy->transform()->Find("Cabin");
        Cargohold* holdCopy = cabinCopy->GetComponent<Cargohold>();
        EXPECT_EQ(cabinCopy->GetComponent<Probe>(), holdCopy->sibling.get()) << copy->name();
        EXPECT_EQ(copy->transform(), holdCopy->anchor.get()) << copy->name();
        EXPECT_EQ(cabinCopy->Find("Ramp")->gameObject(), holdCopy->crew[0].get()) << copy->name();
        EXPECT_EQ(depot, holdCopy->crew[1].get()) << copy->name();
    }
    EXPECT_EQ(cabin, hold->sibling.get());
    // Making `third` must not have redirected the references of its source.
    EXPECT_EQ(first->transform(), first->transform()->Find("Cabin")->GetComponent<Cargohold>()->anchor.get());
}

TEST_F(Instantiating, UnderAnInactiveParentTheCopyIsCreatedOnlyOnceThatParentIsActivated) {
    GameObject* rack = GameObject::Create("Rack");
    rack->SetActive(false);
    GameObject* copy = Instantiate(ambulance, rack->transform());
    EXPECT_FALSE(copy->activeInHierarchy());
    // The copy's own flag is set; it is the rack alone that keeps it inactive.
    EXPECT_TRUE(copy->activeSelf());
    // The streamed part is evaluated only when the check fails, so an empty list is never indexed.
    EXPECT_TRUE(events->empty()) << (*events)[0];

    rack->SetActive(true);
    EXPECT_TRUE(copy->activeInHierarchy());
    // Ramp was switched off itself, so activating the rack does not reach it.
    EXPECT_FALSE(copy->transform()->Find("Cabin/Ramp")->gameObject()->activeInHierarchy());
    EXPECT_EQ(
        (std::vector<std::string>{"Cabin.OnCreate", "Wheel.OnCreate", "Cabin.OnEnable", "Wheel.OnEnable"}),
        *events);
}

TEST_F(Instantiating, AReferenceToADestroyedObjectStaysNull) {
    GameObject* gone = GameObject::Create("Gone");
    cabin->target = gone;
    // Destroyed before the copy is made, so the field being copied already reads null.
    DestroyImmediate(gone);
    GameObject* copy = Instantiate(ambulance);
    EXPECT_FALSE(copy->transform()->Find("Cabin")->GetComponent<Probe>()->target);
}

TEST_F(Instantiating, CreationRunsTopDownAfterTheWholeCopyIsBuiltThenEnables) {
    GameObject* copy = Instantiate(ambulance);
    Transform* cabinCopy = copy->transform()->Find("Cabin");
    Cargohold* holdCopy = cabinCopy->GetComponent<Cargohold>();
    // 7 comes from the probe on the same object and 9 from the inactive ramp below. Had creation
    // run while the tree was still being built, these could be 0 or -1.
    EXPECT_EQ(7, holdCopy->siblingNumberSeenAtCreate);
    EXPECT_EQ(9, holdCopy->childNumberSeenAtCreate);
    EXPECT_EQ(cabinCopy->GetComponent<Probe>(), holdCopy->referencedAtCreate);
    // The ramp is inactive, so it is neither created nor enabled.
    EXPECT_EQ(
        (std::vector<std::string>{"Cabin.OnCreate", "Wheel.OnCreate", "Cabin.OnEnable", "Wheel.OnEnable"}),
        *events);
}

TEST_F(Instantiating, UnderAParentTheCopyKeepsItsLocalPlacementUnlessAskedForItsWorldOne) {
    Transform* rack = GameObject::Create("Rack")->transform();
    rack->SetLocalPosition({0, 5, 0});
    rack->SetLocalRotation(math::Euler({0, 90, 0}));
    // With the rack moved, turned and scaled, keeping the world placement means working out a new
    // local position, rotation and scale.
    rack->SetLocalScale({2, 2, 2});
    Transform* original = cabin->transform();  // local (0,1,2) under the ambulance at (10,0,0)

    Transform* local = Instantiate(cabin->gameObject(), rack)->transform();
    EXPECT_EQ(rack, local->parent());
    // The local numbers are taken over as they are, so in the world this copy lands somewhere else
    // than the cabin.
    EXPECT_EQ(Vector3(0, 1, 2), local->localPosition());

    // The world position must stay (10,1,2). Seen from the rack at (0,5,0) that is an offset of
    // (10,-4,2), which is then turned back by 90 degrees and halved, hence the tolerances below.
    Transform* world = Instantiate(cabin->gameObject(), rack, true)->transform();
    EXPECT_EQ(rack, world->parent());
    Vector3 position = world->position();
    EXPECT_NEAR(10, position.x, 1e-4f);
    EXPECT_NEAR(1, position.y, 1e-4f);
    EXPECT_NEAR(2, position.z, 1e-4f);
    EXPECT_LT(math::Angle(original->rotation(), world->rotation()), 1e-2f);
    Vector3 scale = world->lossyScale();
    // A local scale of 0.5 under the rack's 2 gives 1 again.
    EXPECT_NEAR(1, scale.x, 1e-4f);
    EXPECT_NEAR(1, scale.y, 1e-4f);
    EXPECT_NEAR(1, scale.z, 1e-4f);

    // Without a parent the copy is a root where the original is in the world.
    Transform* root = Instantiate(cabin->gameObject())->transform();
    EXPECT_EQ(nullptr, root->parent());
    EXPECT_EQ(Vector3(10, 1, 2), root->position());
}

TEST_F(Instantiating, ATemplateFromAnUnplayedSceneComesAliveOnlyInTheCopy) {
    // Passing false makes a scene that is not played: the frame below must bring no callback from
    // the object in it.
    Scene& templates = engine.world().CreateScene("Templates", false);
    GameObject* prefab = engine.world().CreateObject("Medic", &templates);
    prefab->AddComponent<Probe>()->number = 5;
    engine.RunFrame(1.0f / 60);
    // rfind starting at 0 can match only at the beginning, so this tests for a prefix. The list
    // itself need not be empty, because the ambulance's probes do take part in the frame.
    for (const std::string& e : *events) EXPECT_NE(0u, e.rfind("Medic", 0)) << e;
    events.Clear();

    GameObject* medic = Instantiate(prefab);
    // The copy goes to the active scene, not to the scene of its template.
    EXPECT_EQ(&engine.world().activeScene(), medic->scene());
    EXPECT_EQ(5, medic->GetComponent<Probe>()->number);
    EXPECT_EQ((std::vector<std::string>{"Medic(Clone).OnCreate", "Medic(Clone).OnEnable"}), *events);
    EXPECT_EQ(medic, GameObject::Find("Medic(Clone)"));
}

TEST_F(Instantiating, AMissingOrDestroyedOriginalGivesAWarningAndNoCopy) {
    LogCapture log;
    size_t objects = engine.world().objectCount();
    EXPECT_EQ(nullptr, Instantiate(nullptr));
    // Deferred, so the pointer can still be passed below although the object already counts as
    // destroyed.
    Destroy(depot);
    EXPECT_EQ(nullptr, Instantiate(depot));
    EXPECT_EQ(nullptr, Instantiate(ambulance, depot->transform()));
    // One line for each refused call: null original, destroyed original, destroyed parent.
    EXPECT_EQ(3u, log.lines().size());
    // No frame has run, so the depot is still counted, and a half-made copy would show as an
    // increase.
    EXPECT_EQ(objects, engine.world().objectCount());
}

}  // namespace
}  // namespace platform
