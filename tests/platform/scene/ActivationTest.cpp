/*
 * Checks which lifecycle callbacks a component receives, and in what order, when its object is
 * switched on or off, moved in the tree, or when the component itself is disabled. The tests build
 * a small tree on the fixture's engine, make one change at a time and compare the whole recorded
 * event list, so an extra, missing or misplaced callback fails them. The record keeps growing
 * until it is cleared, so a later comparison repeats the earlier events unless Clear came between.
 * Where no frame runs between a change and its check, the callbacks must arrive inside the call
 * that made the change.
 */
#include "platform/app/Engine.h"
#include "platform/scene/Probe.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using probe::Probe;
using probe::ProbeEvents;
using Events = std::vector<std::string>;

class Activation : public testing::Test {
protected:
    // Must stay the first member: it is built before the recorder and destroyed after it, and
    // GameObject::Create, which names no engine, needs one to exist.
    Engine engine;
    ProbeEvents events;
};

TEST_F(Activation, AComponentOnAnInactiveObjectIsCreatedOnlyWhenTheObjectBecomesActive) {
    GameObject* go = GameObject::Create("Box");
    go->SetActive(false);
    Probe* probe = go->AddComponent<Probe>();
    // A whole frame passes with no event, so creation waits for activation and not merely for the
    // next frame.
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(Events{}, *events);
    EXPECT_FALSE(probe->isActiveAndEnabled());

    go->SetActive(true);
    EXPECT_EQ((Events{"Box.OnCreate", "Box.OnEnable"}), *events);
    EXPECT_TRUE(probe->isActiveAndEnabled());

    // Created once: a second activation only enables.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ((Events{"Box.OnCreate", "Box.OnEnable", "Box.OnDisable", "Box.OnEnable"}), *events);
}

TEST_F(Activation, SetActiveFalseThenTrueDisablesAndEnablesOnceEach) {
    Probe* probe = probe::AddProbe("Box");
    GameObject* go = probe->gameObject();
    events.Clear();
    go->SetActive(false);
    // Repeating the current state must add nothing: four calls leave one disable and one enable in
    // the list.
    go->SetActive(false);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_FALSE(go->activeInHierarchy());
    go->SetActive(true);
    go->SetActive(true);
    EXPECT_EQ((Events{"Box.OnDisable", "Box.OnEnable"}), *events);
}

TEST_F(Activation, ChildrenFollowTheirInactiveParent) {
    GameObject* parent = GameObject::Create("Parent");
    parent->SetActive(false);
    Probe* child = probe::AddProbe("Child", parent);
    GameObject* childObject = child->gameObject();
    // activeSelf is the object's own flag, while activeInHierarchy also needs the ancestors to be
    // active.
    EXPECT_TRUE(childObject->activeSelf());
    EXPECT_FALSE(childObject->activeInHierarchy());
    EXPECT_EQ(Events{}, *events);

    parent->SetActive(true);
    EXPECT_EQ((Events{"Child.OnCreate", "Child.OnEnable"}), *events);
    events.Clear();

    parent->SetActive(false);
    EXPECT_EQ(Events{"Child.OnDisable"}, *events);
    // Turning the child off and on under an inactive parent changes nothing it can see.
    childObject->SetActive(false);
    childObject->SetActive(true);
    EXPECT_EQ(Events{"Child.OnDisable"}, *events);
    // With its own flag off, the child must stay silent when the parent comes on; the enable
    // arrives only once both flags are on.
    childObject->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(Events{"Child.OnDisable"}, *events);
    childObject->SetActive(true);
    EXPECT_EQ((Events{"Child.OnDisable", "Child.OnEnable"}), *events);
}

TEST_F(Activation, DeepTreesCreateTopDownAndThenEnable) {
    GameObject* top = GameObject::Create("Top");
    top->SetActive(false);
    Probe* middle = probe::AddProbe("Middle", top);
    probe::AddProbe("Bottom", middle->gameObject());
    // The top probe is added last, yet its events are expected first, so the order comes from the
    // place in the tree and not from the order of adding. Every OnCreate also precedes the first
    // OnEnable.
    top->AddComponent<Probe>();
    top->SetActive(true);
    EXPECT_EQ((Events{"Top.OnCreate", "Middle.OnCreate", "Bottom.OnCreate", "Top.OnEnable", "Middle.OnEnable",
                      "Bottom.OnEnable"}),
              *events);
}

TEST_F(Activation, MovingUnderAnInactiveParentDisablesAndMovingBackEnables) {
    GameObject* shelf = GameObject::Create("Shelf");
    shelf->SetActive(false);
    Probe* probe = probe::AddProbe("Box");
    events.Clear();
    probe->transform()->SetParent(shelf->transform());
    EXPECT_EQ(Events{"Box.OnDisable"}, *events);
    EXPECT_FALSE(probe->gameObject()->activeInHierarchy());
    probe->transform()->SetParent(nullptr);
    EXPECT_EQ((Events{"Box.OnDisable", "Box.OnEnable"}), *events);
}

TEST_F(Activation, DisablingAComponentStopsItsCallbacksButKeepsItsObject) {
    // Frames of 0.01 s: the fixed step of 0.02 s falls in every second frame, here the second one.
    Probe* probe = probe::AddProbe("Box");
    engine.RunFrame(0.01f);
    events.Clear();
    probe->SetEnabled(false);
    EXPECT_FALSE(probe->isActiveAndEnabled());
    engine.RunFrame(0.01f);
    EXPECT_EQ(Events{"Box.OnDisable"}, *events);
    probe->SetEnabled(true);
    // This third frame fills only half of the next fixed step, so Update and LateUpdate come
    // without one. Start is absent because it ran in the first frame, before Clear.
    engine.RunFrame(0.01f);
    EXPECT_EQ((Events{"Box.OnDisable", "Box.OnEnable", "Box.Update", "Box.LateUpdate"}), *events);
}

TEST_F(Activation, AComponentDisabledBeforeItsObjectIsActiveIsCreatedButNotEnabled) {
    GameObject* go = GameObject::Create("Box");
    go->SetActive(false);
    Probe* probe = go->AddComponent<Probe>();
    probe->SetEnabled(false);
    go->SetActive(true);
    EXPECT_EQ(Events{"Box.OnCreate"}, *events);
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(Events{"Box.OnCreate"}, *events);
    // Creation needed only the active object; OnEnable needs the component's own flag too, and
    // follows at once without a frame.
    probe->SetEnabled(true);
    EXPECT_EQ((Events{"Box.OnCreate", "Box.OnEnable"}), *events);
}

TEST_F(Activation, ObjectsOfATemplateSceneAreNeverCreated) {
    Scene& templates = engine.world().CreateScene("Templates", false);
    GameObject* go = engine.world().CreateObject("Template", &templates);
    Probe* probe = go->AddComponent<Probe>();
    go->SetActive(false);
    go->SetActive(true);
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(Events{}, *events);
    EXPECT_FALSE(probe->isActiveAndEnabled());
}

}  // namespace
}  // namespace platform
