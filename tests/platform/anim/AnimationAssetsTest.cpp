// Clip and controller files: the real humanoid ones load and fit the real templates, clips sample what their
// keys say, and every kind of fault in a file is reported with the file and the JSON path.

#include "AnimationFixture.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/app/Log.h"

#include <algorithm>
#include <vector>

namespace anim_test {
namespace {

using AnimationAssets = AnimationTest;

// Loads clips and controllers through the engine and checks what comes out. The first two tests
// use the real humanoid files and hold them against the expected states and the bones of the
// character templates. The last two start the engine on a copy of the assets, because they write
// small JSON files of their own before loading them. One compares sampled values with numbers
// worked out by hand, and the other expects each faulty file to be refused with a fault that names
// the file and the JSON path.
TEST_F(AnimationAssets, HumanoidControllerMapsEveryStateValueToItsClip) {
    StartEngine();
    auto* controller = Resources::Load<AnimatorController>("Animations/Humanoid/Humanoid");
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->ikPass());
    ASSERT_EQ(controller->parameters().size(), 1u);
    // stateParameter() is an index into parameters(), not a name.
    EXPECT_EQ(controller->parameters()[controller->stateParameter()].name, "state");
    EXPECT_EQ(controller->parameters()[0].defaultValue, 0);

    // Both arrays are indexed by the value of "state": 2 is Jump, which plays once, and 3 is
    // Victory, which loops.
    const char* clips[] = {"Idle", "Run", "Jump", "Victory", "Victory1", "Dead"};
    const bool loops[] = {true, true, false, true, true, false};
    for (int value = 0; value < 6; ++value) {
        const AnimatorController::State* state = controller->StateFor(value);
        // An assertion, because the lines below go through the pointer.
        ASSERT_NE(state, nullptr) << value;
        EXPECT_EQ(state->clip->name(), clips[value]);
        EXPECT_EQ(state->clip->loop(), loops[value]) << clips[value];
        EXPECT_EQ(state->clip->rootBone(), "Bip001 Pelvis");
    }
    // 6 is the first value without a state. The lookup must give null for it rather than fall back
    // on another state.
    EXPECT_EQ(controller->StateFor(6), nullptr);
    // The file gives the controller first, then each clip once.
    EXPECT_EQ(Resources::LoadAll("Animations/Humanoid/Humanoid").size(), 7u);
}

TEST_F(AnimationAssets, CharacterTemplatesAnimateEveryBoneTheirClipsName) {
    StartEngine();
    // Capturing starts before the characters are spawned, so warnings given while they load count
    // as well as those from the frames below.
    LogCapture log;
    for (std::string name : {"Doctor", "Soldier"}) {
        std::string path = "Characters/Models/" + name;
        GameObject* character = Spawn(path);
        ASSERT_NE(character, nullptr);
        Animator* animator = AnimatorOf(*character);
        ASSERT_NE(animator, nullptr) << path;
        EXPECT_EQ(animator->gameObject()->name(), name + " Root");
        EXPECT_NE(Bone(*character, "Bip001 Pelvis"), nullptr);
        ASSERT_NE(animator->controller.get(), nullptr) << path;
        // The controller's list of bones is looked up in the spawned character, so a bone renamed
        // in the model but not in the clips shows up here by name.
        for (const std::string& bone : animator->controller->bones())
            EXPECT_NE(Bone(*character, bone), nullptr) << path << " has no " << bone;
    }
    // A few frames let the animators play on the characters, so that a warning given only while
    // animating is caught too.
    RunFrames(3);
    for (const LogLine& line : log.lines()) EXPECT_NE(line.level, LogLevel::Warning) << line.text;
}

TEST_F(AnimationAssets, ClipSamplesItsKeysLoopsAndCountsTheRootsTravel) {
    StartEngineOnCopy();
    // Keys are a time followed by three values. The pelvis moves 2 units along z in the first
    // second and 1 in the second, so a loop travels 3. The spine turns only between 0.5 and 1.5 s,
    // which leaves time before and after its keys to test.
    Write("Resources/Animations/Test/Sway.json", R"({"kind": "clip", "length": 2, "loop": true,
        "bones": {"Bip001 Pelvis": {"position": [[0, 0, 1, 0], [1, 0, 1, 2], [2, 0, 1, 3]]},
                  "Bip001 Spine": {"rotation": [[0.5, 0, 0, 0], [1.5, 90, 0, 0]]}}})");
    // Without "loop" the clip plays once. It moves at a steady 2 units a second, so it ends at z =
    // 4 after 2 s.
    Write("Resources/Animations/Test/Once.json", R"({"kind": "clip", "length": 2,
        "bones": {"Bip001 Pelvis": {"position": [[0, 0, 1, 0], [2, 0, 1, 4]]}}})");
    auto* sway = Resources::Load<AnimationClip>("Animations/Test/Sway");
    auto* once = Resources::Load<AnimationClip>("Animations/Test/Once");
    ASSERT_NE(sway, nullptr);
    ASSERT_NE(once, nullptr);
    // The lines below take the pelvis as bone 0 and the spine as bone 1, so the test stops here if
    // the root is not first.
    ASSERT_EQ(sway->rootIndex(), 0);
    const Curve<Vector3>& pelvis = sway->bones()[0].position;
    const Curve<Quaternion>& spine = sway->bones()[1].rotation;

    // One row is a moment since the start of play, with what both clips must give for it.
    struct Case {
        float seconds;
        float clipTime;     // of the looping clip
        float pelvisZ;      // at the clip time
        float spineDegrees; // at the clip time
        float travelZ;      // root travel since the start
        float onceTime;     // the clip that does not loop
        float onceTravelZ;
    };
    // In the last row 6.25 s is three loops of 2 s and 0.25 s more. The clip time is 0.25, the
    // pelvis is at 0.25 * 2 = 0.5, and the travel is 3 * 3 + 0.5 = 9.5. At 0.75 s the spine is
    // 0.25 s into its one-second turn of 90 degrees, which makes 22.5.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0},
        {0.25f, 0.25f, 0.5f, 0, 0.5f, 0.25f, 0.5f},  // before the spine's first key, its first key holds
        {0.75f, 0.75f, 1.5f, 22.5f, 1.5f, 0.75f, 1.5f}, // a quarter of the way along the arc
        {1, 1, 2, 45, 2, 1, 2},                      // halfway
        {1.75f, 1.75f, 2.75f, 90, 2.75f, 1.75f, 3.5f},
        {2.5f, 0.5f, 1, 0, 4, 2, 4},                 // one loop of 3 m done; the other clip holds its end
        {6.25f, 0.25f, 0.5f, 0, 9.5f, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // LocalTime brings the seconds into the clip's length: the looping clip wraps, so 2.5
        // becomes 0.5, and the other one stops at 2. The curves are then sampled at that time and
        // not at the seconds played.
        float t = sway->LocalTime(c.seconds);
        EXPECT_NEAR(t, c.clipTime, 1e-5f);
        EXPECT_NEAR(pelvis.Evaluate(t).z, c.pelvisZ, 1e-5f);
        // Every pelvis key has y = 1, so any other height would come from the interpolation.
        EXPECT_NEAR(pelvis.Evaluate(t).y, 1, 1e-6f);
        // The spine starts unrotated and turns about one axis, so its angle from the identity is
        // the angle reached.
        EXPECT_NEAR(math::Angle(spine.Evaluate(t), math::Identity()), c.spineDegrees, 0.01f);
        // The travel takes the seconds played, not the clip time, because it has to go on growing
        // where the pelvis jumps back to its first key.
        EXPECT_NEAR(sway->RootTravel(c.seconds).z, c.travelZ, 1e-4f);
        EXPECT_NEAR(once->LocalTime(c.seconds), c.onceTime, 1e-6f);
        EXPECT_NEAR(once->RootTravel(c.seconds).z, c.onceTravelZ, 1e-5f);
    }
}

TEST_F(AnimationAssets, BadFilesNameTheFileAndTheJsonPathOfEachFault) {
    StartEngineOnCopy();
    // The text closes its own "bones" object and has no comma after it, so it has to come last
    // among the keys of a clip.
    const std::string spineKeys = R"("bones": {"Bip001 Spine": {"rotation": [[0, 0, 0, 0]]}})";
    Write("Resources/Animations/Test/Good.json", R"({"kind": "clip", "length": 1, )" + spineKeys + "}");
    // Broken lacks its length. A controller below refers to it, to show that a fault is reported
    // in the clip's file and not in the controller's.
    Write("Resources/Animations/Test/Broken.json", R"({"kind": "clip", )" + spineKeys + "}");
    // The wrappers add only what the cases share. This one leaves out the length, so that a case
    // can omit it or give a bad one.
    auto clip = [](const std::string& keys) { return R"({"kind": "clip", )" + keys + "}"; };
    auto controller = [](const std::string& keys) {
        // The parameters are valid here, so a case built on this fails for its states or its
        // ikPass. The cases with a bad parameter write out the whole file.
        return R"({"kind": "animator", "parameters": {"state": 0}, "stateParameter": "state", )" + keys + "}";
    };
    auto states = [&](const std::string& list) { return controller(R"("states": )" + list); };
    // A valid state that refers to the Good clip written above, used where the fault lies
    // elsewhere in the controller.
    const std::string good = R"({"value": 0, "clip": "Animations/Test/Good"})";
    struct Case {
        const char* what;
        std::string content;
        std::string file;  // the file the fault is in, below Resources/Animations/; empty for the case's own
        std::string pointer;
        std::string message;  // a part of it
    };
    // The pointer must lead to the exact culprit. With keys at 0.5 and then 0.2 it is the second
    // one, index 1, that goes back in time, and of two states for one value the second is blamed.
    const std::vector<Case> cases = {
        {"clip without a length", clip(spineKeys), "", "/length", "length"},
        {"clip of negative length", clip(R"("length": -1, )" + spineKeys), "", "/length", "above 0"},
        {"loop that is not a flag", clip(R"("length": 1, "loop": "yes", )" + spineKeys), "", "/loop",
         "true or false"},
        {"clip without bones", clip(R"("length": 1, "bones": {})"), "", "/bones", "at least one bone"},
        {"key of three numbers",
         clip(R"("length": 1, "bones": {"Bip001 Pelvis": {"position": [[0, 1, 2]]}})"), "",
         "/bones/Bip001 Pelvis/position/0", "[time, x, y, z]"},
        {"key that goes back in time",
         clip(R"("length": 1, "bones": {"Bip001 Spine": {"rotation": [[0.5, 0, 0, 0], [0.2, 9, 0, 0]]}})"),
         "", "/bones/Bip001 Spine/rotation/1", "forward in time"},
        {"key after the end",
         clip(R"("length": 1, "bones": {"Bip001 Spine": {"rotation": [[0, 0, 0, 0], [1.5, 9, 0, 0]]}})"), "",
         "/bones/Bip001 Spine/rotation/1", "outside the clip"},
        {"bone channel that does not exist",
         clip(R"("length": 1, "bones": {"Bip001 Spine": {"scale": [[0, 1, 1, 1]]}})"), "",
         "/bones/Bip001 Spine/scale", "unknown key 'scale'"},
        {"unknown key of a clip", clip(R"("length": 1, "speed": 2, )" + spineKeys), "", "/speed",
         "unknown key 'speed'"},
        {"state parameter that is not a parameter",
         R"({"kind": "animator", "parameters": {"state": 0}, "stateParameter": "mode", )"
         R"("states": [)" + good + "]}",
         "", "/stateParameter", "no parameter 'mode'"},
        {"parameter that is not a whole number",
         R"({"kind": "animator", "parameters": {"state": 1.5}, "stateParameter": "state", )"
         R"("states": [)" + good + "]}",
         "", "/parameters/state", "whole number"},
        {"controller without states", states("[]"), "", "/states", "list of states"},
        {"state of a clip that is not there",
         states("[" + good + R"(, {"value": 1, "clip": "Animations/Test/Gone"}])"), "", "/states/1/clip",
         "no clip at 'Animations/Test/Gone'"},
        {"two states for one value", states("[" + good + ", " + good + "]"), "", "/states/1/value",
         "has a state already"},
        {"state whose clip is another kind of asset", states(R"([{"value": 0, "clip": "Materials/Red"}])"),
         "", "/states/0/clip", "'Materials/Red' is not a clip"},
        {"state whose clip leaves the asset folder", states(R"([{"value": 0, "clip": "../../outside"}])"), "",
         "/states/0/clip", ""},
        {"negative cross-fade of a state",
         states(R"([{"value": 0, "clip": "Animations/Test/Good", "crossFade": -0.1}])"), "",
         "/states/0/crossFade", "0 or more"},
        {"ikPass that is not a flag", controller(R"("ikPass": 1, "states": [)" + good + "]"), "", "/ikPass",
         "true or false"},
        {"state whose clip has a fault", states(R"([{"value": 0, "clip": "Animations/Test/Broken"}])"),
         "Test/Broken", "/length", "length"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Each case has a file name of its own, Bad0, Bad1 and so on, so a fault cannot be taken
        // for one of another case.
        std::string own = "Bad" + std::to_string(i);
        Write("Resources/Animations/" + own + ".json", c.content);
        AssetErrors errors;
        // Loads through the asset store directly, because this call fills a list of faults that
        // can be searched. A faulty file must give null as well as a fault.
        EXPECT_EQ(engine->assets().Load("Animations/" + own, errors), nullptr);
        std::string file = "Resources/Animations/" + (c.file.empty() ? own : c.file) + ".json";
        // File and pointer have to match exactly and the message only in part. Further faults are
        // allowed, so the expected one may stand anywhere in the list.
        bool found = std::any_of(errors.begin(), errors.end(), [&](const AssetError& e) {
            return e.file == file && e.pointer == c.pointer && e.message.find(c.message) != std::string::npos;
        });
        EXPECT_TRUE(found) << "expected " << file << ": " << c.pointer << ": ..." << c.message << "...; got "
                           << (errors.empty() ? "no fault" : errors[0].ToString());
    }
}

}  // namespace
}  // namespace anim_test
