// The ragdoll sandbox from the build's real assets, in the engine's own loop: the soldiers and the doctor
// dropped from their different heights all come to rest lying on the ground.

#include "RagdollFixture.h"
#include "platform/app/Log.h"

namespace ragdoll_test {
namespace {

TEST_F(RagdollTest, SandboxFiguresFallLimpAndComeToRestOnTheGround) {
    LogCapture log;
    ASSERT_TRUE(engine->world().LoadScene("RagdollSandbox"));
    std::vector<RagdollController*> ragdolls = FindObjectsOfType<RagdollController>();
    ASSERT_EQ(ragdolls.size(), 5u);
    std::vector<float> startHeights;
    for (RagdollController* ragdoll : ragdolls) {
        EXPECT_TRUE(ragdoll->isLimp()) << ragdoll->transform()->root()->name();
        EXPECT_EQ(ragdoll->bones().size(), 11u) << ragdoll->transform()->root()->name();
        startHeights.push_back(Bone(*ragdoll, "Bip001 Pelvis")->position().y);
    }

    RunSeconds(6);

    for (const LogLine& line : log.lines()) EXPECT_NE(line.level, LogLevel::Warning) << line.text;
    for (size_t i = 0; i < ragdolls.size(); ++i) {
        const std::string& name = ragdolls[i]->transform()->root()->name();
        Transform* pelvis = Bone(*ragdolls[i], "Bip001 Pelvis");
        EXPECT_LT(pelvis->position().y, 0.5f) << name << " fell from " << startHeights[i];
        EXPECT_LT(glm::length(Vector2(pelvis->position().x, pelvis->position().z)), 6)
            << name << " stayed in view";
        for (Transform* bone : ragdolls[i]->bones()) {
            auto* body = bone->GetComponent<Rigidbody>();
            EXPECT_TRUE(body->IsSleeping()) << name << " " << bone->name();
            EXPECT_GT(body->worldCenterOfMass().y, 0.02f) << name << " " << bone->name();
        }
    }
}

}  // namespace
}  // namespace ragdoll_test
