// Particle systems authored in templates, in temporary asset folders: every setting reaches the component
// and survives instantiation, and faults name the file and the JSON path of the value.

#include "platform/app/Engine.h"
#include "platform/assets/AssetCheck.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/render/ParticleSystem.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace particle_test {
namespace {

using namespace platform;
using platform::testing::TempFolder;

// The faults of the folder's effects; the folder gets the first scene a project needs.
std::vector<std::string> Faults(const TempFolder& folder) {
    // The scene is written first and has no objects, so it adds no faults of its own to the list.
    folder.Write("Scenes/Main.json", R"({"objects": []})");
    std::vector<std::string> faults;
    for (const AssetError& error : CheckAssets(AssetRoot(folder.path()))) faults.push_back(error.ToString());
    return faults;
}

// The way from JSON to a playing system: the file is loaded as a template, the template is
// instantiated, and the copy's fields are compared. A setting lost in reading or in copying would
// show here.
TEST(ParticleTemplates, EverySettingReachesTheInstance) {
    TempFolder folder;
    folder.Write("ProjectSettings.json", R"({"tags": ["Untagged"]})");
    // Many values are chosen to differ from one another, so that two settings swapped on the way
    // would be noticed.
    folder.Write("Resources/Effects/spray.json", R"({"components": [{"type": "ParticleSystem",
        "duration": 2.5, "looping": false, "startLifetime": [0.5, 0.75], "startSpeed": [1, 2], "startSize": [0.1, 0.2],
        "startRotation": [0, 90], "startColor": "#ff8000", "gravityModifier": -0.5, "simulationSpace": "World",
        "maxParticles": 42, "playOnAwake": false, "stopAction": "Callback", "rateOverTime": 12.5,
        "bursts": [0, 10, 1, 5], "shape": "Box", "angle": 12, "radius": 0.25, "boxSize": [1, 2, 3],
        "sizeOverLifetime": [0, 1, 1, 0], "colorOverLifetime": [0, 1, 1, 1, 1, 1, 1, 1, 1, 0]}]})");
    EngineSettings settings;
    settings.assetRoot = AssetRoot(folder.path());
    // The engine is made after the files are written, as it takes its project from the asset root
    // given in the settings.
    Engine engine(settings);
    auto* root = Resources::Load<GameObject>("Effects/spray");
    ASSERT_NE(root, nullptr);
    // The checks look at the instance and not at the loaded template, so the copying of each
    // setting is covered too.
    auto* system = Instantiate(root)->GetComponent<ParticleSystem>();
    ASSERT_NE(system, nullptr);
    const ParticleMainModule& main = system->main;
    EXPECT_EQ(main.duration, 2.5f);
    EXPECT_FALSE(main.looping);
    EXPECT_EQ(main.startLifetime, Vector2(0.5f, 0.75f));
    EXPECT_EQ(main.startSpeed, Vector2(1, 2));
    EXPECT_EQ(main.startSize, Vector2(0.1f, 0.2f));
    EXPECT_EQ(main.startRotation, Vector2(0, 90));
    // Hex pairs are divided by 255: 80 is 128, so green is 128 / 255 and not exactly a half. With
    // no alpha given, the colour is opaque.
    EXPECT_EQ(main.startColor, (Color{1, 128 / 255.0f, 0, 1}));
    EXPECT_EQ(main.gravityModifier, -0.5f);
    EXPECT_EQ(main.simulationSpace, ParticleSystemSimulationSpace::World);
    EXPECT_EQ(main.maxParticles, 42);
    EXPECT_FALSE(main.playOnAwake);
    EXPECT_EQ(main.stopAction, ParticleSystemStopAction::Callback);
    EXPECT_EQ(system->emission.rateOverTime, 12.5f);
    EXPECT_EQ(system->emission.bursts, (std::vector<float>{0, 10, 1, 5}));
    EXPECT_EQ(system->shape.shapeType, ParticleSystemShapeType::Box);
    EXPECT_EQ(system->shape.angle, 12);
    EXPECT_EQ(system->shape.radius, 0.25f);
    EXPECT_EQ(system->shape.boxSize, Vector3(1, 2, 3));
    EXPECT_EQ(system->sizeOverLifetime.keys, (std::vector<float>{0, 1, 1, 0}));
    // Ten numbers are two colour keys of five.
    EXPECT_EQ(system->colorOverLifetime.keys.size(), 10u);
    // Not playing on awake, it waits to be played.
    engine.RunFrame(1.0f / 60);
    EXPECT_TRUE(system->isStopped());
    system->Play();
    engine.RunFrame(1.0f / 60);
    // One frame after Play the burst of 10 at time 0 has fired. The rate adds nothing yet, as 12.5
    // a second is about 0.2 of a particle in a frame, and the second burst is due at 1 s.
    EXPECT_EQ(system->particleCount(), 10);
}

// Checking goes on after a fault, so one pass reports them all, in the root's component and in its
// child's. A bad value is named by its own path, while an unknown field is reported at the path of
// its component.
TEST(ParticleTemplates, BadSettingsNameTheFileAndTheJsonPath) {
    TempFolder folder;
    folder.Write("ProjectSettings.json", R"({"tags": ["Untagged"]})");
    // The faults are a single number where a pair belongs, names outside the enums, a count that
    // is not whole, text in place of a list, a misspelt field, and a list with text among its
    // numbers.
    folder.Write("Resources/Effects/bad.json", R"({"components": [{"type": "ParticleSystem",
        "startLifetime": 2, "simulationSpace": "Galaxy", "maxParticles": 1.5, "stopAction": "Explode",
        "bursts": "many", "loopin": true}],
      "children": [{"name": "Smoke", "components": [{"type": "ParticleSystem", "shape": "Donut",
        "colorOverLifetime": [0, "red"]}]}]})");
    // The lists are compared whole, so the order of the faults counts as well as their wording.
    EXPECT_EQ(Faults(folder),
              (std::vector<std::string>{
                  "Resources/Effects/bad.json: /components/0/startLifetime: expected [x, y]",
                  "Resources/Effects/bad.json: /components/0/simulationSpace: expected one of Local, World",
                  "Resources/Effects/bad.json: /components/0/maxParticles: expected a whole number that fits 32 bits",
                  "Resources/Effects/bad.json: /components/0/stopAction: expected one of None, Disable, Destroy, "
                  "Callback",
                  "Resources/Effects/bad.json: /components/0/bursts: expected a list of numbers",
                  "Resources/Effects/bad.json: /components/0: unknown field 'loopin' of ParticleSystem",
                  "Resources/Effects/bad.json: /children/0/components/0/shape: expected one of Cone, Sphere, Box",
                  "Resources/Effects/bad.json: /children/0/components/0/colorOverLifetime: expected a list of numbers",
              }));
}

// These lists are valid lists of numbers, so reading the file finds nothing wrong. Their faults
// lie in what the numbers mean together, and are reported when the check makes an instance of the
// effect.
TEST(ParticleTemplates, KeyListsThatCannotBeReadAsMeantAreToldWhenTheEffectComesAlive) {
    TempFolder folder;
    folder.Write("ProjectSettings.json", R"({"tags": ["Untagged"]})");
    // The burst list has a time without its count, the size ages go from 0.5 back to 0, and the
    // second colour key has the age 2.
    folder.Write("Resources/Effects/odd.json", R"({"components": [{"type": "ParticleSystem",
        "bursts": [0, 5, 1], "sizeOverLifetime": [0.5, 1, 0, 2],
        "colorOverLifetime": [0, 1, 1, 1, 1, 2, 1, 1, 1, 0]}]})");
    // Each list gives one message, and a faulty list does not hide the next. The object is named
    // 'odd(Clone)' because the instance is the one reporting.
    EXPECT_EQ(Faults(folder),
              (std::vector<std::string>{
                  "Resources/Effects/odd.json: while instantiating: ParticleSystem on 'odd(Clone)': bursts has an "
                  "incomplete last pair [time, count]",
                  "Resources/Effects/odd.json: while instantiating: ParticleSystem on 'odd(Clone)': sizeOverLifetime "
                  "has ages that do not rise",
                  "Resources/Effects/odd.json: while instantiating: ParticleSystem on 'odd(Clone)': colorOverLifetime "
                  "has an age outside 0 to 1",
              }));
}

}  // namespace
}  // namespace particle_test
