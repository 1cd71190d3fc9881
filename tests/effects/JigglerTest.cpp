// Transforms shaken by sine waves around their first-frame pose, in the headless loop.

#include "EffectsFixture.h"

#include "effects/Jiggler.h"

#include <algorithm>
#include <vector>

namespace game::testing {
namespace {

using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;
namespace math = platform::math;

// 64 frames to one cycle of a channel at frequency 10.
constexpr float cycleFrame = 2 * math::Pi / 10 / 64;

class JigglerTest : public EffectsFixture {
protected:
    // The pose is set here, before a test adds the Jiggler, so that the first frame finds it in
    // place and takes it as the base.
    JigglerTest() {
        point = GameObject::Create("HangingPoint");
        point->transform()->SetLocalPosition(basePosition);
        point->transform()->SetLocalRotation(baseRotation);
        point->transform()->SetLocalScale(baseScale);
    }

    // Compares component by component, so q and -q count as different although they describe the
    // same rotation.
    static void ExpectRotationNear(const Quaternion& actual, const Quaternion& expected) {
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6f);
    }

    const Vector3 basePosition{1, 2, 3};
    const Quaternion baseRotation = math::Euler({10, 90, 30});
    const Vector3 baseScale{2, 1, 0.5f};
    GameObject* point = nullptr;
};

TEST_F(JigglerTest, AtItsDefaultsOnlyTheScalePulsesByAHundredthInOppositePhaseOnY) {
    auto* jiggler = point->AddComponent<Jiggler>();
    std::vector<Vector3> offsets;
    // 128 frames are two cycles, which gives each of the first 64 offsets a partner one cycle
    // later.
    for (int i = 0; i < 128; ++i) {
        engine->RunFrame(cycleFrame);
        EXPECT_EQ(point->transform()->localPosition(), basePosition);
        // Measured against the base the component recorded, so this shows that the rotation holds
        // still, not which rotation was recorded.
        ExpectRotationNear(point->transform()->localRotation(), jiggler->BaseRotation());
        offsets.push_back(point->transform()->localScale() - baseScale);
    }
    EXPECT_EQ(jiggler->BaseScale(), baseScale);
    float highest = -1, lowest = 1;
    for (size_t i = 0; i < offsets.size(); ++i) {
        const Vector3& d = offsets[i];
        EXPECT_NEAR(d.z, d.x, 1e-6f);
        EXPECT_NEAR(d.y, -d.x, 1e-6f);
        if (i + 64 < offsets.size()) {
            EXPECT_NEAR(offsets[i + 64].x, d.x, 1e-5f) << "one cycle every 2 pi / 10 s";
        }
        highest = std::max(highest, d.x);
        lowest = std::min(lowest, d.x);
    }
    // Frame 16 of 64 is at a phase of 16 × 2 pi / 64 = pi / 2 and frame 48 at 3 pi / 2. The
    // samples thus fall on the peaks of the sine, and the extremes can be held to a tight
    // tolerance.
    EXPECT_NEAR(highest, 0.01f, 1e-5f);
    EXPECT_NEAR(lowest, -0.01f, 1e-5f);
    // A quarter of a cycle in (the first frame's phase counted), the swing is at its widest.
    EXPECT_NEAR(offsets[15].x, 0.01f, 1e-6f);
}

TEST_F(JigglerTest, AtPowerZeroEveryChannelHoldsTheBasePose) {
    auto* jiggler = point->AddComponent<Jiggler>();
    // The amounts below are all non-zero, so only the power can be what keeps the channels still.
    jiggler->power = 0;
    jiggler->positionJigAmount = {1, 0.5f, 1};
    jiggler->rotationJigAmount = {-30, 20, 45};
    jiggler->scaleJigAmount = {0.3f, -0.3f, 0.3f};
    for (int i = 0; i < 90; ++i) {
        engine->RunFrame(Frame);
        ASSERT_EQ(point->transform()->localPosition(), basePosition);
        ASSERT_EQ(point->transform()->localScale(), baseScale);
        // The transform keeps its rotations of unit length, so the base comes back to the last bit or so.
        ExpectRotationNear(point->transform()->localRotation(), jiggler->BaseRotation());
    }
}

TEST_F(JigglerTest, ChannelsSwingByAmountTimesPowerAndAChannelSwitchedOffIsLeftToOtherCode) {
    auto* jiggler = point->AddComponent<Jiggler>();
    // Expected swings are amount times power: 1 × 0.15 = 0.15 units along x and z, and 30 × 0.15 =
    // 4.5 degrees of roll.
    jiggler->power = 0.15f;
    jiggler->jigScale = false;
    jiggler->positionJigAmount = {1, 0, 1};
    jiggler->rotationJigAmount = {0, 0, -30};
    const Vector3 forward = math::ForwardOf(baseRotation);
    const Vector3 up = math::UpOf(baseRotation);
    float widestMove = 0, widestRoll = 0;
    for (int i = 0; i < 64; ++i) {
        // A different scale each frame, from 1.5 up to 2.13 on x, so that a component still
        // writing the scale, even a constant one, would show.
        const Vector3 setElsewhere{1.5f + 0.01f * static_cast<float>(i), 1, 1};
        point->transform()->SetLocalScale(setElsewhere);
        engine->RunFrame(cycleFrame);
        EXPECT_EQ(point->transform()->localScale(), setElsewhere);
        Vector3 moved = point->transform()->localPosition() - basePosition;
        EXPECT_NEAR(moved.x, moved.z, 1e-6f);
        EXPECT_EQ(moved.y, 0);
        widestMove = std::max(widestMove, std::abs(moved.x));
        // The roll turns about the point's own forward axis, after its base rotation.
        const Quaternion& now = point->transform()->localRotation();
        // An unchanged forward vector rules out pitch and yaw, which leaves the angle between the
        // up vectors as the roll alone.
        EXPECT_NEAR(glm::distance(math::ForwardOf(now), forward), 0, 1e-5f);
        // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives
        // NaN; the clamp prevents that.
        widestRoll = std::max(widestRoll, std::acos(std::clamp(glm::dot(math::UpOf(now), up), -1.0f, 1.0f)));
    }
    EXPECT_NEAR(widestMove, 0.15f, 1e-5f);
    EXPECT_NEAR(widestRoll * math::Rad2Deg, 4.5f, 1e-2f);
}

}  // namespace
}  // namespace game::testing
