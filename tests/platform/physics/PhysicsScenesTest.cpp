// The sandbox and the benchmark scene, from the build's real assets: the sandbox in the engine's own loop,
// the benchmark through the medevac program, as it is run to take its figures.

#include "PhysicsFixture.h"
#include "platform/app/Log.h"
#include "platform/physics/sandbox/TriggerCounter.h"
#include "platform/physics/sandbox/VelocityDriver.h"
#include "support/BuildAssets.h"

#include "support/RunCommand.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace physics_test {
namespace {

TEST(PhysicsScenes, SandboxRunnerBouncesAroundTheArenaThroughTheCheckpointAndKnocksThePileOver) {
    Engine engine(platform::testing::BuildAssetSettings());
    LogCapture log;
    ASSERT_TRUE(engine.world().LoadScene("Sandbox"));
    GameObject* runner = GameObject::Find("Runner");
    ASSERT_NE(runner, nullptr);
    std::vector<std::pair<Transform*, Vector3>> crates;
    for (int i = 1; i <= 27; ++i) {
        GameObject* crate = GameObject::Find("Crate " + std::to_string(i));
        ASSERT_NE(crate, nullptr);
        crates.emplace_back(crate->transform(), crate->transform()->position());
    }
    Vector3 firstTarget = runner->GetComponent<VelocityDriver>()->targetVelocity;
    // The template's fields reached the components.
    auto* body = runner->GetComponent<Rigidbody>();
    EXPECT_EQ(body->mass(), 70);
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(runner->GetComponent<CapsuleCollider>()->radius(), 0.4f);
    EXPECT_EQ(runner->GetComponent<CapsuleCollider>()->friction(), 0);

    for (int frame = 0; frame < 600; ++frame) engine.RunFrame(1.0f / 60);

    for (const LogLine& line : log.lines()) EXPECT_NE(line.level, LogLevel::Warning) << line.text;
    Vector3 target = runner->GetComponent<VelocityDriver>()->targetVelocity;
    EXPECT_NE(target, firstTarget) << "it bounced off something";
    EXPECT_NEAR(glm::length(target), glm::length(firstTarget), 1e-3f) << "a bounce keeps the speed";
    Vector3 at = runner->transform()->position();
    EXPECT_LT(std::abs(at.x), 10) << "still inside the walls";
    EXPECT_GT(at.z, -5);
    EXPECT_LT(at.z, 55);
    EXPECT_NEAR(at.y, 0, 0.05f) << "on the ground";
    auto* checkpoint = GameObject::Find("Checkpoint")->GetComponent<TriggerCounter>();
    EXPECT_GE(checkpoint->entries, 1);
    EXPECT_GE(checkpoint->entries, checkpoint->exits);
    EXPECT_LE(checkpoint->entries, checkpoint->exits + 1);
    int moved = 0;
    for (auto& [crate, start] : crates) moved += glm::length(crate->position() - start) > 0.5f;
    EXPECT_GE(moved, 5) << "the pile was knocked over";
}

TEST(PhysicsScenes, BenchmarkSceneRunsSixtySecondsAndReportsWhatItCounted) {
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("medevac-physics-bench-" + std::to_string(::getpid()));
    std::string output =
        platform::testing::RunMedevac(std::string("--headless --scene PhysicsBench --frames 3000 --frame-time 0.02") +
                                      " --assets " + MEDEVAC_BUILD_ASSETS + " --data-dir " + data.string())
            .output;
    std::filesystem::remove_all(data);

    size_t at = output.find("PhysicsBench: ");
    ASSERT_NE(at, std::string::npos) << output;
    double simulated = 0, wall = 0, rate = 0;
    int laps = 0, entries = 0, hits = 0;
    ASSERT_EQ(
        std::sscanf(output.c_str() + at,
                    "PhysicsBench: %lf s simulated in %lf s of wall time (%lf simulated seconds per wall "
                    "second), %d laps, %d trigger entries, %d ray hits",
                    &simulated, &wall, &rate, &laps, &entries, &hits),
        6)
        << output.substr(at);
    EXPECT_EQ(simulated, 60.0);
    // At 8 m/s the capsule runs the 293 m to the turning point once and starts again.
    EXPECT_EQ(laps, 1);
    // One entry per gate passed: all 30 on the first lap, and those of the second lap up to where it is.
    EXPECT_GT(entries, 30);
    EXPECT_LT(entries, 60);
    // One ray a step, which sees boxes on most steps of the first lap.
    EXPECT_GT(hits, 500);
    EXPECT_LT(hits, 3000);
}

}  // namespace
}  // namespace physics_test
