// The animation sandbox scene from the build's real assets, in the engine's own headless loop: the doctor
// goes through every state, two seconds each, with its hands on the two handles.

#include "AnimationFixture.h"
#include "platform/anim/sandbox/AnimationSandbox.h"
#include "platform/app/Log.h"
#include "platform/app/Time.h"

namespace anim_test {
namespace {

using AnimationSandboxScene = AnimationTest;

TEST_F(AnimationSandboxScene, DoctorShowsEveryPoseWithItsHandsOnTheHandles) {
    StartEngine();
    LogCapture log;
    ASSERT_TRUE(engine->world().LoadScene("AnimationSandbox"));
    GameObject* doctor = GameObject::Find("Doctor");
    ASSERT_NE(doctor, nullptr);
    GameObject* model = doctor->transform()->Find("Doctor Root")->gameObject();
    auto* sandbox = model->GetComponent<AnimationSandbox>();
    ASSERT_NE(sandbox, nullptr);
    Animator* animator = model->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr) << "the sandbox drives the Animator on its own object";
    Transform* handles[] = {GameObject::Find("Left Handle")->transform(),
                            GameObject::Find("Right Handle")->transform()};
    const char* sides[] = {"L", "R"};

    // The times the screenshots are taken at: late in each pose, mid-air in the jump.
    const double times[] = {1.5, 3.5, 4.45, 7.5, 9.5, 11.5};
    for (int state = 0; state < 6; ++state) {
        SCOPED_TRACE(state);
        while (Time::time() < times[state] - 1e-6) RunFrames(1);
        EXPECT_EQ(sandbox->StateAt(Time::time()), state);
        EXPECT_EQ(animator->GetInteger("state"), state);
        for (int side = 0; side < 2; ++side) {
            std::string prefix = std::string("Bip001 ") + sides[side] + " ";
            Vector3 shoulder = Bone(*doctor, prefix + "UpperArm")->position();
            Vector3 hand = Bone(*doctor, prefix + "Hand")->position();
            Vector3 handle = handles[side]->position();
            float reach = glm::distance(shoulder, Bone(*doctor, prefix + "Forearm")->position()) +
                          glm::distance(Bone(*doctor, prefix + "Forearm")->position(), hand);
            if (glm::distance(shoulder, handle) < reach - 1e-3f) {
                EXPECT_LT(glm::distance(hand, handle), 1e-3f) << sides[side];
            } else {
                // Out of reach (lying on the ground): the arm points straight at the handle.
                EXPECT_NEAR(glm::distance(shoulder, hand), reach, 1e-3f) << sides[side];
                Vector3 toHand = glm::normalize(hand - shoulder);
                Vector3 toHandle = glm::normalize(handle - shoulder);
                float alignment = glm::dot(toHand, toHandle);
                EXPECT_GT(alignment, 0.9999f) << sides[side];
            }
        }
    }
    EXPECT_LT(Bone(*doctor, "Bip001 Pelvis")->position().y, 0.3f) << "the last pose lies on the ground";
    for (const LogLine& line : log.lines()) EXPECT_NE(line.level, LogLevel::Warning) << line.text;
}

}  // namespace
}  // namespace anim_test
