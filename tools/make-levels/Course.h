#pragma once
// A course as its file describes it: the look of the map, the turns, and what lies along the way. Places
// are in course units: `s` runs along the course from the start, `x` to the right of its middle.

#include <map>
#include <string>
#include <vector>

namespace levels {

enum class TurnSide { Left, Right };

struct Turn {
    float s = 0;
    TurnSide side = TurnSide::Right;
};

// One line of the course after its settings: a piece, a row of soldiers.
struct Item {
    std::string kind;  // "soldiers", "barricade", "sandbags", "barrels", "ramp", "tank", "grenade", "wall"
    float s = 0;
    float x = 0;
    std::map<std::string, std::string> options;  // key=value words after the place
    int line = 0;                                 // where it stands in the file, for messages
};

struct Course {
    std::string name;  // the map's name, "level1"
    float width = 9;
    float finish = 150;  // s of the finish line
    std::string ground = "Materials/Maps/Ground1";
    std::string lane = "Materials/Maps/Lane1";
    std::string kerb = "Materials/White";
    std::vector<std::string> dressing;  // templates scattered beside the course
    float dressingSpacing = 8;           // course units between two props on one side
    unsigned seed = 1;
    std::vector<Turn> turns;  // in course order
    std::vector<Item> items;
};

}  // namespace levels
