// The draw list built on the CPU: culling, batching and order, without GL.

#include "RenderFixture.h"

#include "platform/render/Light.h"
#include "platform/render/RenderService.h"

#include <vector>

namespace render_test {
namespace {

class DrawListTest : public testing::Test {
protected:
    void SetUp() override {
        AddCamera({0, 1, 0}, {0, 0, 0}, {0, 0, 0, 1});
        settings_ = GameObject::Create("Settings")->AddComponent<RenderSettings>();
        settings_->fog = false;
    }

    const DrawList& Build() {
        EXPECT_TRUE(engine_.service<RenderService>().BuildFrame(environment_, drawList_));
        return drawList_;
    }
    size_t InstanceCount(const std::vector<DrawBatch>& batches) {
        size_t count = 0;
        for (const DrawBatch& batch : batches) count += batch.count;
        return count;
    }

    Engine engine_;
    RenderSettings* settings_ = nullptr;
    FrameEnvironment environment_;
    DrawList drawList_;
};

TEST_F(DrawListTest, LeavesOutWhatTheCameraCannotSee) {
    AddShape(PrimitiveType::Cube, {0, 1, 10}, {1, 0, 0, 1});    // ahead
    AddShape(PrimitiveType::Cube, {0, 1, -10}, {1, 0, 0, 1});   // behind
    AddShape(PrimitiveType::Cube, {100, 1, 10}, {1, 0, 0, 1});  // far to the side
    AddShape(PrimitiveType::Cube, {0, 1, 2000}, {1, 0, 0, 1});  // beyond the far clip plane
    const DrawList& list = Build();
    EXPECT_EQ(InstanceCount(list.batches), 1u);
    EXPECT_EQ(list.culledCount, 3u);
}

TEST_F(DrawListTest, NothingPastTheEndOfTheFogIsDrawn) {
    settings_->fog = true;
    settings_->fogEndDistance = 50;
    AddShape(PrimitiveType::Cube, {0, 1, 40}, {1, 0, 0, 1});
    AddShape(PrimitiveType::Cube, {0, 1, 60}, {1, 0, 0, 1});
    EXPECT_EQ(InstanceCount(Build().batches), 1u);
}

TEST_F(DrawListTest, BatchesByMeshAndTextureWithColoursPerInstanceNearestFirst) {
    AddShape(PrimitiveType::Cube, {0, 1, 30}, {1, 0, 0, 1});
    AddShape(PrimitiveType::Sphere, {1, 1, 10}, {0, 1, 0, 1});
    AddShape(PrimitiveType::Cube, {0, 1, 10}, {0, 0, 1, 1});
    AddShape(PrimitiveType::Cube, {0, 1, 20}, {0, 0, 1, 0.5f});  // see-through: drawn after the opaque ones
    const DrawList& list = Build();
    ASSERT_EQ(list.batches.size(), 3u);
    const bool cubesFirst = list.batches[0].look.mesh == PrimitiveMesh(PrimitiveType::Cube);
    const DrawBatch& cubes = cubesFirst ? list.batches[0] : list.batches[1];
    ASSERT_EQ(cubes.count, 2u);
    EXPECT_EQ(list.instances[cubes.first].color, (Color{0, 0, 1, 1})) << "the nearer cube first";
    EXPECT_EQ(list.instances[cubes.first + 1].color, (Color{1, 0, 0, 1}));
    EXPECT_FALSE(list.batches[1].look.transparent);
    EXPECT_TRUE(list.batches[2].look.transparent);
}

TEST_F(DrawListTest, AGroundAroundTheCameraIsDrawnAfterTheOpaqueShapesOnItAndBeforeTheSeeThroughOnes) {
    const Color ground{0.5f, 0.5f, 0.5f, 1}, seeThrough{0, 0, 1, 0.5f};
    AddShape(PrimitiveType::Cube, {0, -0.5f, 50}, ground)->transform()->SetLocalScale({40, 1, 200});
    AddShape(PrimitiveType::Cube, {0, 1, 30}, {1, 0, 0, 1});
    AddShape(PrimitiveType::Sphere, {1, 1, 20}, {0, 1, 0, 1});
    AddShape(PrimitiveType::Cube, {0, 1, 10}, {0, 0, 1, 1});
    AddShape(PrimitiveType::Cube, {0, 1, 5}, seeThrough);
    // The colours in the order they are drawn. Batches follow one another in an order of their own (the
    // ground may even join the cubes' batch, after them), so only the order of the instances is held.
    const DrawList& list = Build();
    std::vector<Color> drawn;
    for (const DrawBatch& batch : list.batches)
        for (uint32_t i = batch.first; i < batch.first + batch.count; ++i) drawn.push_back(list.instances[i].color);
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_EQ(drawn[3], ground) << "after the three opaque shapes on it";
    EXPECT_EQ(drawn[4], seeThrough);
    EXPECT_TRUE(list.batches.back().look.transparent);
}

TEST_F(DrawListTest, ShadowCastersOutOfViewStillCastIntoIt) {
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({60, 0, 0});
    sun->AddComponent<Light>();
    GameObject* behind = AddShape(PrimitiveType::Cube, {0, 3, -2}, {1, 1, 1, 1});  // behind the camera
    AddShape(PrimitiveType::Cube, {0, 1, 300}, {1, 1, 1, 1});  // seen, outside the shadow box
    const DrawList& list = Build();
    EXPECT_EQ(InstanceCount(list.batches), 1u);
    EXPECT_EQ(InstanceCount(list.shadowBatches), 1u);

    behind->GetComponent<MeshRenderer>()->castShadows = false;
    EXPECT_EQ(InstanceCount(Build().shadowBatches), 0u);
}

TEST_F(DrawListTest, CastersOutOfViewCastOnlyWhereTheirShadowsCanFallIntoIt) {
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({90, 0, 0});  // straight down: a shadow falls right under its caster
    sun->AddComponent<Light>();
    struct Case {
        const char* where;
        Vector3 position;
        bool casts;
    };
    const Case cases[] = {
        {"above the view, over the ground it sees", {0, 15, 10}, true},
        {"beside the view, over ground out of sight", {15, 1, 20}, false},
        {"behind the camera", {0, 3, -5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        GameObject* shape = AddShape(PrimitiveType::Cube, c.position, {1, 1, 1, 1});
        const DrawList& list = Build();
        EXPECT_EQ(InstanceCount(list.batches), 0u);
        EXPECT_EQ(InstanceCount(list.shadowBatches), c.casts ? 1u : 0u);
        EXPECT_EQ(list.culledCount, c.casts ? 0u : 1u);
        DestroyImmediate(shape);
    }
}

TEST_F(DrawListTest, SmallFarShapesDrawAndCastWithTheirLowDetailMeshes) {
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({60, 0, 0});
    sun->AddComponent<Light>();
    // The camera's 60 degree view: a sphere of 0.4 m covers 3% of the screen's height at 20 m and 1.2% at
    // 50 m, and 1.7% of the 40 m shadow box anywhere; a sphere of 2 m covers 17% of the box. Level 0 is the
    // sphere itself, 1 its coarser version, 2 the coarser version's own.
    struct Case {
        float size, distance;
        int seenLevel, castLevel;
    };
    const Case cases[] = {{0.4f, 10, 0, 1}, {0.4f, 15, 0, 1}, {0.4f, 25, 1, 1}, {0.4f, 45, 1, 1},
                          {0.4f, 60, 2, 1}, {0.4f, 80, 2, 1}, {2, 10, 0, 0},    {2, 30, 0, 0}};
    auto level = [](int n) {
        const Mesh* mesh = PrimitiveMesh(PrimitiveType::Sphere);
        for (int i = 0; i < n; ++i) mesh = mesh->lowDetail();
        return mesh;
    };
    for (const Case& c : cases) {
        GameObject* ball = AddShape(PrimitiveType::Sphere, {0, 1, c.distance}, {1, 1, 1, 1});
        ball->transform()->SetLocalScale(Vector3(c.size));
        const DrawList& list = Build();
        ASSERT_EQ(list.batches.size(), 1u);
        EXPECT_EQ(list.batches[0].look.mesh, level(c.seenLevel)) << c.size << " m at " << c.distance << " m";
        if (c.distance < 40) {
            ASSERT_EQ(list.shadowBatches.size(), 1u);
            EXPECT_EQ(list.shadowBatches[0].look.mesh, level(c.castLevel)) << c.size << " m at " << c.distance << " m";
        }
        DestroyImmediate(ball);
    }
}

// A round shape's detail goes by the size its facets show at: a limb's thickness however long it is and
// whichever way it lies, a disc's width however thin it is. Seen from 10 m, a limb 0.15 m thick covers
// about 2% of the screen's height; the same limb judged by its length would cover 5%, and a disc judged by
// its thickness would be drawn at its coarsest. In the 40 m shadow box the limb covers under 1%.
TEST_F(DrawListTest, LongAndFlatRoundShapesChooseTheirDetailByTheSizeTheirFacetsShow) {
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({60, 0, 0});
    sun->AddComponent<Light>();
    struct Case {
        const char* what;
        PrimitiveType type;
        Vector3 scale;
        float roll, distance;
        int seenLevel, castLevel;
    };
    const Case cases[] = {
        {"an upright limb", PrimitiveType::Capsule, {0.15f, 0.25f, 0.15f}, 0, 10, 1, 2},
        {"a lying limb", PrimitiveType::Capsule, {0.15f, 0.25f, 0.15f}, 90, 10, 1, 2},
        {"a near limb", PrimitiveType::Capsule, {0.15f, 0.25f, 0.15f}, 0, 5, 0, 2},
        {"a thin pole", PrimitiveType::Cylinder, {0.1f, 2, 0.1f}, 0, 20, 2, 2},
        {"a disc", PrimitiveType::Cylinder, {2, 0.05f, 2}, 0, 30, 0, 0},
    };
    auto level = [](PrimitiveType type, int n) {
        const Mesh* mesh = PrimitiveMesh(type);
        for (int i = 0; i < n; ++i) mesh = mesh->lowDetail();
        return mesh;
    };
    for (const Case& c : cases) {
        GameObject* shape = AddShape(c.type, {0, 1, c.distance}, {1, 1, 1, 1});
        shape->transform()->SetLocalScale(c.scale);
        shape->transform()->SetEulerAngles({0, 0, c.roll});
        const DrawList& list = Build();
        ASSERT_EQ(list.batches.size(), 1u) << c.what;
        EXPECT_EQ(list.batches[0].look.mesh, level(c.type, c.seenLevel)) << c.what;
        ASSERT_EQ(list.shadowBatches.size(), 1u) << c.what;
        EXPECT_EQ(list.shadowBatches[0].look.mesh, level(c.type, c.castLevel)) << c.what;
        DestroyImmediate(shape);
    }
}

// Quads of one colour at given points, drawn the way particles and labels are.
class QuadSource final : public InstanceSource {
public:
    explicit QuadSource(std::vector<Vector3> points, bool unlit) : points_(std::move(points)), unlit_(unlit) {}
    void AddInstances(const FrameEnvironment&, DrawList& drawList) const override {
        const Mesh* quad = PrimitiveMesh(PrimitiveType::Quad);
        for (const Vector3& point : points_)
            drawList.Add({quad, 0, nullptr, false, unlit_},
                         {glm::translate(Matrix4(1), point), {1, 1, 0, 1}, {1, 1, 0, 0}}, Bounds{point, Vector3(0.5f)});
    }

private:
    std::vector<Vector3> points_;
    bool unlit_;
};

TEST_F(DrawListTest, SourceInstancesAreCulledByTheirBoundsAndUnlitOnesBatchApart) {
    AddShape(PrimitiveType::Quad, {0, 1, 10}, {1, 0, 0, 1});
    QuadSource unlit({{0, 1, 12}, {0, 1, -12}}, true);  // one ahead, one behind the camera
    QuadSource lit({{1, 1, 12}}, false);
    RenderService& service = engine_.service<RenderService>();
    service.Add(unlit);
    service.Add(lit);
    const DrawList& list = Build();
    service.Remove(unlit);
    service.Remove(lit);

    ASSERT_EQ(list.batches.size(), 2u) << "the lit source quad joins the renderer's quad";
    EXPECT_EQ(list.culledCount, 1u);
    const DrawBatch& unlitBatch = list.batches[0].look.unlit ? list.batches[0] : list.batches[1];
    const DrawBatch& litBatch = list.batches[0].look.unlit ? list.batches[1] : list.batches[0];
    EXPECT_TRUE(unlitBatch.look.unlit);
    EXPECT_EQ(unlitBatch.count, 1u);
    EXPECT_FALSE(litBatch.look.unlit);
    EXPECT_EQ(litBatch.count, 2u);
}

}  // namespace
}  // namespace render_test
