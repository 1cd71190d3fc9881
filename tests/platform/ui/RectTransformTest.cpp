// Rectangle transforms: placement by anchors, pivot, size and anchored position, and what they keep when the
// parent's rectangle, the transform or the parent changes.

#include "UiFixture.h"
#include "platform/scene/World.h"

namespace ui_test {
namespace {

// A parent element 1000 x 600 around its origin: its rectangle runs from (-500, -300) to (500, 300).
class RectTransformTest : public ::testing::Test {
protected:
    // Declared before the parent, because members are initialised in this order and the engine has
    // to be up when the element is created.
    Engine engine;
    RectTransform* parent = AddElement("Parent", nullptr, {1000, 600});
};

struct Placement {
    const char* name;
    // The input of a case, in the form the setters take it.
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    // The expected result. The position is that of the child's pivot, counted from the parent's
    // pivot, which is the centre of its rectangle.
    Vector2 localPosition, size;
};

// Builds its parent inside the test, since a parameterised test needs a fixture that carries the
// parameter.
class RectPlacement : public ::testing::TestWithParam<Placement> {
protected:
    Engine engine;
};

TEST_P(RectPlacement, PlacesTheElementInItsParentsRectangle) {
    const Placement& c = GetParam();
    RectTransform* parent = AddElement("Parent", nullptr, {1000, 600});
    RectTransform* child =
        AddElement("Child", parent->transform(), c.sizeDelta, c.anchoredPosition, c.anchorMin, c.pivot);
    // AddElement puts both anchors at the minimum, so this spreads them after size and position
    // are set. Moving an anchor must leave the size delta and the anchored position as they were,
    // or the stretched cases would fail.
    child->SetAnchorMax(c.anchorMax);
    ExpectNear(Vector2(child->transform()->localPosition()), c.localPosition);
    ExpectNear(child->rect().size, c.size);
    ExpectNear(child->anchoredPosition(), c.anchoredPosition);
    // The corners lie around the pivot as it says.
    std::array<Vector3, 4> corners = child->GetWorldCorners();
    // Corner 0 is the bottom-left and corner 2 the top-right. The parent lies unscaled at the
    // origin, so world and local coordinates agree. For "Centre" they are (10, 20) - (50, 25) =
    // (-40, -5) and (60, 45).
    ExpectNear(Vector2(corners[0]), c.localPosition - c.pivot * c.size);
    ExpectNear(Vector2(corners[2]), c.localPosition + (Vector2(1) - c.pivot) * c.size);
}

// The size is the anchors' span plus the size delta, and the position is the pivot's point within
// that span plus the anchored position. "BottomBar" spans 1000 x 0, so it measures 1000 - 80 = 920
// by 100, and lies at (0, -300) + (0, 40) = (0, -260). The names become part of the test names, so
// they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectPlacement,
    ::testing::Values(
        Placement{
            "Centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20}, {10, 20}, {100, 50}},
        Placement{"BottomLeft", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {-490, -280}, {100, 50}},
        Placement{"TopRight", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-40, -60}, {460, 240}, {100, 50}},
        Placement{"Stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -50}, {0, 0}, {0, 0}, {900, 550}},
        Placement{"BottomBar", {0, 0}, {1, 0}, {0.5f, 0}, {-80, 100}, {0, 40}, {0, -260}, {920, 100}},
        Placement{"PartStretchedTopLeftPivot",
                  {0.2f, 0.5f},
                  {0.6f, 1},
                  {0, 1},
                  {0, 0},
                  {5, -5},
                  {-295, 295},
                  {400, 300}}),
    [](const ::testing::TestParamInfo<Placement>& placement) { return std::string(placement.param.name); });

TEST_F(RectTransformTest, AParentThatChangesSizeKeepsTheAnchoredPositionsOfItsChildren) {
    RectTransform* corner = AddElement("Corner", parent->transform(), {100, 50}, {-40, -60}, {1, 1}, {1, 1});
    RectTransform* fill = AddElement("Fill", parent->transform(), {-100, -100});
    // Spreading the anchors turns the negative size into a margin: the element is 100 smaller than
    // its parent on each axis.
    fill->SetAnchorMin({0, 0});
    fill->SetAnchorMax({1, 1});

    // The top-right corner moves to (400, 450), which puts the corner element at (360, 390). The
    // fill becomes 800 - 100 = 700 by 900 - 100 = 800.
    parent->SetSizeDelta({800, 900});

    ExpectNear(Vector2(corner->transform()->localPosition()), {360, 390});
    ExpectNear(corner->anchoredPosition(), {-40, -60});
    ExpectNear(fill->rect().size, {700, 800});
}

TEST_F(RectTransformTest, AMovedTransformStaysExactlyWhereItWasPutAndFollowsItsAnchorsLater) {
    RectTransform* child = AddElement("Child", parent->transform(), {100, 50}, {0, 0}, {0, 0}, {0, 0});
    const Vector3 put{-400.3f, -250.7f, 3};
    child->transform()->SetLocalPosition(put);
    // Repeated layouts must not drift. The exact comparison below would catch a position
    // recomputed from the anchored one with a rounding error.
    for (int i = 0; i < 3; ++i) parent->LayOut({});
    EXPECT_EQ(child->transform()->localPosition(), put);
    // Counted from the parent's bottom-left corner at (-500, -300): -400.3 + 500 = 99.7 and -250.7
    // + 300 = 49.3.
    ExpectNear(child->anchoredPosition(), {99.7f, 49.3f});

    // Now the anchors do move the child: the corner is at (-400, -450), the offset from it stays,
    // and so does the depth of 3, which the anchors do not touch.
    parent->SetSizeDelta({800, 900});
    ExpectNear(child->transform()->localPosition(), {-400 + 99.7f, -450 + 49.3f, 3});
}

TEST_F(RectTransformTest, ANewParentKeepingTheLocalPlacementKeepsTheAnchoredPosition) {
    RectTransform* child = AddElement("Child", nullptr, {100, 50}, {-40, -60}, {1, 1}, {1, 1});
    // Without keeping the world placement, the anchored position is what carries over. It is
    // applied to the parent's top-right corner: 500 - 40 = 460 and 300 - 60 = 240.
    child->transform()->SetParent(parent->transform(), false);
    parent->LayOut({});
    ExpectNear(Vector2(child->transform()->localPosition()), {460, 240});
    ExpectNear(child->anchoredPosition(), {-40, -60});
}

TEST_F(RectTransformTest, ANewParentKeepingTheWorldPlacementLeavesTheElementWhereItWas) {
    RectTransform* child = AddElement("Child", parent->transform(), {100, 50}, {-40, -60}, {1, 1}, {1, 1});
    RectTransform* other = AddElement("Other", nullptr, {400, 400}, {300, 0});
    const Vector3 before = child->transform()->position();
    // The child stays at (460, 240) in the world. The new parent's top-right corner is at (500,
    // 200), so its anchored position has to change for this.
    child->transform()->SetParent(other->transform(), true);
    other->LayOut({});
    // The former parent is laid out as well, to show that it no longer moves the child.
    parent->LayOut({});
    ExpectNear(child->transform()->position(), before);
    // From now on it hangs on its new parent's top-right corner.
    other->SetSizeDelta({500, 400});
    ExpectNear(child->transform()->position(), before + Vector3(50, 0, 0));
}

TEST_F(RectTransformTest, AnInstantiatedCopyKeepsItsAnchoredPlacementInItsNewParent) {
    RectTransform* child = AddElement("Child", parent->transform(), {100, 50}, {-40, -60}, {1, 1}, {1, 1});
    RectTransform* other = AddElement("Other", nullptr, {400, 200});
    // The copy's source hangs in a parent of another size, so copying its local position would be
    // wrong here. Its offset from the new corner at (200, 100) gives (160, 40).
    GameObject* copy = World::Current().Instantiate(child->gameObject(), other->transform());
    auto* copied = copy->GetComponent<RectTransform>();
    other->LayOut({});
    ExpectNear(copied->anchoredPosition(), {-40, -60});
    ExpectNear(Vector2(copy->transform()->localPosition()), {160, 40});
    ExpectNear(copied->rect().size, {100, 50});
}

TEST_F(RectTransformTest, SetSizeGivesAStretchedElementThatSize) {
    RectTransform* child = AddElement("Child", parent->transform(), {0, 0});
    child->SetAnchorMin({0, 0});
    child->SetAnchorMax({0.5f, 1});
    // The anchors span half the width and the full height, 500 x 600. The size delta makes up the
    // difference: 300 - 500 = -200 and 200 - 600 = -400.
    child->SetSize({300, 200});
    ExpectNear(child->rect().size, {300, 200});
    ExpectNear(child->sizeDelta(), {-200, -400});
}

TEST_F(RectTransformTest, OnlyPointsInsideTheTurnedRectangleAreContained) {
    RectTransform* child = AddElement("Child", parent->transform(), {200, 100});
    // A quarter turn swaps the extents: the rectangle now reaches 50 to each side and 100 up and
    // down. The point (90, 0) would be inside only without the turn.
    child->transform()->SetLocalEulerAngles({0, 0, 90});
    EXPECT_TRUE(child->ContainsWorldPoint({0, 90, 0}));
    EXPECT_TRUE(child->ContainsWorldPoint({-45, -90, 0}));
    EXPECT_FALSE(child->ContainsWorldPoint({90, 0, 0}));
    // A scale of zero leaves no area and cannot be inverted to bring a point into local space, so
    // even the centre must count as outside.
    child->transform()->SetLocalScale({0, 0, 1});
    EXPECT_FALSE(child->ContainsWorldPoint({0, 0, 0}));
}

}  // namespace
}  // namespace ui_test
