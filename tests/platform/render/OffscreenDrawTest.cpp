// Draws small known scenes offscreen and reads pixels back.

#include "RenderFixture.h"

#include "platform/render/Light.h"
#include "platform/render/RenderService.h"

namespace render_test {
namespace {

class OffscreenDraw : public BothGlKinds {
protected:
    void SetUp() override {
        BothGlKinds::SetUp();
        if (IsSkipped()) return;
        // White ambient light, so side faces show 80% of their colour.
        settings_ = AddPlainView();
        settings_->ambientColor = {1, 1, 1, 1};
    }

    // A sun shining straight down, dim ambient light, and the camera looking straight down from 10 m.
    Camera* LookDownUnderOverheadSun(float intensity, float shadowStrength) {
        Light* light = GameObject::Create("Sun")->AddComponent<Light>();
        light->transform()->SetEulerAngles({90, 0, 0});
        light->intensity = intensity;
        light->shadowStrength = shadowStrength;
        settings_->ambientColor = {0.2f, 0.2f, 0.2f, 1};
        Camera* camera = Camera::main();
        camera->transform()->SetPosition({0, 10, 0});
        camera->transform()->SetEulerAngles({90, 0, 0});
        return camera;
    }

    // The pixel where a point of the screen (y up) falls in the 64 x 96 frame.
    Color PixelAtScreenPoint(const Vector3& point) {
        return PixelAt(static_cast<int>(point.x), 96 - 1 - static_cast<int>(point.y));
    }

    RenderSettings* settings_ = nullptr;
};

TEST_P(OffscreenDraw, RedCubeInTheMiddleUnderTheSky) {
    AddShape(PrimitiveType::Cube, {0, 0, 0}, {1, 0, 0, 1});
    engine_.RunFrame(1.0f / 60);
    Color middle = PixelAt(32, 48);
    EXPECT_NEAR(middle.r, 0.8f, 0.02f);
    EXPECT_LT(middle.g, 0.05f);
    EXPECT_LT(middle.b, 0.05f);
    ExpectNear(PixelAt(32, 0), Sky);
    ExpectNear(PixelAt(0, 48), Sky);
}

TEST_P(OffscreenDraw, DisabledInactiveAndDestroyedRenderersAreNotDrawn) {
    GameObject* disabled = AddShape(PrimitiveType::Cube, {0, 0, 0}, {1, 0, 0, 1});
    disabled->GetComponent<MeshRenderer>()->SetEnabled(false);
    AddShape(PrimitiveType::Sphere, {0, 0, 0}, {0, 1, 0, 1})->SetActive(false);
    Destroy(AddShape(PrimitiveType::Cylinder, {0, 0, 0}, {1, 1, 0, 1}));
    engine_.RunFrame(1.0f / 60);
    ExpectNear(PixelAt(32, 48), Sky);
}

// A paused window draws again what stands, with no frame run: a block moved since shows where it is now.
TEST_P(OffscreenDraw, DrawingAgainShowsTheSceneAsItStandsWithoutRunningAFrame) {
    GameObject* cube = AddShape(PrimitiveType::Cube, {0, 0, 0}, {1, 0, 0, 1});
    engine_.RunFrame(1.0f / 60);
    EXPECT_NEAR(PixelAt(32, 48).r, 0.8f, 0.02f);
    const uint64_t frames = engine_.time().frameCount;
    cube->transform()->SetPosition({100, 0, 0});
    engine_.service<RenderService>().Draw();
    ExpectNear(PixelAt(32, 48), Sky);
    EXPECT_EQ(engine_.time().frameCount, frames);
}

TEST_P(OffscreenDraw, MaterialTextureOffsetPicksTheTexel) {
    // A two-texel texture, black on the left and white on the right, on a quad that fills the view.
    std::vector<uint8_t> pixels = {0, 0, 0, 255, 255, 255, 255, 255};
    Texture texture("halves", 2, 1, pixels);
    GameObject* quad = AddShape(PrimitiveType::Quad, {0, 0, 0}, {1, 1, 1, 1});
    quad->transform()->SetLocalScale({20, 20, 1});
    Material* material = quad->GetComponent<MeshRenderer>()->material();
    material->SetTexture(Material::MainTexture, &texture);
    material->SetTextureScale(Material::MainTexture, {0, 0});  // every point samples the offset
    settings_->ambientColor = {1.25f, 1.25f, 1.25f, 1};

    material->SetTextureOffset(Material::MainTexture, {0.25f, 0.5f});
    engine_.RunFrame(1.0f / 60);
    Color left = PixelAt(32, 48);
    material->SetTextureOffset(Material::MainTexture, {0.75f, 0.5f});
    engine_.RunFrame(1.0f / 60);
    Color right = PixelAt(32, 48);
    EXPECT_LT(left.r, 0.05f);
    EXPECT_GT(right.r, 0.95f);
}

// A quad of one colour that fills the view, drawn unlit.
class UnlitQuad final : public InstanceSource {
public:
    Color color{0.3f, 0.6f, 0.9f, 1};
    void AddInstances(const FrameEnvironment&, DrawList& drawList) const override {
        drawList.Add({PrimitiveMesh(PrimitiveType::Quad), 0, nullptr, false, true},
                     {glm::scale(Matrix4(1), Vector3(20, 20, 1)), color, {1, 1, 0, 0}}, Bounds{{0, 0, 0}, {10, 10, 0}});
    }
};

TEST_P(OffscreenDraw, UnlitInstancesKeepTheirColourUnderAColouredSun) {
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({0, 0, 0});  // shining straight at the quad
    Light* light = sun->AddComponent<Light>();
    light->color = {1, 0.2f, 0.2f, 1};
    light->intensity = 2;
    settings_->ambientColor = {0.2f, 0.2f, 0.2f, 1};
    UnlitQuad quad;
    engine_.service<RenderService>().Add(quad);
    engine_.RunFrame(1.0f / 60);
    engine_.service<RenderService>().Remove(quad);
    ExpectNear(PixelAt(32, 48), quad.color);
}

TEST_P(OffscreenDraw, ManyObjectsOfOneMeshAreOneInstancedDraw) {
    for (int i = 0; i < 500; ++i)
        AddShape(PrimitiveType::Cube, {static_cast<float>(i % 20) * 0.2f - 2, static_cast<float>(i / 20) * 0.2f - 2, 4},
                 {static_cast<float>(i % 3) / 2, 0.5f, 0.5f, 1});
    engine_.RunFrame(1.0f / 60);
    // The sky, then one draw for all the cubes, whatever their colours.
    EXPECT_EQ(display_->renderer().drawCalls(), 2);
}

TEST_P(OffscreenDraw, APassLongEnoughToBeFlushedOnTheWayKeepsItsDepth) {
    // 8,400 triangles of cubes, then a wall far behind them that is drawn last, as backdrops are: software
    // GL flushes the pass between the two, and the wall must still stay behind the cubes.
    for (int i = 0; i < 700; ++i) {
        const Vector3 at{static_cast<float>(i % 10) * 0.1f - 0.45f, static_cast<float>(i / 10) * 0.02f - 0.7f, 0};
        AddShape(PrimitiveType::Cube, at, {1, 0, 0, 1});
    }
    AddShape(PrimitiveType::Quad, {0, 0, 20}, {0, 1, 0, 1})->transform()->SetLocalScale({100, 100, 1});
    engine_.RunFrame(1.0f / 60);
    EXPECT_EQ(display_->renderer().drawCalls(), 3);
    const Color middle = PixelAt(32, 48);
    EXPECT_GT(middle.r, 0.7f);
    EXPECT_LT(middle.g, 0.05f);
    const Color corner = PixelAt(2, 2);
    EXPECT_LT(corner.r, 0.05f);
    EXPECT_GT(corner.g, 0.7f);
}

TEST_P(OffscreenDraw, SunLightsFacesTowardsItAndShadowsTheGroundBelow) {
    // The camera looks down on a white floor with a small block floating above its middle.
    Camera* camera = LookDownUnderOverheadSun(1, 1);
    AddShape(PrimitiveType::Plane, {0, 0, 0}, {1, 1, 1, 1});
    AddShape(PrimitiveType::Cube, {2, 3, 0}, {1, 1, 1, 1});
    engine_.RunFrame(1.0f / 60);
    // Under the block's edge, where the camera still sees the floor past the block.
    EXPECT_GT(PixelAtScreenPoint(camera->WorldToScreenPoint({-2, 0, 0})).r, 0.9f);
    EXPECT_LT(PixelAtScreenPoint(camera->WorldToScreenPoint({1.6f, 0, 0})).r, 0.3f);
    // The block does not shadow its own lit face.
    EXPECT_GT(PixelAtScreenPoint(camera->WorldToScreenPoint({2.2f, 3.5f, 0.2f})).r, 0.9f);
}

// A negative scale mirrors a block and turns its triangles' winding around; it must still show its outside,
// lit from above, and not shade its top with its own shadow.
TEST_P(OffscreenDraw, MirroredBlocksShowTheirLitOutside) {
    Camera* camera = LookDownUnderOverheadSun(1, 1);
    const std::vector<std::pair<Vector3, Vector3>> blocks{
        {{-1.2f, 3, -1.6f}, {-1, 1, 1}}, {{1.2f, 3, -1.6f}, {1, -1, 1}},
        {{-1.2f, 3, 1.6f}, {-1, -1, -1}}, {{1.2f, 3, 1.6f}, {1, 1, 1}}};
    for (const auto& [at, scale] : blocks)
        AddShape(PrimitiveType::Cube, at, {1, 1, 1, 1})->transform()->SetLocalScale(scale);
    engine_.RunFrame(1.0f / 60);
    for (const auto& [at, scale] : blocks) {
        const Vector3 top = at + Vector3(0, 0.5f, 0);
        EXPECT_GT(PixelAtScreenPoint(camera->WorldToScreenPoint(top)).r, 0.9f)
            << "scale " << scale.x << ", " << scale.y << ", " << scale.z;
    }
}

// A block turned 45 degrees inside a parent stretched along X is sheared: its faces' normals are not its
// local normals turned by the model matrix. The sun straight down lights each face by its real slope.
TEST_P(OffscreenDraw, ShearedBlocksAreLitByTheRealSlopeOfTheirFaces) {
    Camera* camera = LookDownUnderOverheadSun(0.5f, 0);
    GameObject* stretch = GameObject::Create("Stretch");
    stretch->transform()->SetLocalScale({2, 1, 1});
    GameObject* block = AddShape(PrimitiveType::Cube, {0, 0, 0}, {1, 1, 1, 1});
    block->transform()->SetParent(stretch->transform(), false);
    block->transform()->SetLocalEulerAngles({0, 0, 45});
    block->transform()->SetLocalScale({1, 1, 3});
    engine_.RunFrame(1.0f / 60);

    const Matrix4& model = block->transform()->localToWorldMatrix();
    // The cube's +Y and +X faces both look up and to one side now.
    for (const Vector3& outward : {Vector3{0, 1, 0}, Vector3{1, 0, 0}}) {
        Vector3 across = outward.y != 0 ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        Vector3 along{0, 0, 1};
        Vector3 centre = math::TransformPoint(model, outward * 0.5f);
        Vector3 a = math::TransformPoint(model, outward * 0.5f + across * 0.5f) - centre;
        Vector3 b = math::TransformPoint(model, outward * 0.5f + along * 0.5f) - centre;
        Vector3 normal = glm::normalize(glm::cross(a, b));
        if (glm::dot(normal, centre - math::TransformPoint(model, Vector3(0))) < 0) normal = -normal;
        float expected = 0.2f * (0.8f + 0.2f * normal.y) + 0.5f * std::max(normal.y, 0.0f);
        EXPECT_NEAR(PixelAtScreenPoint(camera->WorldToScreenPoint(centre)).r, expected, 0.02f)
            << "face " << outward.x << ", " << outward.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, OffscreenDraw, testing::Values(false, true), GlKindName);

}  // namespace
}  // namespace render_test
