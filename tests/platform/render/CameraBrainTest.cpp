// The camera brain and virtual cameras, run through the real frame loop.

#include "RenderFixture.h"

#include "platform/render/CameraBrain.h"
#include "platform/render/VirtualCamera.h"

namespace render_test {
namespace {

constexpr float Frame = 1.0f / 60;

class CameraBrainTest : public testing::Test {
protected:
    void SetUp() override {
        GameObject* camera = AddCamera({0, 0, 0}, {0, 0, 0}, {0, 0, 0, 1});
        brain_ = camera->AddComponent<CameraBrain>();
        first_ = AddVirtualCamera("CM A", {0, 0, 0});
        second_ = AddVirtualCamera("CM B", {10, 0, 0});
        second_->gameObject()->SetActive(false);
    }

    VirtualCamera* AddVirtualCamera(const char* name, const Vector3& position) {
        GameObject* object = GameObject::Create(name);
        object->transform()->SetPosition(position);
        return object->AddComponent<VirtualCamera>();
    }

    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / Frame)); i < n; ++i) engine_.RunFrame(Frame);
    }

    // What the game does to change cameras: every one off, then the chosen one on.
    void SwitchTo(VirtualCamera* chosen) {
        first_->gameObject()->SetActive(false);
        second_->gameObject()->SetActive(false);
        chosen->gameObject()->SetActive(true);
    }

    float CameraX() const { return brain_->transform()->position().x; }

    Engine engine_;
    CameraBrain* brain_ = nullptr;
    VirtualCamera* first_ = nullptr;
    VirtualCamera* second_ = nullptr;
};

TEST_F(CameraBrainTest, BlendsOverTheDefaultTimeEasingInAndOut) {
    Run(Frame);
    ASSERT_EQ(brain_->activeVirtualCamera(), first_);
    brain_->SetDefaultBlend(2);
    SwitchTo(second_);
    struct Sample {
        float afterSeconds;
        float x;
    };
    // Eased: a quarter of the time covers less than a quarter of the way, half the time exactly half.
    const Sample samples[] = {{0, 0}, {0.5f, 1.5625f}, {0.5f, 5}, {0.5f, 8.4375f}, {0.5f, 10}};
    for (Sample sample : samples) {
        Run(sample.afterSeconds == 0 ? Frame : sample.afterSeconds);
        EXPECT_NEAR(CameraX(), sample.x, 0.3f) << "at " << engine_.time().time << " s";
    }
    EXPECT_EQ(brain_->activeVirtualCamera(), second_);
    EXPECT_FALSE(brain_->isBlending());
}

TEST_F(CameraBrainTest, HalfwayThroughTheBlendIsHalfwayThere) {
    Run(Frame);
    SwitchTo(second_);
    Run(Frame);  // the blend starts here, from camera A
    Run(1);
    EXPECT_NEAR(CameraX(), 5, 1e-3f);
    EXPECT_TRUE(brain_->isBlending());
}

TEST_F(CameraBrainTest, ABlendTimeOfZeroCuts) {
    Run(Frame);
    brain_->SetDefaultBlend(0);
    SwitchTo(second_);
    Run(Frame);
    EXPECT_FLOAT_EQ(CameraX(), 10);
    EXPECT_FALSE(brain_->isBlending());
}

TEST_F(CameraBrainTest, TheFirstLiveCameraCutsIn) {
    Run(Frame);
    EXPECT_FLOAT_EQ(CameraX(), 0);
    EXPECT_FALSE(brain_->isBlending());
}

TEST_F(CameraBrainTest, ASwitchDuringABlendBlendsOnFromWhereTheCameraIs) {
    Run(Frame);
    SwitchTo(second_);
    Run(Frame);
    Run(1);  // halfway, at x = 5
    SwitchTo(first_);
    Run(Frame);
    EXPECT_NEAR(CameraX(), 5, 1e-3f);
    Run(1);
    EXPECT_NEAR(CameraX(), 2.5f, 1e-3f);
}

TEST_F(CameraBrainTest, HigherPriorityWinsAndTheLatestActivatedBreaksATie) {
    brain_->SetDefaultBlend(0);
    second_->gameObject()->SetActive(true);
    Run(Frame);
    EXPECT_EQ(brain_->activeVirtualCamera(), second_);  // activated after the first
    first_->priority = 20;
    Run(Frame);
    EXPECT_EQ(brain_->activeVirtualCamera(), first_);
    EXPECT_FLOAT_EQ(CameraX(), 0);
}

TEST_F(CameraBrainTest, FollowsAndLooksAtItsTargetsWithDamping) {
    GameObject* runner = GameObject::Create("Runner");
    first_->follow = runner->transform();
    first_->lookAt = runner->transform();
    first_->followOffset = {0, 4, -7};
    first_->damping = {1, 1, 1};
    Run(Frame);
    // The first update after activation goes straight to the follow point.
    EXPECT_NEAR(glm::distance(brain_->transform()->position(), Vector3(0, 4, -7)), 0, 1e-4f);
    Vector3 toRunner = glm::normalize(Vector3(0, -4, 7));
    EXPECT_NEAR(glm::dot(brain_->transform()->forward(), toRunner), 1, 1e-5f);

    runner->transform()->SetPosition({0, 0, 10});
    Run(1);  // one damping time closes all but 1% of the gap
    EXPECT_NEAR(brain_->transform()->position().z, 3 - 0.1f, 0.01f);
}

TEST_F(CameraBrainTest, ASwingBetweenTwoCamerasOnOneTargetKeepsLookingAtTheBlendedPoint) {
    GameObject* runner = GameObject::Create("Runner");
    for (VirtualCamera* camera : {first_, second_}) {
        camera->follow = runner->transform();
        camera->lookAt = runner->transform();
    }
    first_->followOffset = {0, 2, 5};  // in front, looking back at the runner
    second_->followOffset = {0, 6, -8};
    second_->lookAtOffset = {0, 0, 12};  // behind, looking ahead of it
    brain_->SetDefaultBlend(2);
    Run(Frame);
    SwitchTo(second_);
    Run(Frame);
    Run(1);  // halfway: the eased weight is one half
    Vector3 camera = brain_->transform()->position();
    EXPECT_NEAR(glm::distance(camera, Vector3(0, 4, -1.5f)), 0, 1e-3f);
    Vector3 toBlendedPoint = glm::normalize(Vector3(0, 0, 6) - camera);
    EXPECT_NEAR(glm::dot(brain_->transform()->forward(), toBlendedPoint), 1, 1e-5f);
}

TEST_F(CameraBrainTest, LooksAtAPointOffsetFromItsTargetInWorldAxes) {
    GameObject* runner = GameObject::Create("Runner");
    runner->transform()->SetEulerAngles({0, 90, 0});  // the offset ignores the target's turn
    first_->follow = runner->transform();
    first_->lookAt = runner->transform();
    first_->followOffset = {0, 8, -10};
    first_->lookAtOffset = {0, 0, 20};
    Run(Frame);
    Vector3 toPointAhead = glm::normalize(Vector3(0, -8, 30));
    EXPECT_NEAR(glm::dot(brain_->transform()->forward(), toPointAhead), 1, 1e-5f);
}

}  // namespace
}  // namespace render_test
