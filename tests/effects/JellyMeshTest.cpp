// Soft meshes in the headless loop: one frame of 20 ms is one physics step, so every frame moves the springs
// once.

#include "EffectsFixture.h"

#include "effects/JellyMesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"

#include <algorithm>
#include <vector>

namespace game::testing {
namespace {

using platform::GameObject;
using platform::Mesh;
using platform::MeshFilter;
using platform::PrimitiveType;
using platform::Vector3;

class JellyMeshTest : public EffectsFixture {
protected:
    static constexpr float step = 0.02f;

    // Intensity is set before the first frame runs, and that frame comes before the return because
    // the tests read the mesh copy and the springs at once. The rest shape is copied from the
    // primitive's own mesh, not from the model's filter, which shows the deformed copy from then
    // on.
    JellyMesh& MakeJelly(PrimitiveType shape, float intensity = 1) {
        model = platform::CreatePrimitive(shape, "Jelly");
        model->transform()->SetPosition({0, 1, 0});
        auto* jelly = model->AddComponent<JellyMesh>();
        jelly->Intensity = intensity;
        rest = platform::PrimitiveMesh(shape)->vertices();
        engine->RunFrame(step);
        return *jelly;
    }
    // Moves the model `offset` each step for `steps` steps, calling `each` after every step.
    template <class F>
    void Move(const Vector3& offset, int steps, F&& each) {
        for (int i = 0; i < steps; ++i) {
            model->transform()->Translate(offset, platform::Space::World);
            engine->RunFrame(step);
            each();
        }
    }
    // Looks the mesh up through the filter at each call, so it gives what the model displays at
    // that moment. Its indices match those of rest and the ID of each spring.
    const std::vector<Vector3>& Shown() const { return model->GetComponent<MeshFilter>()->sharedMesh->vertices(); }

    GameObject* model = nullptr;
    std::vector<Vector3> rest;
};

TEST_F(JellyMeshTest, AModelThatStopsMovingSettlesExactlyOnItsRestShape) {
    JellyMesh& jelly = MakeJelly(PrimitiveType::Capsule);
    EXPECT_EQ(jelly.Intensity, 1);
    EXPECT_EQ(jelly.Mass, 1);
    EXPECT_EQ(jelly.stiffness, 1);
    EXPECT_EQ(jelly.damping, 0.75f);
    ASSERT_NE(jelly.meshClone(), nullptr);
    EXPECT_EQ(model->GetComponent<MeshFilter>()->sharedMesh.get(), jelly.meshClone()) << "the model shows the copy";
    EXPECT_EQ(jelly.springs().size(), rest.size());

    // Both heights are copied out of rest itself, so the exact == comparisons in the loop below do
    // find the vertices at the two ends.
    const float bottom = std::min_element(rest.begin(), rest.end(), [](auto& a, auto& b) { return a.y < b.y; })->y;
    const float top = std::max_element(rest.begin(), rest.end(), [](auto& a, auto& b) { return a.y < b.y; })->y;
    float topSwing = 0, bottomSwing = 0;
    // 25 steps of 0.1 make 2.5 units in half a second. The largest swing over all these steps is
    // kept, since a single step could catch a vertex on its way back.
    Move({0.1f, 0, 0}, 25, [&] {
        for (size_t i = 0; i < rest.size(); ++i) {
            float swing = glm::distance(Shown()[i], rest[i]);
            if (rest[i].y == top) topSwing = std::max(topSwing, swing);
            if (rest[i].y == bottom) bottomSwing = std::max(bottomSwing, swing);
        }
    });
    EXPECT_GT(topSwing, 0.02f) << "the top trails behind";
    EXPECT_LT(bottomSwing, 1e-4f) << "the bottom keeps its place";

    // 300 steps are 6 s without movement. The comparison after them is exact, so springs that only
    // creep towards the rest shape without reaching it would fail here.
    for (int i = 0; i < 300; ++i) engine->RunFrame(step);
    EXPECT_EQ(Shown(), rest);
    EXPECT_EQ(jelly.originalMesh()->vertices(), rest) << "the rest shape is never changed";
    const platform::Matrix4& toWorld = model->transform()->localToWorldMatrix();
    // Spring positions are in world space, so the rest vertex with the spring's ID is taken
    // through the model's matrix before the two are compared.
    for (const JellyMesh::JellyVertex& v : jelly.springs())
        ASSERT_EQ(v.Position, platform::math::TransformPoint(toWorld, rest[static_cast<size_t>(v.ID)]));
}

TEST_F(JellyMeshTest, WithIntensityZeroTheRestShapeShowsEveryStepWhateverTheSpringsDo) {
    JellyMesh& jelly = MakeJelly(PrimitiveType::Sphere, 0);
    int stepsWithSpringsAway = 0;
    // The model never pauses in these 30 steps, so the springs have no time to catch up and the
    // mesh must equal the rest shape while they are displaced.
    Move({0, 0.05f, 0.1f}, 30, [&] {
        ASSERT_EQ(Shown(), rest);
        const platform::Matrix4& toWorld = model->transform()->localToWorldMatrix();
        bool away = false;
        for (const JellyMesh::JellyVertex& v : jelly.springs()) {
            Vector3 target = platform::math::TransformPoint(toWorld, rest[static_cast<size_t>(v.ID)]);
            // One spring more than 0.005 from its target is enough to count the step; the final
            // count of 30 therefore means every step had one.
            away |= glm::distance(v.Position, target) > 0.005f;
        }
        stepsWithSpringsAway += away;
    });
    EXPECT_EQ(stepsWithSpringsAway, 30) << "the springs lag behind all the while";
}

// The capsule's wobble differs between bottom and top, but a plane's vertices share one height and
// leave no range to grade by. The finite check catches a division by that zero range, and the
// intensity of 0.5 then has to apply in full at every vertex.
TEST_F(JellyMeshTest, AModelWithoutHeightWobblesEverywhereByItsIntensity) {
    JellyMesh& jelly = MakeJelly(PrimitiveType::Plane, 0.5f);
    float largest = 0;
    Move({0.1f, 0, 0}, 10, [&] {
        for (const JellyMesh::JellyVertex& v : jelly.springs()) {
            const Vector3& shown = Shown()[static_cast<size_t>(v.ID)];
            const Vector3& home = rest[static_cast<size_t>(v.ID)];
            // Brought from world into model space, where the shown and rest vertices are.
            const Vector3 spring = model->transform()->InverseTransformPoint(v.Position);
            ASSERT_TRUE(std::isfinite(shown.x) && std::isfinite(shown.y) && std::isfinite(shown.z));
            // Half-way from its rest place to its spring's point, at the edge as in the middle.
            ASSERT_NEAR(glm::distance(shown, platform::math::LerpUnclamped(home, spring, 0.5f)), 0, 1e-5f);
            largest = std::max(largest, glm::distance(shown, home));
        }
    });
    // Without this, a mesh that never moved could pass the halfway check with all distances at
    // zero.
    EXPECT_GT(largest, 0.02f);
}

TEST_F(JellyMeshTest, RemovingTheComponentShowsTheModelsOwnMeshAgain) {
    JellyMesh& jelly = MakeJelly(PrimitiveType::Cube);
    // Fetched before Destroy, because jelly must not be used once the component is gone.
    Mesh* original = jelly.originalMesh();
    ASSERT_NE(model->GetComponent<MeshFilter>()->sharedMesh.get(), original);
    platform::Destroy(&jelly);
    // Gives the removal a frame to take effect before the filter is read.
    engine->RunFrame(step);
    EXPECT_EQ(model->GetComponent<MeshFilter>()->sharedMesh.get(), original);
}

}  // namespace
}  // namespace game::testing
