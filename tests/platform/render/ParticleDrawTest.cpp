// Particles as the renderer gets them: instances of the unit quad facing the camera, sized and coloured for
// their age, in the draw list the render service builds; and drawn offscreen as soft round dots.

#include "ParticleFixture.h"
#include "RenderFixture.h"

#include "platform/render/Light.h"
#include "platform/render/ParticleService.h"
#include "platform/render/ParticleTexture.h"

namespace particle_test {
namespace {

using render_test::AddCamera;

// The particle instances of the main camera's frame.
std::vector<DrawInstance> ParticleInstances(Engine& engine) {
    // The list comes straight from the render service, without stepping the engine, so calling
    // this leaves the particles' ages as they were.
    FrameEnvironment environment;
    DrawList list;
    EXPECT_TRUE(engine.service<RenderService>().BuildFrame(environment, list));
    // Particle batches are told from the rest of the frame by the address of the service's shared
    // quad, so a batch drawn with a copy of that mesh would be missed.
    const Mesh* quad = &engine.service<ParticleService>().quadMesh();
    std::vector<DrawInstance> found;
    for (const DrawBatch& batch : list.batches) {
        if (batch.look.mesh != quad) continue;
        EXPECT_TRUE(batch.look.transparent);
        EXPECT_TRUE(batch.look.unlit);
        EXPECT_EQ(batch.look.texture, &engine.service<ParticleService>().softDotTexture());
        // A batch holds no instances itself; it names a range of the list's shared array,
        // beginning at `first` and `count` long.
        auto first = list.instances.begin() + batch.first;
        found.insert(found.end(), first, first + batch.count);
    }
    return found;
}

class ParticleDrawList : public ParticleTest {
protected:
    // The engine is a member of the base fixture and so already exists when this body runs, which
    // lets the camera be made here instead of in SetUp.
    ParticleDrawList() { camera = AddCamera({0, 0, -10}, {0, 0, 0}, {0, 0, 0, 1}); }
    GameObject* camera;
};

// Age is a fraction of the lifetime, and the curves multiply the start values. With a lifetime of
// 2 s, 30 frames are 0.5 s, or age 0.25: the size factor half-way between 0.5 and 1.5 is 1, times
// the start size 2 gives 2. Green is 0.5 from the curve times 0.5 from the start colour, so 0.25.
TEST_F(ParticleDrawList, EachParticleIsAQuadSizedAndColouredForItsAge) {
    ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
        // Equal ends of the range leave nothing to chance, so exact ages and sizes can be
        // expected.
        s.main.startLifetime = {2, 2};
        s.main.startSize = {2, 2};
        s.main.startColor = {1, 0.5f, 1, 1};
        s.emission.bursts = {0, 1};
        // Pairs of age and factor: 0.5 at birth, 1.5 at half the lifetime, 0 at the end.
        s.sizeOverLifetime.keys = {0, 0.5f, 0.5f, 1.5f, 1, 0};
        // Groups of five, an age and then red, green, blue and alpha: white at birth, opaque red
        // at half the lifetime, clear blue at the end.
        s.colorOverLifetime.keys = {0, 1, 1, 1, 1, 0.5f, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    });
    system->transform()->SetPosition({1, 2, 3});
    struct Age {
        int frames;  // since the start, at 60 a second: the particle's age
        float size;
        Color color;
    };
    int run = 0;
    const std::vector<Age> ages = {
        {30, 2, {1, 0.25f, 0.5f, 1}}, {60, 3, {1, 0, 0, 1}}, {90, 1.5f, {0.5f, 0, 0.5f, 0.5f}}};
    for (const Age& c : ages) {
        SCOPED_TRACE(c.frames);
        // The ages count from the start, so just the difference is run: 30 more frames for each of
        // the three rows.
        RunFrames(c.frames - run);
        run = c.frames;
        std::vector<DrawInstance> instances = ParticleInstances(engine);
        ASSERT_EQ(instances.size(), 1u);
        const DrawInstance& quad = instances[0];
        // The quad has unit sides, so the length of a model matrix column is the drawn size along
        // that side; column 3 holds the position.
        EXPECT_NEAR(glm::length(Vector3(quad.model[0])), c.size, 1e-3f);
        EXPECT_NEAR(glm::length(Vector3(quad.model[1])), c.size, 1e-3f);
        EXPECT_NEAR(glm::distance(Vector3(quad.model[3]), Vector3(1, 2, 3)), 0, 1e-5f);
        EXPECT_NEAR(quad.color.r, c.color.r, 1e-3f);
        EXPECT_NEAR(quad.color.g, c.color.g, 1e-3f);
        EXPECT_NEAR(quad.color.b, c.color.b, 1e-3f);
        EXPECT_NEAR(quad.color.a, c.color.a, 1e-3f);
    }
}

// The random start rotation turns a quad within its own plane, so its sides point anywhere in that
// plane but must stay square to the camera's forward.
TEST_F(ParticleDrawList, QuadsFaceTheCameraFromWhereverItLooks) {
    ParticleSystem* system = MakeSystem([](ParticleSystem& s) {
        s.main.startRotation = {0, 360};
        s.emission.bursts = {0, 5};
        s.shape.radius = 1;
    });
    engine.RunFrame(frame);
    for (Vector3 euler : {Vector3(0, 0, 0), Vector3(0, 70, 0), Vector3(40, -120, 15), Vector3(89, 0, 0)}) {
        SCOPED_TRACE(euler.y);
        camera->transform()->SetEulerAngles(euler);
        // Backing off along its own forward keeps the camera aimed at the origin, where the
        // particles are, so none drops out of view.
        camera->transform()->SetPosition(-camera->transform()->forward() * 10.0f);
        Vector3 forward = camera->transform()->forward();
        std::vector<DrawInstance> instances = ParticleInstances(engine);
        ASSERT_EQ(instances.size(), 5u);
        for (const DrawInstance& quad : instances) {
            Vector3 x(quad.model[0]), y(quad.model[1]);
            // The quad's plane is square to the line of sight, and its front (-Z) is the side facing the camera.
            EXPECT_NEAR(glm::dot(x, forward), 0, 1e-5f);
            EXPECT_NEAR(glm::dot(y, forward), 0, 1e-5f);
            EXPECT_NEAR(glm::dot(x, y), 0, 1e-5f);
            EXPECT_GT(glm::dot(Vector3(quad.model[2]), forward), 0.99f);
        }
    }
    // A single frame was simulated; the four views were built from the same five particles.
    EXPECT_EQ(system->particleCount(), 5);
}

TEST_F(ParticleDrawList, HiddenDisabledAndOutOfViewParticlesAreNotDrawn) {
    ParticleSystem* seen = MakeSystem([](ParticleSystem& s) { s.emission.bursts = {0, 3}; });
    ParticleSystem* disabled = MakeSystem([](ParticleSystem& s) { s.emission.bursts = {0, 3}; });
    ParticleSystem* behind = MakeSystem([](ParticleSystem& s) { s.emission.bursts = {0, 3}; });
    ParticleSystem* faded = MakeSystem([](ParticleSystem& s) {
        s.emission.bursts = {0, 3};
        s.main.startColor = {1, 1, 1, 0};
    });
    behind->transform()->SetPosition({0, 0, -30});
    engine.RunFrame(frame);
    // Disabled after the frame, so that it holds live particles which the draw list has to leave
    // out.
    disabled->SetEnabled(false);
    EXPECT_EQ(ParticleInstances(engine).size(), 3u);
    // All four systems still hold their three particles, so the nine missing instances were left
    // out of the drawing and not merely never emitted.
    EXPECT_EQ(seen->particleCount() + disabled->particleCount() + behind->particleCount() + faded->particleCount(), 12);
}

TEST_F(ParticleDrawList, TheSoftDotIsOpaqueInTheMiddleAndClearOutsideItsCircle) {
    std::unique_ptr<Texture> dot = MakeSoftDotTexture(32);
    ASSERT_EQ(dot->width(), 32);
    // Distances are taken from pixel centres: pixel 16 lies 0.5 / 16 = 0.031 off the middle on
    // both axes, which gives 1 - 0.002 = 0.998 and not quite 1.
    EXPECT_GT(dot->GetPixel(16, 16).a, 0.99f);
    // A little over half-way out, r = 0.53: 1 - r² = 0.717.
    EXPECT_NEAR(dot->GetPixel(24, 16).a, 0.717f, 0.005f);
    // The corner pixel's centre is 15.5 / 16 = 0.97 out on both axes, r² = 1.88, where 1 - r²
    // would be negative; the alpha there must be exactly 0.
    EXPECT_EQ(dot->GetPixel(0, 0).a, 0);
    EXPECT_EQ(dot->GetPixel(31, 31).a, 0);
    EXPECT_EQ(dot->GetPixel(16, 16).r, 1);
}

// Drawn offscreen, on desktop GL and on GL ES.
class ParticleOffscreen : public render_test::BothGlKinds {
protected:
    void SetUp() override {
        BothGlKinds::SetUp();
        // A skip in the base SetUp does not end this function by itself, so the view must not be
        // added after one.
        if (IsSkipped()) return;
        render_test::AddPlainView();
    }
};

TEST_P(ParticleOffscreen, AParticleShowsAsARoundDotInItsColour) {
    // This fixture has no MakeSystem, so the same order is kept by hand: configure while inactive,
    // then activate to start playing.
    GameObject* object = GameObject::Create("Dot");
    object->SetActive(false);
    auto* system = object->AddComponent<ParticleSystem>();
    system->main.startSpeed = {0, 0};
    system->main.startSize = {3, 3};
    system->main.startColor = {1, 0, 0, 1};
    system->emission.rateOverTime = 0;
    system->emission.bursts = {0, 1};
    system->shape.radius = 0;
    object->SetActive(true);
    engine_.RunFrame(1.0f / 60);
    Color middle = PixelAt(32, 48);
    EXPECT_GT(middle.r, 0.9f);
    EXPECT_LT(middle.b, 0.1f);
    // The quad's corner lies outside the dot's circle: the sky shows through.
    Vector3 corner = Camera::main()->WorldToScreenPoint({1.4f, 1.4f, 0});
    // Screen points count y from the bottom and PixelAt counts rows from the top, so y = 10 in the
    // 96 rows becomes row 85. The point is 1.98 from the centre, beyond the dot's radius of 1.5,
    // though within 1.5 on each axis.
    Color outside = PixelAt(static_cast<int>(corner.x), 96 - 1 - static_cast<int>(corner.y));
    EXPECT_NEAR(outside.b, render_test::Sky.b, 0.02f);
    EXPECT_NEAR(outside.r, render_test::Sky.r, 0.02f);
    // Gone once the system is cleared.
    system->Clear();
    // Clearing changes the picture only once another frame is drawn; the burst at time 0 is past
    // and does not refill the system.
    engine_.RunFrame(1.0f / 60);
    EXPECT_NEAR(PixelAt(32, 48).b, render_test::Sky.b, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Contexts, ParticleOffscreen, ::testing::Values(false, true), render_test::GlKindName);

}  // namespace
}  // namespace particle_test
