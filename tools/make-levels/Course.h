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

// The light of the map's time of day. Colours are six hex digits, "rrggbb".
struct Lighting {
    float sunPitch = 50;  // degrees below the horizon the sun shines down
    float sunYaw = -30;   // degrees the sun shines to the right of the course's start
    float sunIntensity = 0.55f;
    std::string sunColour = "fff5e6";
    float shadowStrength = 0.6f;
    std::string ambient = "8e9bb0";
    std::string fog = "cfe8fb";
    float fogStart = 40;
    float fogEnd = 160;
    std::string sky = "5fb4f5";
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
    Lighting lighting;
    std::vector<Turn> turns;  // in course order
    std::vector<Item> items;
};

}  // namespace levels
