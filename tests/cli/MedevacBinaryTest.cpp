// Runs the real medevac binary and checks what a user of the command line sees.

#include "platform/assets/Texture.h"

#include "support/RunCommand.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using platform::testing::RunMedevac;
using platform::testing::RunResult;

using TempDir = platform::testing::TempFolder;

// The shipped assets, and saves kept out of the user's data folder.
std::string Sandboxed(const TempDir& dir) {
    // The text begins and ends with a space, so it can be glued straight behind any option or file
    // name without running into it. The first literal is wrapped in std::string because two
    // character pointers cannot be added.
    return std::string(" --assets ") + MEDEVAC_SOURCE_DIR + "/assets --data-dir " + (dir / "data").string() + " ";
}

TEST(MedevacBinary, RefusesBadOptionsWithExitCode2) {
    // One case for each way to be wrong: an option that does not exist, a value left out, a value
    // that is not a number, and a number out of range.
    for (const char* arguments : {"--nope", "--frames", "--frames ten", "--seed -1"}) {
        RunResult result = RunMedevac(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments;
        EXPECT_NE(result.output.find("medevac: "), std::string::npos) << result.output;
        EXPECT_NE(result.output.find("--help"), std::string::npos) << result.output;
    }
}

TEST(MedevacBinary, HelpExitsCleanly) {
    RunResult result = RunMedevac("--help");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find("--trace FILE"), std::string::npos);
}

TEST(MedevacBinary, HeadlessRunStopsAfterTheFramesAndWritesItsTrace) {
    TempDir dir;
    auto trace = dir / "run.jsonl";
    RunResult result = RunMedevac("--headless --frames 90 --seed 42 --trace " + trace.string() + Sandboxed(dir));
    // An assertion, not an expectation: the checks below read the trace, which means little if the
    // run failed.
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The game advances 60 frames to a second whatever the machine's speed, so 90 frames are 90 /
    // 60 = 1.50 s.
    EXPECT_NE(result.output.find("ran 90 frames, 1.50 s of game time"), std::string::npos) << result.output;

    std::ifstream in(trace);
    std::string first;
    // The trace holds one JSON object per line, so a single line is parsed; the file as a whole is
    // not one JSON document.
    ASSERT_TRUE(std::getline(in, first));
    auto start = nlohmann::json::parse(first);
    EXPECT_EQ(start["kind"], "event");
    EXPECT_EQ(start["event"], "start");
    EXPECT_EQ(start["args"]["seed"], 42);
    EXPECT_EQ(start["frame"], 0);
}

TEST(MedevacBinary, UnwritableTraceIsRefusedWithItsPath) {
    TempDir dir;
    // The folder does not exist, so the file cannot be created. The code is 2, as for a bad
    // option.
    RunResult result = RunMedevac("--headless --frames 1 --trace /nonexistent-dir/run.jsonl" + Sandboxed(dir));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.output.find("/nonexistent-dir/run.jsonl"), std::string::npos) << result.output;
}

TEST(MedevacBinary, AMissingAssetFolderOrSceneIsNamed) {
    TempDir dir;
    // Sandboxed is left out because it would add a second --assets beside the one under test.
    RunResult noFolder = RunMedevac("--headless --frames 1 --assets " + (dir / "nowhere").string());
    EXPECT_EQ(noFolder.exitCode, 2);
    EXPECT_NE(noFolder.output.find((dir / "nowhere").string()), std::string::npos) << noFolder.output;

    RunResult noScene = RunMedevac("--headless --frames 1 --scene Nowhere" + Sandboxed(dir));
    // A scene that is not found gives 1, while an asset folder that is not found gives 2 above.
    EXPECT_EQ(noScene.exitCode, 1);
    EXPECT_NE(noScene.output.find("Scenes/Nowhere.json"), std::string::npos) << noScene.output;
}

TEST(MedevacBinary, CheckAssetsListsTheFaultsAndFailsOnAny) {
    TempDir dir;
    // The empty settings object must not count as a fault itself: the total expected below is 2,
    // one from the map and one from the scene.
    dir.Write("bad/ProjectSettings.json", "{}");
    dir.Write("bad/Resources/Maps/level3.json", R"({"components": [{"type": "NoSuchComponent"}]})");
    dir.Write("bad/Scenes/Main.json", R"({"objects": [{"name": "A", "tag": "Nope"}]})");
    RunResult bad = RunMedevac("--check-assets --assets " + (dir / "bad").string());
    EXPECT_EQ(bad.exitCode, 1);
    // After the file comes the place inside it as a JSON pointer: /components/0/type is the type
    // of the first entry in components.
    EXPECT_NE(bad.output.find("Resources/Maps/level3.json: /components/0/type: unknown component type 'NoSuchComponent'"),
              std::string::npos)
        << bad.output;
    EXPECT_NE(bad.output.find("Scenes/Main.json: /objects/0/tag: unknown tag 'Nope'"), std::string::npos) << bad.output;
    EXPECT_NE(bad.output.find("2 faults"), std::string::npos) << bad.output;

    RunResult good = RunMedevac(std::string("--check-assets --assets ") + MEDEVAC_BUILD_ASSETS);
    EXPECT_EQ(good.exitCode, 0) << good.output;
}

// The objects of a dump, counted through their children.
size_t CountObjects(const nlohmann::json& objects) {
    // The objects on this level, then those below each of them: two roots, one with three
    // childless children, give 2 + 3 + 0 = 5. Every object needs a "children" key, since reading a
    // missing key of a const json is undefined; an empty array ends the recursion.
    size_t count = objects.size();
    for (const nlohmann::json& object : objects) count += CountObjects(object["children"]);
    return count;
}

TEST(MedevacBinary, DumpWritesTheSceneTreeAtTheGameTimeAndExits) {
    TempDir dir;
    auto tree = dir / "tree.json";
    RunResult result =
        RunMedevac("--headless --scene PhysicsBench --dump " + tree.string() + " --at 0.5" + Sandboxed(dir));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // No --frames is given: --at 0.5 alone sets the length, 0.5 x 60 = 30 frames.
    EXPECT_NE(result.output.find("ran 30 frames"), std::string::npos) << result.output;

    nlohmann::json dump = nlohmann::json::parse(platform::testing::ReadBytes(tree));
    EXPECT_EQ(dump["frame"], 30);
    EXPECT_NEAR(dump["time"].get<double>(), 0.5, 1e-5);
    // The count in the message must agree with the tree in the file, nested objects included.
    std::string line = "wrote " + tree.string() + " (" + std::to_string(CountObjects(dump["objects"])) +
                       " objects) at 0.50 s of game time";
    EXPECT_NE(result.output.find(line), std::string::npos) << result.output;

    // The bench's camera has nothing that moves it: it stands where the scene file puts it.
    auto scene = nlohmann::json::parse(
        platform::testing::ReadBytes(std::string(MEDEVAC_SOURCE_DIR) + "/assets/Scenes/PhysicsBench.json"));
    // Points into the parsed scene, which must outlive it and stay unchanged; null means no camera
    // was found.
    const nlohmann::json* placed = nullptr;
    for (const nlohmann::json& object : scene["objects"])
        if (object["name"] == "Main Camera") placed = &object;
    ASSERT_NE(placed, nullptr);
    const nlohmann::json* camera = nullptr;
    // Only the top level is searched, where an object's path is just its name.
    for (const nlohmann::json& object : dump["objects"])
        if (object["path"] == "Main Camera") camera = &object;
    ASSERT_NE(camera, nullptr) << dump.dump(1);
    EXPECT_EQ((*camera)["tag"], "MainCamera");
    for (const char* key : {"position", "rotation"}) {
        std::vector<float> dumped = (*camera)[key], expected = (*placed)[key];
        // Three numbers for the rotation too, so it is written as angles and not as a quaternion.
        ASSERT_EQ(dumped.size(), 3u) << key;
        for (size_t axis = 0; axis < 3; ++axis) EXPECT_NEAR(dumped[axis], expected[axis], 1e-3) << key << axis;
    }
}

TEST(MedevacBinary, AnUnwritableDumpFailsNamingTheFile) {
    TempDir dir;
    // The folder "missing" is never created, so the file cannot be opened for writing.
    auto tree = dir / "missing" / "tree.json";
    RunResult result = RunMedevac("--headless --dump " + tree.string() + Sandboxed(dir));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("medevac: --dump: "), std::string::npos) << result.output;
    EXPECT_NE(result.output.find(tree.string()), std::string::npos) << result.output;
}

TEST(MedevacBinary, ScreenshotRendersTheSceneOffscreenAndExits) {
    TempDir dir;
    auto shot = dir / "sandbox.png";
    auto tree = dir / "sandbox.json";
    RunResult result = RunMedevac("--scene RenderSandbox --size 270x480 --screenshot " + shot.string() + " --at 0.5" +
                                  " --dump " + tree.string() + Sandboxed(dir));
    // Tested before the exit code, so that a machine without OpenGL skips the test instead of
    // failing it.
    if (result.output.find("cannot render offscreen") != std::string::npos)
        GTEST_SKIP() << "no GL context can be made here: " << result.output;
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("(270 x 480) at 0.50 s of game time"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("ran 30 frames"), std::string::npos) << result.output;
    // The dump is taken at the frame that was drawn.
    EXPECT_EQ(nlohmann::json::parse(platform::testing::ReadBytes(tree))["frame"], 30);

    std::string error;
    // The temporary folder serves as the asset root, so the picture is named relative to it.
    auto image = platform::Texture::LoadPng(platform::AssetRoot(dir / ""), "sandbox.png", error);
    ASSERT_NE(image, nullptr) << error;
    EXPECT_EQ(image->width(), 270);
    EXPECT_EQ(image->height(), 480);
    // Blue sky at the top, the blue runner below the middle and the red cube beside its head.
    platform::Color sky = image->GetPixel(135, 2);
    // Channels are compared by a margin rather than with exact values, which leaves room for small
    // differences between renderers.
    EXPECT_GT(sky.b, sky.r + 0.2f);
    platform::Color runner = image->GetPixel(135, 300);
    EXPECT_GT(runner.b, runner.r + 0.4f);
    // 22 pixels right of the middle column, 135, and on the middle row of 480.
    platform::Color cube = image->GetPixel(157, 240);
    EXPECT_GT(cube.r, 0.6f);
    EXPECT_LT(cube.g, 0.35f);
}

TEST(MedevacBinary, ScreenshotAndDumpOptionsThatCannotWorkAreRefused) {
    TempDir dir;
    // In turn: a screenshot without rendering, a time with nothing to take at it, a width of zero,
    // a negative time, and a dump with neither --headless nor --screenshot, one of which
    // accompanies it in the tests above.
    for (const char* arguments :
         {"--headless --screenshot x.png", "--at 2", "--size 0x5", "--at -1 --screenshot x.png", "--dump x.json"}) {
        RunResult result = RunMedevac(std::string(arguments) + Sandboxed(dir));
        EXPECT_EQ(result.exitCode, 2) << arguments << ": " << result.output;
    }
}

TEST(MedevacBinary, AnInputScriptIsPlayedOrRefusedWithItsLine) {
    TempDir dir;
    // Each line is a time in seconds, an action and, except for up, a position. The last falls at
    // frame 18, well inside the 30 frames run.
    dir.Write("steer.txt", "0.10 down 270 800\n0.20 move 300 800\n0.30 up\n");
    RunResult played = RunMedevac("--headless --frames 30 --input " + (dir / "steer.txt").string() + Sandboxed(dir));
    EXPECT_EQ(played.exitCode, 0) << played.output;

    // The first line is the good script's own; the second puts a finger down while the first is
    // still held.
    dir.Write("bad.txt", "0.10 down 270 800\n0.20 down 10 10\n");
    RunResult refused = RunMedevac("--headless --frames 30 --input " + (dir / "bad.txt").string() + Sandboxed(dir));
    EXPECT_EQ(refused.exitCode, 2);
    // The file name is followed by the line at fault, counted from 1.
    EXPECT_NE(refused.output.find("bad.txt:2:"), std::string::npos) << refused.output;
}

}  // namespace
