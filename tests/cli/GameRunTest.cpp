// The real game from the command line: start-up from a fresh data folder, the game's options, and the level
// as level assembly left it, read back from a dump of the scene.

#include "support/RunCommand.h"
#include "support/TempFolder.h"
#include "support/TraceFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using platform::testing::RunMedevac;
using platform::testing::RunResult;
using platform::testing::TempFolder;
using platform::testing::TraceFile;

// The built game and a data folder of its own, which starts empty.
std::string Fresh(const TempFolder& dir) {
    // The text begins and ends with a space, so it can follow other options and have more
    // appended. The fixed seed keeps the random choices the same from run to run.
    return std::string(" --assets ") + MEDEVAC_BUILD_ASSETS + " --data-dir " + (dir / "data").string() + " --seed 7 ";
}

std::vector<json> Events(const std::vector<json>& lines, const std::string& name) {
    std::vector<json> found;
    // The kind is tested before the event's name, because reading an absent key of a const json
    // object is undefined in this library and a line of another kind need not have one. Matches
    // keep the order of the trace, so back() of the result is the latest.
    for (const json& line : lines)
        if (line["kind"] == "event" && line["event"] == name) found.push_back(line);
    return found;
}

TEST(GameRun, AFreshDataFolderStartsLevelOneOnMapOneWaitingOnTheIntroCameraAndStoresNothing) {
    TempFolder dir;
    RunResult result = RunMedevac("--headless --frames 30 --trace " + (dir / "trace.jsonl").string() + Fresh(dir));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::vector<json> lines = TraceFile::ReadLines(dir / "trace.jsonl");

    std::vector<std::string> services;
    for (const json& service : Events(lines, "service")) {
        EXPECT_EQ(service["frame"], 0);
        services.push_back(service["args"]["name"]);
    }
    // Compared as a list, so the order in which the services start counts as well as their names.
    EXPECT_EQ(services, (std::vector<std::string>{"GameLaunch", "ResManager", "SaveManager", "EventManager",
                                                  "DataManager", "Game"}));
    std::vector<json> frameRate = Events(lines, "frame_rate"), level = Events(lines, "level");
    ASSERT_EQ(frameRate.size(), 1u);
    EXPECT_EQ(frameRate[0]["args"]["fps"], 60);
    EXPECT_EQ(frameRate[0]["frame"], 1);
    ASSERT_EQ(level.size(), 1u);
    EXPECT_EQ(level[0]["args"], (json{{"level", 1}, {"map", 1}}));
    // The status must match the trace letter for letter, in the spelling the game uses. Only the
    // last change counts, whatever came before it.
    EXPECT_EQ(Events(lines, "status").back()["args"]["to"], "WAITIING");
    EXPECT_EQ(Events(lines, "camera").back()["args"], (json{{"type", 0}, {"blend", 0.0}}));

    // A write of stored progress would stand in the trace as a line of kind call. One analytics
    // call and nothing else therefore shows that nothing was stored. Its level is a text, unlike
    // the number in the level event.
    std::vector<json> calls;
    for (const json& line : lines)
        if (line["kind"] == "call") calls.push_back(line);
    ASSERT_EQ(calls.size(), 1u) << "reading the stored progress writes nothing";
    EXPECT_EQ(calls[0]["service"], "analytics");
    EXPECT_EQ(calls[0]["call"], "LevelStarted");
    EXPECT_EQ(calls[0]["args"]["level"], "1");
}

TEST(GameRun, TheGameOptionsPickTheLevelAndTheMapOrAreRefusedByName) {
    struct Case {
        const char* options;
        int exitCode;
        int level, map;         // of the level built, when it runs
        const char* complaint;  // of a refusal
    };
    // --level 4 alone also brings map 4, --map 3 alone leaves the level at 1, and with both given
    // each is taken as it stands. Map 9 lies within the parser's range of 1 to 99 and is refused
    // only because the assets have no such map, while level 0 is out of range from the start.
    const Case cases[] = {
        {"--map 3", 0, 1, 3, nullptr},
        {"--level 4", 0, 4, 4, nullptr},
        {"--level 12 --map 2", 0, 12, 2, nullptr},
        {"--map 9", 2, 0, 0, "--map 9: there is no map 'Maps/level9'"},
        {"--level 0", 2, 0, 0, "--level 0"},
        {"--scene Sandbox --level 3", 2, 0, 0, "--level: the scene has no game to start"},
    };
    for (const Case& c : cases) {
        // Each case gets its own data folder, so progress stored by one cannot change the level
        // the next begins on.
        TempFolder dir;
        std::string trace = (dir / "trace.jsonl").string();
        RunResult result = RunMedevac("--headless --frames 3 --trace " + trace + Fresh(dir) + c.options);
        ASSERT_EQ(result.exitCode, c.exitCode) << c.options << "\n" << result.output;
        if (c.complaint) {
            EXPECT_NE(result.output.find(c.complaint), std::string::npos) << result.output;
            continue;
        }
        std::vector<json> level = Events(TraceFile::ReadLines(trace), "level");
        ASSERT_EQ(level.size(), 1u) << c.options;
        EXPECT_EQ(level[0]["args"], (json{{"level", c.level}, {"map", c.map}})) << c.options;
    }
}

// The objects of a dump by path.
std::map<std::string, json> ByPath(const json& dump) {
    // Flattens the tree, with each entry still holding its whole subtree. Of two objects with the
    // same path, the later one in the walk replaces the earlier.
    std::map<std::string, json> objects;
    std::function<void(const json&)> add = [&](const json& object) {
        objects[object["path"]] = object;
        for (const json& child : object["children"]) add(child);
    };
    for (const json& root : dump["objects"]) add(root);
    return objects;
}

// Takes the first component of the type. Without one the test is marked as failed but goes on with
// an empty object, whose fields then read as null instead of stopping the program.
json Fields(const json& object, const std::string& type) {
    for (const json& component : object["components"])
        if (component["type"] == type) return component["fields"];
    ADD_FAILURE() << object["path"] << " has no " << type;
    return json::object();
}

void ExpectAt(const json& object, float x, float y, float z) {
    const json& p = object["position"];
    EXPECT_NEAR(p[0].get<float>(), x, 1e-4f) << object["path"];
    EXPECT_NEAR(p[1].get<float>(), y, 1e-4f) << object["path"];
    EXPECT_NEAR(p[2].get<float>(), z, 1e-4f) << object["path"];
}

// Two maps are needed: within a map the camera must clear to the colour of that map's MapSky, and
// between the maps the colours must differ, which one fixed colour would not pass.
TEST(GameRun, EachMapBringsTheOnlySunAndTheSkyTheCameraClearsTo) {
    std::vector<json> skies;
    for (int map : {1, 5}) {
        TempFolder dir;
        std::string file = (dir / "dump.json").string();
        RunResult result = RunMedevac("--headless --dump " + file + " --at 0 --map " + std::to_string(map) + Fresh(dir));
        ASSERT_EQ(result.exitCode, 0) << result.output;
        std::ifstream in(file);
        std::map<std::string, json> objects = ByPath(json::parse(in));
        int suns = 0;
        // Each comparison adds 1 or 0, so the sum is the number of Light components in the scene.
        for (const auto& [path, object] : objects)
            for (const json& component : object["components"]) suns += component["type"] == "Light";
        EXPECT_EQ(suns, 1) << "map " << map;
        std::string lighting = "level" + std::to_string(map) + "/Lighting";
        // Checked before the lookups below, because operator[] of the map would add a null object
        // for a path the dump does not have.
        ASSERT_TRUE(objects.count(lighting) && objects.count("Main Camera")) << "map " << map;
        json sky = Fields(objects[lighting], "MapSky")["color"];
        EXPECT_EQ(Fields(objects["Main Camera"], "Camera")["backgroundColor"], sky) << "map " << map;
        skies.push_back(sky);
    }
    EXPECT_NE(skies[0], skies[1]);
}

TEST(GameRun, TheDumpShowsTheRunnerAtTheStartItsStretcherAtItsHangingPointAndTheBearerBehind) {
    TempFolder dir;
    std::string file = (dir / "dump.json").string();
    RunResult result = RunMedevac("--headless --dump " + file + " --at 0 --map 2" + Fresh(dir));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::ifstream in(file);
    std::map<std::string, json> objects = ByPath(json::parse(in));

    // The lookups below rely on these paths. The references they give stay valid even if a later
    // lookup adds an entry, as a std::map does not move its elements.
    ASSERT_TRUE(objects.count("Player_Doctor") && objects.count("level2/BornPos/P_0") && objects.count("Stretcher") &&
                objects.count("Pet_Doctor") && objects.count("GameLaunch"));
    const json& runner = objects["Player_Doctor"];
    const json& start = objects["level2/BornPos/P_0"]["position"];
    ExpectAt(runner, start[0], start[1], start[2]);
    const json& hangingPoint = objects["Player_Doctor/HangingPoint"]["position"];
    ExpectAt(objects["Stretcher"], hangingPoint[0], hangingPoint[1], hangingPoint[2]);
    // The bearer stands 2.823 behind the start along z: with a start at z 0 it would be at -2.823.
    ExpectAt(objects["Pet_Doctor"], start[0], start[1], start[2].get<float>() - 2.823f);

    // A field that refers to an object appears in the dump as text that names it, so the links
    // between runner, stretcher and bearer can be compared as strings.
    json charactor = Fields(runner, "PlayerCharactor");
    EXPECT_EQ(charactor["id"], 0);
    EXPECT_EQ(charactor["isAI"], false);
    EXPECT_EQ(charactor["charactorName"], "Me");
    EXPECT_EQ(charactor["charactorStatus"], "IDLE");
    EXPECT_EQ(charactor["_stretcher"], "Stretcher");
    EXPECT_EQ(charactor["_pet"], "Pet_Doctor");
    EXPECT_EQ(Fields(objects["Player_Doctor/Doctor/Doctor Root"], "IKController")["F_L"], "Stretcher/F_L");
    EXPECT_EQ(Fields(objects["Pet_Doctor/Doctor/Doctor Root"], "IKController")["B_R"], "Stretcher/B_R");

    json game = Fields(objects["GameLaunch"], "Game");
    EXPECT_EQ(game["players"], json::array({"Player_Doctor"}));
    EXPECT_EQ(game["gameStatus"], "WAITIING");
    // The count comes first, since an empty list would let the loop below pass without checking a
    // camera.
    ASSERT_EQ(game["cineCameras"].size(), 4u);
    for (const json& camera : game["cineCameras"]) {
        json virtualCamera = Fields(objects[camera.get<std::string>()], "VirtualCamera");
        EXPECT_EQ(virtualCamera["follow"], "Player_Doctor") << camera;
        EXPECT_EQ(virtualCamera["lookAt"], "Player_Doctor") << camera;
    }
}

// A copy of the built game's assets in which one template has lost a part.
struct BrokenAssets {
    TempFolder dir;
    std::filesystem::path root = dir / "assets";

    // The whole asset folder is copied, so the game finds everything but the one template intact
    // and the build's own files stay as they are.
    BrokenAssets(const std::string& templatePath, const std::function<void(json&)>& breakIt) {
        std::filesystem::copy(MEDEVAC_BUILD_ASSETS, root, std::filesystem::copy_options::recursive);
        std::filesystem::path file = root / "Resources" / (templatePath + ".json");
        // The reading stream is a temporary that closes at the end of this statement, before the
        // same file is emptied and written again. The writing stream closes the same way, so the
        // file is complete when the constructor returns.
        json document = json::parse(std::ifstream(file));
        breakIt(document);
        std::ofstream(file, std::ios::trunc) << document.dump(1);
    }
};

void RemoveChild(json& object, const std::string& name) {
    json& children = object["children"];
    for (auto it = children.begin(); it != children.end(); ++it)
        if ((*it)["name"] == name) {
            // Erasing invalidates the iterators, so the function leaves at once and takes out only
            // the first child of that name.
            children.erase(it);
            return;
        }
    ADD_FAILURE() << "no child " << name;
}

TEST(GameRun, ATemplateThatLacksAPartOfTheLevelIsNamedAndTheGameRunsOn) {
    struct Case {
        const char* templatePath;
        std::function<void(json&)> breakIt;
        const char* message;
    };
    // Each message names the template and the part it lacks. The last row keeps the object but
    // empties its components, so an object of the right name is there without the Stretcher
    // component.
    const Case cases[] = {
        {"Maps/level1", [](json& t) { RemoveChild(t, "BornPos"); }, "the level 'Maps/level1' has no 'BornPos'"},
        {"Maps/level1", [](json& t) { RemoveChild(t, "Soldiers"); }, "'level1' has no child 'Soldiers'"},
        {"Characters/Player_Doctor", [](json& t) { RemoveChild(t, "HangingPoint"); },
         "'Player_Doctor' has no child 'HangingPoint'"},
        {"Characters/Stretcher", [](json& t) { t["components"] = json::array(); }, "'Stretcher' has no Stretcher"},
    };
    for (const Case& c : cases) {
        BrokenAssets assets(c.templatePath, c.breakIt);
        RunResult result = RunMedevac("--headless --frames 30 --assets " + assets.root.string() + " --data-dir " +
                                      (assets.dir / "data").string());
        // The exit status alone would not show how far the run got; the full count of 30 frames
        // shows that the game went on after the message.
        EXPECT_EQ(result.exitCode, 0) << c.message << "\n" << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
        EXPECT_NE(result.output.find("ran 30 frames"), std::string::npos) << result.output;
    }
}

}  // namespace
