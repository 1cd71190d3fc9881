// Which map a level entry builds: levels 1 to 5 their own, later levels a random one that is never the last
// random pick, the bootstrap's test switch over both.

#include "GameFixture.h"

#include "platform/app/Random.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace game::testing {
namespace {

constexpr const char* LastPickKey = "LASTLEVELID";

// One entry as the player would see it: the map built, the level reported, and the stored last pick.
struct Entry {
    int map;
    std::string reported;
    std::optional<int32_t> storedPick;
};

struct MapRun : GameSession {
    // Stores the progress, starts the game (its first entry) and enters the level `entries - 1` more times.
    std::vector<Entry> Play(int32_t level, std::optional<int32_t> lastPick, std::optional<int> testMap, int entries) {
        preferences.SetInt("LEVELID", level);
        if (lastPick) preferences.SetInt(LastPickKey, *lastPick);
        LoadFirstScene();
        if (testMap) {
            Launch().TestOpen = true;
            Launch().levelId = *testMap;
        }
        std::vector<Entry> played;
        for (int i = 0; i < entries; ++i) {
            if (i == 0)
                RunFrames(1);
            else
                TheGame().EnterLevel();
            std::string name = TheGame().level->name();
            std::optional<int32_t> stored;
            if (preferences.HasKey(LastPickKey)) stored = preferences.GetInt(LastPickKey);
            played.push_back({std::stoi(name.substr(std::string("level").size())), analytics.reports().back().level, stored});
        }
        return played;
    }
};

struct Case {
    const char* what;
    int32_t level;
    std::optional<int32_t> lastPick;  // stored before the run
    std::optional<int> testMap;       // the bootstrap's test switch
};

TEST(MapChoice, EachEntryBuildsTheMapItsLevelNumberCallsFor) {
    const Case cases[] = {
        {"level 1, nothing stored", 1, std::nullopt, std::nullopt},
        {"level 3 with a stored pick of 3", 3, 3, std::nullopt},
        {"level 5 with a stored pick of 2", 5, 2, std::nullopt},
        {"level 6 with a stored pick of 5", 6, 5, std::nullopt},
        {"level 9, nothing stored", 9, std::nullopt, std::nullopt},
        {"level 40 with a stored pick out of range", 40, 9, std::nullopt},
        {"level 2 under the test switch for map 4", 2, 1, 4},
        {"level 8 under the test switch for map 3", 8, 3, 3},
    };
    constexpr int Entries = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::Random::InitState(11);
        MapRun run;
        std::vector<Entry> played = run.Play(c.level, c.lastPick, c.testMap, Entries);
        // Nothing stored reads as 1; a stored value outside 1 to 5 excludes nothing.
        int32_t previousPick = c.lastPick.value_or(1);
        std::set<int> picks;
        for (const Entry& entry : played) {
            EXPECT_EQ(entry.reported, std::to_string(c.level)) << "the analytics get the level number, not the map";
            if (c.level <= 5) {
                EXPECT_EQ(entry.map, c.testMap.value_or(c.level));
                EXPECT_EQ(entry.storedPick, c.lastPick) << "levels 1 to 5 leave the last pick alone";
                continue;
            }
            ASSERT_TRUE(entry.storedPick) << "the pick is stored at once";
            int pick = *entry.storedPick;
            EXPECT_NE(pick, previousPick);
            EXPECT_GE(pick, 1);
            EXPECT_LE(pick, 5);
            EXPECT_EQ(entry.map, c.testMap.value_or(pick));
            picks.insert(pick);
            previousPick = pick;
        }
        if (c.level > 5) {
            EXPECT_EQ(picks.size(), 5u) << "every map comes up";
        }
    }
}

TEST(MapChoice, TwoHundredEntriesAboveLevelFiveNeverRepeatTheLastPickAndEveryOtherMapFollowsEach) {
    platform::Random::InitState(3);
    MapRun run;
    std::vector<Entry> played = run.Play(17, 4, std::nullopt, 200);
    std::map<int, std::set<int>> followers;  // the picks seen right after each pick
    int previous = 4;
    for (const Entry& entry : played) {
        ASSERT_EQ(entry.storedPick, entry.map);
        EXPECT_NE(entry.map, previous);
        followers[previous].insert(entry.map);
        previous = entry.map;
    }
    for (int pick = 1; pick <= 5; ++pick) {
        std::set<int> others;
        for (int map = 1; map <= 5; ++map)
            if (map != pick) others.insert(map);
        EXPECT_EQ(followers[pick], others) << "after map " << pick;
    }
}

TEST(MapChoice, WithNothingStoredTheFirstRandomMapIsNeverMapOne) {
    std::set<int> firsts;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        platform::Random::InitState(seed);
        MapRun run;
        firsts.insert(run.Play(6, std::nullopt, std::nullopt, 1)[0].map);
    }
    EXPECT_EQ(firsts, (std::set<int>{2, 3, 4, 5}));
}

}  // namespace
}  // namespace game::testing
