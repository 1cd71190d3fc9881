/*
 * Checks what rays cast into a running world report: which colliders they meet, in what order, at
 * what distance and with what normal. The tests build objects through the fixture's helpers and
 * then ask Physics for the first hit or for all of them. Most cast without running a step, so new
 * colliders and switched ones must count at once; a moved or stretched static collider is looked
 * for only after a step.
 */
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using Names = std::vector<std::string>;

Names NamesOf(const std::vector<RaycastHit>& hits) {
    Names names;
    for (const RaycastHit& hit : hits) names.push_back(hit.collider->name());
    return names;
}

class RaycastTest : public PhysicsTest {
protected:
    // A "ground" box 5 m ahead of the origin and a "panzer" box 10 m ahead, both across the ray.
    void GroundThenPanzer() {
        // One deep, so its near face is at 4.5; the other box's is at 9.5.
        StaticBox("Mound", {0, 1, 5}, {2, 2, 1})->SetLayer(LayerMask::NameToLayer("ground"));
        StaticBox("Radar", {0, 1, 10}, {2, 2, 1})->SetLayer(LayerMask::NameToLayer("panzer"));
    }
};

struct MaskCase {
    const char* name;
    std::vector<std::string> layers;  // empty: every layer
    // Also decides whether a hit is expected at all; `distance` is not read when this is null.
    const char* firstHit;             // null: nothing
    float distance;
};

class RaycastMaskTest : public RaycastTest, public testing::WithParamInterface<MaskCase> {};

TEST_P(RaycastMaskTest, MaskPicksTheNearestColliderOnItsLayers) {
    const MaskCase& c = GetParam();
    GroundThenPanzer();
    uint32_t mask = LayerMask::Everything;
    if (!c.layers.empty()) {
        // The mask starts out as every layer, so it has to be emptied before single layers are
        // added to it.
        mask = 0;
        for (const std::string& layer : c.layers) mask |= LayerMask::GetMask(layer);
    }
    RaycastHit hit;
    bool found = Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 18, mask);
    ASSERT_EQ(found, c.firstHit != nullptr);
    if (!found) return;
    EXPECT_EQ(hit.collider->name(), c.firstHit);
    EXPECT_EQ(hit.gameObject(), hit.collider->gameObject());
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // The ray starts at z 0 and runs along z, so the point's z equals the distance.
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(glm::dot(hit.normal, {0, 0, -1}), 1, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, RaycastMaskTest,
    testing::Values(MaskCase{"PanzerOnlyPassesThroughTheGround", {"panzer"}, "Radar", 9.5f},
                    MaskCase{"GroundAndPanzer", {"ground", "panzer"}, "Mound", 4.5f},
                    MaskCase{"Everything", {}, "Mound", 4.5f},
                    MaskCase{"ALayerWithNothingOnIt", {"grenade"}, nullptr, 0},
                    MaskCase{"ANameThatIsNoLayer", {"tanks"}, nullptr, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(RaycastTest, FirstHitStopsAtTheMaximumDistance) {
    GroundThenPanzer();
    // The box's near face is at 9.5: a reach of 9.4 falls short and one of 9.6 gets there.
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 9.4f, LayerMask::GetMask("panzer")));
    EXPECT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 9.6f, LayerMask::GetMask("panzer")));
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, -1}, 100)) << "nothing behind";
}

TEST_F(RaycastTest, AllHitsComeNearestFirstWithTriggersAndOnlyWithinReach) {
    // Made out of order along the ray; one beside it and one beyond the reach.
    GameObject* ball = Object("Ball", {0, 1, 9});
    ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
    TriggerBox("Gate", {0, 1, 3}, {4, 4, 0.5f});
    DynamicBox("Crate", {0, 1, 6}, 1)->GetComponent<Rigidbody>()->SetUseGravity(false);
    StaticBox("Beside", {3, 1, 4}, {1, 1, 1});
    StaticBox("Beyond", {0, 1, 25}, {1, 1, 1});
    // Two colliders of one compound body are two hits.
    GameObject* cart = Object("Cart", {0, 1, 12});
    cart->AddComponent<Rigidbody>()->SetUseGravity(false);
    // The box is placed in the world first and then parented. It has to keep its world position,
    // or the hit expected at 11.5 would move.
    StaticBox("Front", {0, 1, 12}, Vector3(1))->transform()->SetParent(cart->transform());
    StaticBox("Back", {0, 1, 14}, Vector3(1))->transform()->SetParent(cart->transform());
    // A capsule lying across the ray.
    auto* log = Object("Log", {0, 1, 16})->AddComponent<CapsuleCollider>();
    log->SetDirection(0);
    log->SetHeight(4);

    std::vector<RaycastHit> hits = Physics::RaycastAll({0, 1, 0}, {0, 0, 1}, 20);

    EXPECT_EQ(NamesOf(hits), (Names{"Gate", "Crate", "Ball", "Front", "Back", "Log"}));
    // Each is the object's z less half its depth or its radius: the gate at 3 is 0.5 deep, which
    // gives 2.75.
    const float expected[] = {2.75f, 5.5f, 8.5f, 11.5f, 13.5f, 15.5f};
    // A wrong list of names does not end the test, so the loop is bound by both lengths.
    for (size_t i = 0; i < hits.size() && i < 6; ++i) {
        EXPECT_NEAR(hits[i].distance, expected[i], 1e-3f) << hits[i].collider->name();
        EXPECT_NEAR(glm::dot(hits[i].normal, {0, 0, -1}), 1, 1e-3f) << hits[i].collider->name();
    }
    // The box called Front has no body of its own; its hit reports the one on its parent.
    EXPECT_EQ(hits[3].rigidbody(), cart->GetComponent<Rigidbody>());
    EXPECT_EQ(NamesOf(Physics::RaycastAll({0, 1, 0}, {0, 0, 1}, 20, LayerMask::GetMask("ground"))), Names{});
}

TEST_F(RaycastTest, ATriangleMeshIsOneHitHoweverManyTrianglesTheRayCrosses) {
    // Two walls of one mesh, at z 4 and z 6, facing the ray.
    GameObject* walls = Object("Walls", {0, 0, 0});
    std::vector<Vector3> corners;
    // One triangle at each z, both around the ray's line at x 0, y 0, so the ray crosses the mesh
    // twice.
    for (float z : {4.0f, 6.0f}) corners.insert(corners.end(), {{-2, -2, z}, {2, -2, z}, {0, 3, z}});
    walls->AddComponent<MeshCollider>()->SetTriangles(corners);

    std::vector<RaycastHit> hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 20);
    ASSERT_EQ(NamesOf(hits), Names{"Walls"});
    // The one hit is the nearer crossing.
    EXPECT_NEAR(hits[0].distance, 4, 1e-3f);
}

TEST_F(RaycastTest, CollidersOutOfTheWorldAreNotHitAndComeBackWithTheirObject) {
    GameObject* wall = StaticBox("Wall", {0, 1, 5}, {2, 2, 1});
    // Casts anew at each call, so the same question can be put after every switch.
    auto ahead = [] { return Physics::Raycast({0, 1, 0}, {0, 0, 1}, 10); };
    ASSERT_TRUE(ahead());

    wall->SetActive(false);
    EXPECT_FALSE(ahead()) << "inactive object";
    wall->SetActive(true);
    EXPECT_TRUE(ahead());

    wall->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(ahead()) << "disabled collider";
    wall->GetComponent<BoxCollider>()->SetEnabled(true);
    EXPECT_TRUE(ahead());

    Destroy(wall);
    // No frame has run since Destroy, so the collider must leave the queries before its object is
    // gone.
    EXPECT_FALSE(ahead()) << "destroyed, though it goes only at the end of the frame";
}

TEST_F(RaycastTest, StaticColliderFollowsItsTransformAtTheNextStep) {
    GameObject* wall = StaticBox("Wall", {0, 1, 5}, {2, 2, 1});
    wall->transform()->SetPosition({0, 1, 8});
    RunSteps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 20));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);

    wall->transform()->SetLocalScale({1, 1, 3});
    RunSteps(1);
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 20));
    // Three times as deep, the box reaches 1.5 to each side of z 8.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f) << "the scale stretched the box";
}

TEST_F(RaycastTest, RayStartingInsideAColliderDoesNotHitIt) {
    StaticBox("Around", {0, 1, 0}, {2, 2, 2});
    StaticBox("Ahead", {0, 1, 5}, {2, 2, 1});
    RaycastHit hit;
    // The origin lies within the first box, which spans z -1 to 1; it must neither be reported nor
    // hide the one ahead.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 10));
    EXPECT_EQ(hit.collider->name(), "Ahead");
}

}  // namespace
}  // namespace physics_test
