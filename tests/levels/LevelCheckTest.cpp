// The level checks of the asset check, on the shipped maps and on broken copies of level 1 in a copy of the
// build's assets.

#include "platform/assets/AssetCheck.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::AssetError;
using platform::AssetErrors;
using platform::AssetRoot;

// Runs the asset check on the built assets, first as they are and then once for each row of a
// table of broken levels. A row edits the parsed level 1 in memory and returns the fault that edit
// must cause. The test writes the level into a temporary copy of the assets, checks that copy and
// looks for the exact text among the faults. The rows find objects by name or template, not by
// fixed index, so reordering the level's objects does not upset them.
std::vector<std::string> Faults(const AssetErrors& errors) {
    std::vector<std::string> faults;
    for (const AssetError& error : errors) faults.push_back(error.ToString());
    return faults;
}

// The index of the level's top object named `name`.
size_t Top(const json& level, const std::string& name) {
    const json& children = level.at("children");
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i].value("name", "") == name) return i;
    // Throwing ends the case with the missing name. An index past the end would make json's
    // operator[] add null entries to the level instead.
    throw std::runtime_error("level 1 has no top object " + name);
}

// The index in `group` of the first entry made from `templatePath`.
size_t Entry(const json& group, const std::string& templatePath) {
    // Entries without a "template" read as an empty string here, so plain objects in the group are
    // passed over.
    const json& children = group.at("children");
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i].value("template", "") == templatePath) return i;
    throw std::runtime_error("no instance of " + templatePath);
}

TEST(LevelCheck, TheShippedMapsPass) {
    AssetErrors errors = platform::CheckAssets(AssetRoot(MEDEVAC_BUILD_ASSETS));
    // One failure for each fault, so a single run lists all of them.
    for (const std::string& fault : Faults(errors)) ADD_FAILURE() << fault;
}

// The name also becomes the end of the test's name, where GoogleTest takes only letters, digits
// and underscores.
struct Broken {
    const char* name;
    // Breaks the level; returns the fault the check must give for it, after the file name.
    std::function<std::string(json& level)> breakIt;
};

// Pointer({2, 5}) gives "/children/2/children/5": the sixth child of the third top object.
std::string Pointer(std::initializer_list<size_t> path) {
    std::string pointer;
    for (size_t i : path) pointer += "/children/" + std::to_string(i);
    return pointer;
}

// Adds `entry` to the level's "Pieces" and returns its pointer.
std::string AddPiece(json& level, json entry) {
    // The entry goes to the end of the list, so the indices of the existing pieces stay as they
    // were and the new one is the last.
    size_t pieces = Top(level, "Pieces");
    json& list = level["children"][pieces]["children"];
    list.push_back(std::move(entry));
    return Pointer({pieces, list.size() - 1});
}

// The expected texts come in two forms. Something the level lacks as a whole is reported without a
// pointer, while a fault of one object starts with that object's pointer and then its name or
// path.
const Broken Cases[] = {
    {"NoStart",
     [](json& level) {
         level["children"].erase(Top(level, "BornPos"));
         return std::string("has no start \"BornPos\"");
     }},
    {"NoRunnerStart",
     [](json& level) {
         // The index is taken once and still holds afterwards, since the edit removes a key of the
         // object and not the object from the list.
         size_t born = Top(level, "BornPos");
         level["children"][born].erase("children");
         return Pointer({born}) + ": 'BornPos' has no child \"P_0\", the runner's start";
     }},
    {"NoSoldiersHolder",
     [](json& level) {
         // Renaming leaves the object and its soldiers in place, so the fault shows that the
         // holder is looked up by name.
         level["children"][Top(level, "Soldiers")]["name"] = "Wounded";
         return std::string("has no \"Soldiers\" holding its soldiers");
     }},
    {"NoLighting",
     [](json& level) {
         level["children"].erase(Top(level, "Lighting"));
         return std::string("has no \"Lighting\" with its sun, fog and sky");
     }},
    {"LightingWithoutSky",
     [](json& level) {
         size_t lighting = Top(level, "Lighting");
         // Removes the third component by position, so this row depends on the order in which
         // level 1 lists the components of "Lighting".
         level["children"][lighting]["components"].erase(2);
         return Pointer({lighting}) + ": 'Lighting' needs a Light, a RenderSettings and a MapSky";
     }},
    {"NoFinishLine",
     [](json& level) {
         json& finish = level["children"][Top(level, "Finish")]["children"];
         // Only the line's instance goes. The "Finish" group stays, so the fault is about the
         // trigger volume and not about a missing group.
         finish.erase(Entry(level["children"][Top(level, "Finish")], "Pieces/FinishLine"));
         return std::string("has no \"finish\" trigger volume");
     }},
    {"NoEnd",
     [](json& level) {
         json& finish = level["children"][Top(level, "Finish")]["children"];
         finish.erase(Entry(level["children"][Top(level, "Finish")], "Pieces/CourseEnd"));
         return std::string("has no \"end\" trigger volume");
     }},
    {"ObstacleWithoutObstacle",
     [](json& level) {
         std::string at = AddPiece(level, {{"name", "Stray"}, {"tag", "obstacle"}});
         return at + ": 'Pieces/Stray' is tagged \"obstacle\" but has no Obstacle on it or above it";
     }},
    {"RampWithoutBridge",
     [](json& level) {
         std::string at = AddPiece(level, {{"name", "Hop"}, {"tag", "jump"}});
         return at + ": 'Pieces/Hop' is tagged \"jump\" but has no Bridge on it or above it";
     }},
    {"TurnWithoutHeading",
     [](json& level) {
         // Of the three pairs of braces after "components", the outer makes the array, the middle
         // an object and the inner its key and value.
         std::string at = AddPiece(level, {{"name", "Bend"}, {"tag", "turnoff"}, {"components", {{{"type", "TurnOff"}}}}});
         return at + ": 'Pieces/Bend' turns nowhere: its TurnOff has no dir";
     }},
    {"RadarOffItsLayer",
     [](json& level) {
         std::string at = AddPiece(level, {{"name", "Ghost"}, {"tag", "radar"}});
         return at + ": 'Pieces/Ghost' is tagged \"radar\" but has no Panzer, or is not on the layer \"panzer\"";
     }},
    {"PostWithThreeLandingPoints",
     [](json& level) {
         json points = json::array({{{"name", "A"}}, {{"name", "B"}}, {{"name", "C"}}});
         // The post has its tag, layer and component, which leaves the number of landing points as
         // the thing that is wrong: 3 where 9 are needed.
         std::string at = AddPiece(level, {{"name", "Post"},
                                           {"tag", "grenade"},
                                           {"layer", "grenade"},
                                           {"components", {{{"type", "Grenade"}}}},
                                           {"children", {{{"name", "endPoints"}, {"children", points}}}}});
         return at + ": 'Pieces/Post' has 3 landing points under \"endPoints\", fewer than 9";
     }},
    {"TankOfAModelItHasNot",
     [](json& level) {
         // The override changes only the id, so the tank is asked to be a model whose parts the
         // template does not have.
         std::string at = AddPiece(level, {{"template", "Pieces/Tank"},
                                           {"name", "Odd Tank"},
                                           {"overrides", {{{"path", ""}, {"component", "Panzer"}, {"fields", {{"id", 2}}}}}}});
         return at + ": 'Pieces/Odd Tank' is model 2 but has no 'SM_Veh_German_Tank_02_Track_l'";
     }},
    {"RowWithTooFewColours",
     [](json& level) {
         size_t finish = Top(level, "Finish");
         size_t area = Entry(level["children"][finish], "Pieces/FinishArea");
         // Four numbers make a colour, so these eight give 2 colours for 31 platforms. The
         // assignment replaces any overrides the level had on this entry.
         level["children"][finish]["children"][area]["overrides"] =
             json::array({{{"path", ""}, {"component", "Multiple"}, {"fields", {{"colors", {1, 1, 1, 1, 0, 0, 1, 1}}}}}});
         return Pointer({finish, area}) + ": 'Finish/FinishArea' has 31 platforms but colours for 2";
     }},
};

class BrokenLevel : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenLevel, IsReportedWithItsFileAndPath) {
    platform::testing::TempFolder folder;
    fs::copy(MEDEVAC_BUILD_ASSETS, folder.path(), fs::copy_options::recursive);
    // Leaves level 1 as the only one of the five maps in the copy.
    for (int map = 2; map <= 5; ++map) fs::remove(folder / ("Resources/Maps/level" + std::to_string(map) + ".json"));
    fs::path file = folder / "Resources/Maps/level1.json";
    json level = json::parse(std::ifstream(file));
    // breakIt changes the level as well as returning the text, so it has to run before the level
    // is written back.
    std::string expected = "Resources/Maps/level1.json: " + GetParam().breakIt(level);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the check reads it.
    std::ofstream(file, std::ios::trunc) << level.dump(1);

    std::vector<std::string> faults = Faults(platform::CheckAssets(AssetRoot(folder.path())));
    // The fault must match to the letter, but others may stand beside it, since one edit can break
    // more than one rule.
    EXPECT_NE(std::find(faults.begin(), faults.end(), expected), faults.end())
        << "expected: " << expected << "\ngot:\n"
        << ::testing::PrintToString(faults);
}

INSTANTIATE_TEST_SUITE_P(Levels, BrokenLevel, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Broken>& param) { return std::string(param.param.name); });

}  // namespace
