/*
 * Checks which contacts are reported, what a report carries, and how bodies, child colliders and
 * layers decide what touches what. Scenes are built with the fixture's helpers, stepped, and then
 * judged by logged collisions, positions or rays. Collision layers are handed to the fixture's
 * constructor, so the masks are in place before a test adds its first object. The layer tests then
 * change layers between steps and check that moving, resting and sleeping bodies follow.
 */
#include "PhysicsFixture.h"
#include "platform/physics/sandbox/VelocityDriver.h"

namespace physics_test {
namespace {

// Returns the first logged collision with a collider of that name, or null if there is none. The
// pointer leads into the log itself, so it is good only as long as that entry stays in place.
const Collision* CollisionWith(const ContactLog& log, const std::string& name) {
    for (const Collision& c : log.collisions)
        if (c.collider->name() == name) return &c;
    return nullptr;
}

// Mirrors the direction by taking away twice its part along the normal, which must have unit
// length: (0,0,1) about (0,0,-1) has a dot product of -1 and becomes (0,0,-1).
Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
    return direction - 2 * glm::dot(direction, normal) * normal;
}

// The name becomes part of the gtest name, so it may hold only letters, digits and underscores.
// The face that is hit follows from centre and size: 10.5 less half of 1 puts the head-on wall's
// face at z = 10, and the side wall's is at x = 3.
struct WallCase {
    const char* name;
    Vector3 wallCenter;
    Vector3 wallSize;
    Vector3 target;        // the capsule's steered velocity
    Vector3 outOfTheWall;  // the expected first contact normal
};

class WallTest : public PhysicsTest, public testing::WithParamInterface<WallCase> {};

TEST_P(WallTest, FirstContactNormalPointsOutOfTheWallAndReflectsTheRunIntoABounce) {
    const WallCase& c = GetParam();
    Ground();
    StaticBox("Wall", c.wallCenter, c.wallSize);
    GameObject* runner = Capsule("Runner", {0, 0, 0});
    runner->AddComponent<VelocityDriver>()->targetVelocity = c.target;
    auto* log = runner->AddComponent<ContactLog>();

    // Stops as soon as the wall is in the log, so the first contact is examined before later steps
    // add more.
    ASSERT_TRUE(RunUntil([&] { return CollisionWith(*log, "Wall") != nullptr; }));

    const Collision& hit = *CollisionWith(*log, "Wall");
    ASSERT_GT(hit.contactCount(), 0u);
    EXPECT_EQ(hit.gameObject()->name(), "Wall");
    // The rigidbody in a report belongs to the other side, so it is null for a static wall
    // although the runner has a body.
    EXPECT_EQ(hit.rigidbody.get(), nullptr) << "the wall is static";
    Vector3 n = hit.GetContact(0).normal;
    EXPECT_NEAR(glm::length(n), 1, 1e-4f);
    EXPECT_NEAR(glm::dot(n, c.outOfTheWall), 1, 1e-3f) << n.x << " " << n.y << " " << n.z;
    // Reflecting the way the capsule runs about that normal sends it back out.
    Vector3 forward = glm::normalize(c.target);
    Vector3 bounce = Reflect(forward, n);
    // For the side wall the run (3,0,8) turns into (-3,0,8) before scaling: the part into the wall
    // flips and the part along it stays. The next check makes sure that the bounce leads away from
    // the wall.
    EXPECT_NEAR(glm::dot(bounce, Reflect(forward, c.outOfTheWall)), 1, 1e-3f);
    EXPECT_GT(glm::dot(bounce, c.outOfTheWall), 0);
    // The capsule met the wall at its steered speed.
    EXPECT_NEAR(glm::dot(hit.relativeVelocity, -c.outOfTheWall), glm::dot(c.target, -c.outOfTheWall), 0.2f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, WallTest,
    testing::Values(WallCase{"HeadOn", {0, 1.5f, 10.5f}, {8, 3, 1}, {0, 0, 8}, {0, 0, -1}},
                    WallCase{"AtAnAngle", {0, 1.5f, 10.5f}, {40, 3, 1}, {4, 0, 8}, {0, 0, -1}},
                    WallCase{"SideWall", {3.5f, 1.5f, 20}, {1, 3, 40}, {3, 0, 8}, {-1, 0, 0}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PhysicsTest, BothSidesOfACollisionHearItOnceWithNormalsOutOfTheOther) {
    Ground();
    GameObject* runner = Capsule("Runner", {0, 0, 0});
    runner->AddComponent<VelocityDriver>();
    auto* runnerLog = runner->AddComponent<ContactLog>();
    GameObject* crate = DynamicBox("Crate", {0, 0.25f, 6});
    auto* crateLog = crate->AddComponent<ContactLog>();

    // Until the crate flies off, before the capsule can catch up with it again.
    ASSERT_TRUE(RunUntil([&] { return crate->GetComponent<Rigidbody>()->velocity().z > 8.5f; }));
    // A few more steps give a repeated report the chance to appear before the counts are taken.
    RunSteps(3);

    int runnerHits = 0, crateHits = 0;
    for (const std::string& e : runnerLog->heard) runnerHits += e == "hit Crate";
    for (const std::string& e : crateLog->heard) crateHits += e == "hit Runner";
    EXPECT_EQ(runnerHits, 1);
    EXPECT_EQ(crateHits, 1);
    const Collision& seenByRunner = *CollisionWith(*runnerLog, "Crate");
    const Collision& seenByCrate = *CollisionWith(*crateLog, "Runner");
    EXPECT_EQ(seenByRunner.rigidbody.get(), crate->GetComponent<Rigidbody>());
    // A dot product within 0.05 of 1 allows the normal to lean by about 18 degrees.
    EXPECT_NEAR(glm::dot(seenByRunner.GetContact(0).normal, {0, 0, -1}), 1, 0.05f) << "out of the crate";
    EXPECT_NEAR(glm::dot(seenByCrate.GetContact(0).normal, {0, 0, 1}), 1, 0.05f) << "out of the capsule";
    // Each side measures the other's velocity against its own, so the two values are opposite and
    // add up to zero.
    EXPECT_NEAR(glm::length(seenByRunner.relativeVelocity + seenByCrate.relativeVelocity), 0, 1e-4f);
}

// The cart rests on the ground and is carried through the wall, so its log would catch a report
// from either.
TEST_F(PhysicsTest, KinematicBodiesAndStaticCollidersTouchingMakeNoCollision) {
    Ground();
    GameObject* cart = StaticBox("Cart", {0, 0.5f, 0}, {1, 1, 1});
    cart->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* log = cart->AddComponent<ContactLog>();
    // Moves the cart by 0.1 along z in each fixed step: after 100 steps it is near z = 10, well
    // past the wall, which ends at 5.5.
    cart->AddComponent<Script>()->fixedUpdate = [](Script& s) { s.transform()->Translate({0, 0, 0.1f}); };
    StaticBox("Wall", {0, 1, 5}, {4, 2, 1});

    RunSteps(100);

    EXPECT_GT(cart->transform()->position().z, 9) << "a kinematic body goes where its transform goes";
    EXPECT_TRUE(log->heard.empty());
}

// The cart has no collider of its own; the wheels' colliders join its body when they are parented
// below it.
TEST_F(PhysicsTest, ColliderOnAChildIsPartOfTheBodyAboveAndNamedInItsContacts) {
    Ground();
    GameObject* cart = Object("Cart", {0, 2, 0});
    cart->AddComponent<Rigidbody>();
    auto* log = cart->AddComponent<ContactLog>();
    GameObject* left = StaticBox("LeftWheel", {-1, 2, 0}, Vector3(0.5f));
    GameObject* right = StaticBox("RightWheel", {1, 2, 0}, Vector3(0.5f));
    // The wheels are placed in world space first, so parenting has to keep their world position.
    // They then sit level with the cart, which is why both heights are expected to be 0.25, half a
    // wheel.
    left->transform()->SetParent(cart->transform());
    right->transform()->SetParent(cart->transform());

    RunSteps(100);

    EXPECT_EQ(left->GetComponent<Collider>()->attachedRigidbody(), cart->GetComponent<Rigidbody>());
    EXPECT_NEAR(cart->transform()->position().y, 0.25f, 0.01f) << "the wheels carry the cart";
    EXPECT_NEAR(left->transform()->position().y, 0.25f, 0.01f);
    // The ground is heard by the body's object once for each wheel that touched it.
    EXPECT_EQ(log->heard, (std::vector<std::string>{"hit Ground", "hit Ground"}));
    RaycastHit hit;
    // The ray comes down on the right wheel: the hit names the child as collider but the cart's
    // body as rigidbody.
    ASSERT_TRUE(Physics::Raycast({1, 5, 0}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.collider->name(), "RightWheel");
    EXPECT_EQ(hit.rigidbody(), cart->GetComponent<Rigidbody>());
}

// The pole reaches from x = 0.55 to 0.65, just outside the stretcher's edge at 0.5, so the ray at
// 0.6 can hit the pole alone.
TEST_F(PhysicsTest, AddingARigidbodyTakesInTheStaticCollidersBelowAndRemovingItLeavesThemStatic) {
    GameObject* stretcher = StaticBox("Stretcher", {0, 3, 0}, {1, 0.2f, 2});
    GameObject* pole = StaticBox("Pole", {0.6f, 3, 0}, {0.1f, 0.1f, 2});
    pole->transform()->SetParent(stretcher->transform());
    Ground();
    RunSteps(10);
    // An exact comparison is right here, since a static object must not be moved by the simulation
    // at all.
    EXPECT_EQ(stretcher->transform()->position().y, 3) << "static until it gets a body";

    auto* body = stretcher->AddComponent<Rigidbody>();
    RunSteps(100);
    EXPECT_LT(stretcher->transform()->position().y, 0.3f) << "falls with both colliders";
    EXPECT_EQ(pole->GetComponent<Collider>()->attachedRigidbody(), body);

    // The body has to be gone before the next line lifts the stretcher, or it would fall again in
    // the steps that follow. The local pointer must not be used from here on.
    DestroyImmediate(body);
    stretcher->transform()->SetPosition({0, 3, 0});
    RunSteps(20);
    EXPECT_EQ(stretcher->transform()->position().y, 3);
    EXPECT_EQ(pole->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.6f, 10, 0}, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.collider->name(), "Pole") << "the static pole moved with its transform";
}

class LayerMatrixTest : public PhysicsTest {
protected:
    // Static because it runs to build the argument of the base constructor, before the fixture
    // exists. Bit n of a layer's mask stands for layer n, and the bit is cleared in both masks so
    // that the pair agrees whichever side is asked.
    static ProjectSettings WithDropSoldiersThroughTheGround() {
        ProjectSettings project = GameLayers();
        project.collisionMasks[8] &= ~(1u << 13);
        project.collisionMasks[13] &= ~(1u << 8);
        return project;
    }
    LayerMatrixTest() : PhysicsTest(WithDropSoldiersThroughTheGround()) {}
};

TEST_F(LayerMatrixTest, LayersThatDoNotCollidePassThroughAndALayerChangeTakesEffect) {
    Ground()->SetLayer(LayerMask::NameToLayer("ground"));
    GameObject* kept = DynamicBox("Kept", {0, 1, 0});
    GameObject* dropped = DynamicBox("Dropped", {2, 1, 0});
    dropped->SetLayer(LayerMask::NameToLayer("dropSoldier"));
    // Starts on a layer that meets the ground and comes to rest there, so the later change has to
    // reach a body that is already lying still.
    GameObject* later = DynamicBox("Later", {4, 1, 0});

    RunSteps(100);
    EXPECT_NEAR(kept->transform()->position().y, 0.25f, 0.01f);
    EXPECT_LT(dropped->transform()->position().y, -5);
    EXPECT_NEAR(later->transform()->position().y, 0.25f, 0.01f);

    later->SetLayer(LayerMask::NameToLayer("dropSoldier"));
    RunSteps(100);
    EXPECT_LT(later->transform()->position().y, -5) << "the resting box woke and fell through";
}

// Layer 12 touches every named layer of the game but none; the unnamed layers it still touches.
class AloofLayerTest : public PhysicsTest {
protected:
    static constexpr int Aloof = 12;
    static constexpr int Unnamed = 20;
    static ProjectSettings WithAnAloofLayer() {
        ProjectSettings project = GameLayers();
        // The name has to be set before the loop: the loop then sees this layer as a named one
        // too, so two bodies on it do not touch each other either.
        project.layers[Aloof] = "strecherSoldier";
        for (int layer = 0; layer < ProjectSettings::LayerCount; ++layer)
            if (!project.layers[layer].empty() || layer == 0) {
                // Cleared in both directions to keep the masks symmetric. Layer 0 is included
                // whether or not it has a name.
                project.collisionMasks[Aloof] &= ~(1u << layer);
                project.collisionMasks[layer] &= ~(1u << Aloof);
            }
        return project;
    }
    AloofLayerTest() : PhysicsTest(WithAnAloofLayer()) {}

    // A box on the aloof layer, gliding along x without gravity.
    GameObject* Glider(const Vector3& from, float speed) {
        // Without gravity the box keeps its height, so a test can look for it with a ray straight
        // down at its current x.
        GameObject* go = DynamicBox("Glider", from);
        go->SetLayer(Aloof);
        auto* body = go->GetComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetVelocity({speed, 0, 0});
        return go;
    }
};

// A body with no possible contacts must still be kept up to date for rays: it is looked for where
// it is now and where it set out.
TEST_F(AloofLayerTest, ABodyThatTouchesNothingIsFoundByRaysWhereItMovedTo) {
    StaticBox("Wall", {3, 1, 0}, {0.5f, 2, 2});
    GameObject* glider = Glider({0, 1, 0}, 5);
    RunSteps(50);
    float x = glider->transform()->position().x;
    ASSERT_GT(x, 4.5f) << "it went through the wall";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({x, 5, 0}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.collider->name(), "Glider");
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10)) << "nothing left where it started";
}

TEST_F(AloofLayerTest, ABodyThatTouchesNothingMeetsWhatMovesOntoALayerItTouches) {
    // The wall is on no layer the glider touches when the glider starts, and moves to one before they meet.
    GameObject* wall = StaticBox("Wall", {3, 1, 0}, {0.5f, 2, 2});
    GameObject* glider = Glider({0, 1, 0}, 5);
    RunSteps(5);
    // The change comes while the glider is still short of the wall. The wall's face is at x = 2.75
    // and the box is 0.25 deep from its centre, so it should stop near 2.5, under the limit of
    // 2.8.
    wall->SetLayer(Unnamed);
    RunSteps(50);
    EXPECT_LT(glider->transform()->position().x, 2.8f) << "stopped at the wall";
}

// The glider falls for five steps while it can touch nothing, then changes layer in mid-air; the
// ground has to stop it from then on.
TEST_F(AloofLayerTest, ABodyLeavingTheAloofLayerLandsOnTheGround) {
    Ground();
    GameObject* glider = Glider({0, 3, 0}, 0);
    glider->GetComponent<Rigidbody>()->SetUseGravity(true);
    RunSteps(5);
    glider->SetLayer(0);
    RunSteps(150);
    EXPECT_NEAR(glider->transform()->position().y, 0.25f, 0.01f);
}

TEST_F(AloofLayerTest, ABodyMovedOffTheAloofLayerIsFoundAtOnceByRaysOnItsNewLayer) {
    GameObject* glider = Glider({0, 1, 0}, 5);
    RunSteps(50);
    float x = glider->transform()->position().x;
    // A ray after the step, on another layer, before the glider changes layer.
    EXPECT_FALSE(Physics::Raycast({x, 5, 0}, {0, -1, 0}, 10, 1u << Unnamed));
    // No step runs between the layer change and the next ray, so the new layer and the current
    // position both have to be seen at once.
    glider->SetLayer(Unnamed);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({x, 5, 0}, {0, -1, 0}, hit, 10, 1u << Unnamed)) << "missed where it is now";
    EXPECT_EQ(hit.collider->name(), "Glider");
}

TEST_F(AloofLayerTest, ABodyThatFellAsleepWhileItTouchedNothingIsMetWhereItLies) {
    GameObject* glider = Glider({0, 1, 0}, 5);
    auto* body = glider->GetComponent<Rigidbody>();
    body->SetMass(1000);  // so that the box rests on it instead of pushing it away
    RunSteps(50);
    body->SetVelocity({0, 0, 0});
    // The box is added only after the glider sleeps, so the glider has to be found without having
    // moved since. The run gives up after 400 steps.
    ASSERT_TRUE(RunUntil([&] { return body->IsSleeping(); }, 400));
    // Until now nothing in the world was on a layer the glider touches.
    float x = glider->transform()->position().x;
    GameObject* box = DynamicBox("Box", {x, 3, 0});
    box->SetLayer(Unnamed);
    RunSteps(60);
    // The glider's top is at 1.25, so a box resting on it has its centre near 1.5; below 1.3 it
    // would have sunk in.
    EXPECT_GT(box->transform()->position().y, 1.3f) << "the box fell through the glider";
}

}  // namespace
}  // namespace physics_test
