/*
 * Checks how a Transform turns local placement into world placement and back, and how it behaves
 * in a hierarchy. Most tests hang a child under a parent that is moved, turned and scaled, set a
 * value in one space and read it in the other against numbers worked by hand. Others read a world
 * position first and then change an ancestor, so that a stale cached value would show. The last
 * ones cover sibling order, lookup by path and the parents that SetParent refuses.
 */
#include "platform/app/Engine.h"
#include "platform/app/Log.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using namespace math;

// Compares by component with a tolerance, since the trigonometry and the scaling round. The checks
// are not fatal, so one failure can show more than one wrong axis.
void ExpectNear(const Vector3& expected, const Vector3& actual, float tolerance = 1e-4f) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Measures the angle between the two instead of comparing components, because q and -q describe
// the same rotation.
void ExpectSameRotation(const Quaternion& expected, const Quaternion& actual) {
    EXPECT_LT(Angle(expected, actual), 1e-2f);
}

// A parent at (1, 2, 3), turned 90 degrees to the right, scaled by 2.
class Transforms : public testing::Test {
protected:
    // Has to stay above the two transforms: members are built in the order they are declared, and
    // Placed needs a running engine to create objects in.
    Engine engine;
    Transform* parent = Placed("Parent", {1, 2, 3}, Euler({0, 90, 0}), {2, 2, 2});
    // Starts as a root, so a test chooses how it is attached. It is created after Parent and
    // therefore comes behind it among the scene's roots.
    Transform* child = Placed("Child", {0, 0, 0}, Identity(), {1, 1, 1});

    // Sets local values on a new root object, where local and world placement are the same.
    static Transform* Placed(const char* name, Vector3 position, Quaternion rotation, Vector3 scale) {
        Transform* t = GameObject::Create(name)->transform();
        t->SetLocalPosition(position);
        t->SetLocalRotation(rotation);
        t->SetLocalScale(scale);
        return t;
    }
};

TEST_F(Transforms, WorldPlacementComposesScaleRotationAndPositionOfTheParents) {
    child->SetParent(parent, false);
    child->SetLocalPosition({0, 0, 1});
    child->SetLocalRotation(Euler({0, 90, 0}));
    // (0,0,1) scaled to (0,0,2), turned onto (2,0,0), moved by (1,2,3).
    ExpectNear({3, 2, 3}, child->position());
    // The turns add up, 90 + 90 = 180, which is why forward and right are flipped below while up
    // stays.
    ExpectSameRotation(Euler({0, 180, 0}), child->rotation());
    ExpectNear({2, 2, 2}, child->lossyScale());
    ExpectNear(-Forward, child->forward());
    ExpectNear(-Right, child->right());
    ExpectNear(Up, child->up());
    // Scaled by 2 and turned by 180 degrees, (1,0,0) becomes (-2,0,0); added to the child's
    // (3,2,3) that gives (1,2,3). The next line goes the same way back.
    ExpectNear({1, 2, 3}, child->TransformPoint({1, 0, 0}));
    ExpectNear({1, 0, 0}, child->InverseTransformPoint({1, 2, 3}));
    // Directions ignore scale and position: the result keeps length 1 although the child's world
    // scale is 2.
    ExpectNear(-Right, child->TransformDirection(Right));
    ExpectNear(Right, child->InverseTransformDirection(-Right));
}

TEST_F(Transforms, NonUniformScaleOfTheParentStretchesTheChildOffset) {
    // The turn is removed so that the scale acts along the world axes: (1 + 1*1, 2 + 2*1, 3 + 3*1)
    // = (2, 4, 6).
    parent->SetLocalRotation(Identity());
    parent->SetLocalScale({1, 2, 3});
    child->SetParent(parent, false);
    child->SetLocalPosition({1, 1, 1});
    ExpectNear({2, 4, 6}, child->position());
    ExpectNear({1, 2, 3}, child->lossyScale());
}

TEST_F(Transforms, SetParentKeepsTheWorldPlacementByDefault) {
    child->SetLocalPosition({5, 0, 0});
    child->SetLocalRotation(Euler({0, 30, 0}));
    // Without a second argument the world placement is kept, so the local values have to be worked
    // out anew.
    child->SetParent(parent);
    ExpectNear({5, 0, 0}, child->position());
    ExpectSameRotation(Euler({0, 30, 0}), child->rotation());
    ExpectNear({1, 1, 1}, child->lossyScale());
    // Seen from the parent: offset (4,-2,-3) turned back by 90 degrees and halved.
    ExpectNear({1.5f, -1, 2}, child->localPosition());
    // 30 degrees in the world less the parent's 90; the scale likewise becomes 1 / 2.
    ExpectSameRotation(Euler({0, -60, 0}), child->localRotation());
    ExpectNear({0.5f, 0.5f, 0.5f}, child->localScale());

    // Detaching keeps the world placement too, and for a root the local values then equal the
    // world ones.
    child->SetParent(nullptr);
    ExpectNear({5, 0, 0}, child->position());
    ExpectNear({5, 0, 0}, child->localPosition());
    ExpectNear({1, 1, 1}, child->localScale());
}

TEST_F(Transforms, SetParentCanKeepTheLocalPlacementInstead) {
    child->SetLocalPosition({5, 0, 0});
    child->SetParent(parent, false);
    ExpectNear({5, 0, 0}, child->localPosition());
    // (5,0,0) doubled to (10,0,0), turned onto (0,0,-10) and moved by (1,2,3).
    ExpectNear({1, 2, -7}, child->position());
    ExpectNear({1, 1, 1}, child->localScale());
}

TEST_F(Transforms, WorldSettersUnderARotatedScaledParent) {
    child->SetParent(parent, false);
    child->SetPosition({0, 0, 0});
    ExpectNear({0, 0, 0}, child->position());
    // The offset from the parent is (-1,-2,-3). Turned back by 90 degrees it is (3,-2,-1), and
    // halved (1.5,-1,-0.5).
    ExpectNear({1.5f, -1, -0.5f}, child->localPosition());

    child->SetRotation(Identity());
    ExpectSameRotation(Identity(), child->rotation());
    ExpectSameRotation(Euler({0, -90, 0}), child->localRotation());

    child->SetEulerAngles({30, 45, 60});
    ExpectNear({30, 45, 60}, child->eulerAngles(), 1e-3f);
    // The parent turns about y alone, so just that angle changes: 45 - 90 = -45, which is read
    // back as 315.
    ExpectNear({30, 315, 60}, child->localEulerAngles(), 1e-3f);
    // The other way round: 20 + 90 = 110.
    child->SetLocalEulerAngles({10, 20, 30});
    ExpectNear({10, 110, 30}, child->eulerAngles(), 1e-3f);

    child->SetPositionAndRotation({7, 8, 9}, Euler({0, 0, 45}));
    ExpectNear({7, 8, 9}, child->position());
    ExpectSameRotation(Euler({0, 0, 45}), child->rotation());
}

TEST_F(Transforms, MovingAnAncestorMovesEveryDescendantThatWasAlreadyRead) {
    child->SetParent(parent, false);
    Transform* grandchild = Placed("Grandchild", {0, 0, 1}, Identity(), {1, 1, 1});
    grandchild->SetParent(child, false);
    ExpectNear({3, 2, 3}, grandchild->position());  // caches the whole chain
    // The steps from here on change one thing at a time (position, rotation, then the scale of the
    // link in between) and read the grandchild after each, so a change that fails to reach its
    // cached value is caught.
    parent->SetLocalPosition({0, 0, 0});
    ExpectNear({2, 0, 0}, grandchild->position());
    parent->SetLocalRotation(Identity());
    ExpectNear({0, 0, 2}, grandchild->position());
    child->SetLocalScale({3, 3, 3});
    ExpectNear({0, 0, 6}, grandchild->position());
    // Re-parented away, it no longer follows.
    grandchild->SetParent(nullptr);
    parent->SetLocalPosition({100, 0, 0});
    ExpectNear({0, 0, 6}, grandchild->position());
}

// Unlike the test before, the change comes through a setter in world space, which has to derive
// new local values and still make the descendants recompute theirs.
TEST_F(Transforms, PlacingATransformInTheWorldMovesTheDescendantsAlreadyRead) {
    child->SetParent(parent, false);
    Transform* grandchild = Placed("Grandchild", {0, 0, 1}, Identity(), {1, 1, 1});
    grandchild->SetParent(child, false);
    ExpectNear({3, 2, 3}, grandchild->position());  // caches the whole chain
    // The child at (7, 8, 9) turned 90 degrees to the left: the grandchild is 2 along the parent's scale,
    // towards -x.
    child->SetPositionAndRotation({7, 8, 9}, Euler({0, -90, 0}));
    ExpectNear({5, 8, 9}, grandchild->position());
    ExpectSameRotation(Euler({0, -90, 0}), grandchild->rotation());
    ExpectNear({7, 8, 9}, child->position());
}

TEST_F(Transforms, TranslateAndRotateInOwnOrWorldSpace) {
    child->SetLocalRotation(Euler({0, 90, 0}));
    // Own space is the default: turned by 90 degrees, the child's z axis points along world x.
    child->Translate({0, 0, 1});
    ExpectNear({1, 0, 0}, child->position());
    child->Translate({0, 0, 1}, Space::World);
    ExpectNear({1, 0, 1}, child->position());

    // Pitched by 90 degrees, forward points down and up points along +Z. The same start is set
    // again before the second Rotate, so the two spaces can be compared.
    child->SetRotation(Euler({90, 0, 0}));
    child->Rotate({0, 90, 0});  // about its own up, which points along +Z
    ExpectNear(Right, child->forward());
    child->SetRotation(Euler({90, 0, 0}));
    child->Rotate({0, 90, 0}, Space::World);  // about the world's up
    ExpectNear(-Up, child->forward());
    ExpectNear(Right, child->up());

    // LookAt takes a point, not a direction, so the position has to be known for the expected
    // result.
    child->SetPosition({0, 0, 0});
    child->LookAt({0, 0, -4});
    ExpectNear(-Forward, child->forward());
    ExpectNear(Up, child->up());
    // Not of unit length, and parallel to the usual up axis, so the result cannot lean on up to
    // find its sideways axis. Forward alone is checked here.
    child->SetForward({0, 3, 0});
    ExpectNear(Up, child->forward());
}

TEST_F(Transforms, SiblingOrderCanBeChanged) {
    Transform* a = Placed("A", {}, Identity(), {1, 1, 1});
    Transform* b = Placed("B", {}, Identity(), {1, 1, 1});
    Transform* c = Placed("C", {}, Identity(), {1, 1, 1});
    for (Transform* t : {a, b, c}) t->SetParent(parent);
    // Joins the names in child order, so a whole arrangement can be compared as one string.
    auto order = [&] {
        std::string names;
        for (Transform* t : parent->children()) names += t->name();
        return names;
    };
    EXPECT_EQ("ABC", order());
    EXPECT_EQ(2u, c->GetSiblingIndex());
    c->SetAsFirstSibling();
    EXPECT_EQ("CAB", order());
    // The index counts after the transform has been taken out: CAB without A is CB, and A put in
    // at 2 gives CBA.
    a->SetSiblingIndex(2);
    EXPECT_EQ("CBA", order());
    c->SetAsLastSibling();
    EXPECT_EQ("BAC", order());
    b->SetSiblingIndex(1);
    EXPECT_EQ("ABC", order());
    EXPECT_EQ(b, parent->GetChild(1));
    // One past the last child gives null.
    EXPECT_EQ(nullptr, parent->GetChild(3));
    EXPECT_EQ(3u, parent->childCount());
    // Root objects keep an order in their scene too.
    child->SetAsFirstSibling();
    EXPECT_EQ(child->gameObject(), engine.world().activeScene().roots().front());
    EXPECT_EQ(0u, child->GetSiblingIndex());
}

TEST_F(Transforms, FindLooksAtDirectChildrenOrFollowsAPath) {
    child->SetParent(parent);
    Transform* deeper = Placed("Deeper", {}, Identity(), {1, 1, 1});
    deeper->SetParent(child);
    EXPECT_EQ(child, parent->Find("Child"));
    EXPECT_EQ(deeper, parent->Find("Child/Deeper"));
    // A plain name is not searched for further down; the deeper object needs its path.
    EXPECT_EQ(nullptr, parent->Find("Deeper"));
    EXPECT_EQ(nullptr, parent->Find("Child/Missing"));
    EXPECT_TRUE(deeper->IsChildOf(parent));
    EXPECT_FALSE(parent->IsChildOf(deeper));
    EXPECT_EQ(parent, deeper->root());
}

TEST_F(Transforms, ACycleOrACrossSceneParentIsRefusedWithAWarning) {
    child->SetParent(parent);
    // Starts after the valid SetParent, so just the three refused calls below are counted.
    LogCapture log;
    // Would close a loop, since child already hangs under parent. The refusal leaves both links as
    // they were.
    parent->SetParent(child);
    EXPECT_EQ(nullptr, parent->parent());
    EXPECT_EQ(parent, child->parent());
    parent->SetParent(parent);
    EXPECT_EQ(nullptr, parent->parent());

    Scene& templates = engine.world().CreateScene("Templates", false);
    Transform* other = engine.world().CreateObject("Template", &templates)->transform();
    child->SetParent(other);
    EXPECT_EQ(parent, child->parent());
    // One for the loop, one for the transform as its own parent and one for the parent in another
    // scene.
    EXPECT_EQ(3u, log.lines().size());
    for (const LogLine& line : log.lines()) EXPECT_EQ(LogLevel::Warning, line.level);
}

}  // namespace
}  // namespace platform
