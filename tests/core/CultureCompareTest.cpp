// Names sorted the way a person sorts them, which is how the game orders its virtual cameras.

#include "core/CultureCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace game {
namespace {

int Sign(int order) { return order < 0 ? -1 : order > 0 ? 1 : 0; }

TEST(CultureCompare, OrdersPairsOfNames) {
    struct Case {
        const char* a;
        const char* b;
        int order;  // -1: a first, 0: the same, 1: b first
    };
    const Case cases[] = {
        {"Race", "Race", 0},
        {"", "", 0},
        {"", "a", -1},
        {"alpha", "Beta", -1},       // by codes "B" would come first
        {"beta", "Beta", -1},        // case only breaks a tie, lower case first
        {"Beta", "betb", -1},        // a later letter outweighs an earlier case difference
        {"cam", "cam1", -1},         // a prefix sorts first
        {"cam10", "cam2", -1},       // digits one by one, not as numbers
        {"cam 2", "cam1", -1},       // a blank before a digit
        {"cam_2", "cam1", -1},       // punctuation before a digit
        {"cam-2", "cam_2", 1},       // punctuation in its own order: "_" before "-"
        {"cam+2", "cam.2", 1},       // symbols after punctuation
        {"cam9", "camA", -1},        // digits before letters
        {"Zulu", "\xc3\xa9t\xc3\xa9", -1},  // letters beyond ASCII after every ASCII letter
        {"Camera 2 Race", "Camera 1 Intro", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(CultureCompare(c.a, c.b)), c.order) << '"' << c.a << "\" vs \"" << c.b << '"';
        EXPECT_EQ(Sign(CultureCompare(c.b, c.a)), -c.order) << '"' << c.b << "\" vs \"" << c.a << '"';
    }
}

TEST(CultureCompare, SortsMixedCaseNamesIntoOneAlphabet) {
    std::vector<std::string> names = {"victory", "Death", "race", "Intro", "_ghost", "2nd", "intro"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return CultureCompare(a, b) < 0; });
    EXPECT_EQ(names, (std::vector<std::string>{"_ghost", "2nd", "Death", "intro", "Intro", "race", "victory"}));
}

}  // namespace
}  // namespace game
