/*
 * Builds the JSON tree of a map from a course: WriteLevel lays out the path, then a LevelBuilder
 * adds light, ground, lane, pieces, finish, dressing and soldiers as children of one root. Places
 * go through Stretch::At, so the code works in course units and leaves turning them into world
 * coordinates to the path. Soldiers are gathered while the pieces are placed and written as a
 * group of their own at the end. The first item that does not fit ends the build with none and a
 * message naming its line.
 */
#include "LevelWriter.h"

#include "CoursePath.h"
#include "Dressing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace levels {

namespace {

using Json = nlohmann::ordered_json;

constexpr float EndBeyondFinish = 127;  // the "end" volume, past the row of 31 platforms
// Where the last stretch ends, handed to CoursePath::Build. It has to stay above EndBeyondFinish,
// so that the lane runs on past the end volume, here by 5 units.
constexpr float CourseBeyondFinish = 132;
// Must stay wider than the props reach: they stand up to 2.5 + 14 = 16.5 from a lane's edge, well
// inside these 45.
constexpr float GroundMargin = 45;
constexpr float DressingClearance = 2.5f;
constexpr float SoldierStep = 1.6f;
// Added to half the lane's width: on a lane 9 wide, a post stands 6.5 from the middle.
constexpr float PostOffLane = 2;
const char* const WallLook = "Materials/Dressing/Brick";  // a grenade post stands this far outside the lane

// Keeps three decimals, so 1.23456 becomes 1.235 and tiny errors from sine and cosine vanish.
// Minus zero compares equal to 0 and is replaced by plain 0.
float Rounded(float value) {
    float r = std::round(value * 1000) / 1000;
    return r == 0 ? 0 : r;  // no "-0" in the files
}

Json Vector(float x, float y, float z) { return Json::array({Rounded(x), Rounded(y), Rounded(z)}); }

// Brings an angle into the range above -180 and up to 180: 270 becomes -90, 450 becomes 90 and
// -180 becomes 180. Needed because headings add up over the turns and pieces add their own yaw.
// fmod keeps the sign of its input, hence a correction on either side.
Json Yaw(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped > 180) wrapped -= 360;
    if (wrapped <= -180) wrapped += 360;
    return Vector(0, wrapped, 0);
}

// A cube drawn in `material`, `size` across, along and up, standing on the ground at `at`.
Json Slab(const std::string& name, const std::string& material, Point at, float y, float heading, float across,
          float up, float along) {
    // The position goes in as given, so callers pass the middle of the length, not its start, as
    // Lane does with (start + end) / 2.
    return Json{{"name", name},
                {"position", Vector(at.x, y, at.z)},
                {"rotation", Yaw(heading)},
                {"scale", Vector(across, up, along)},
                {"components",
                 Json::array({Json{{"type", "MeshFilter"}, {"sharedMesh", Json{{"asset", "Meshes/Cube"}}}},
                              Json{{"type", "MeshRenderer"},
                                   {"sharedMaterials", Json::array({Json{{"asset", material}}})},
                                   {"castShadows", false}}})}};
}

// Puts the template at height 0; PlaceWall replaces the position afterwards because its wall needs
// another height.
Json Instance(const std::string& templatePath, const std::string& name, Point at, float yaw) {
    return Json{{"template", templatePath}, {"name", name}, {"position", Vector(at.x, 0, at.z)}, {"rotation", Yaw(yaw)}};
}

Json Override(const std::string& path, const std::string& component, Json fields) {
    return Json{{"path", path}, {"component", component}, {"fields", std::move(fields)}};
}

// Holds the state of one build: the soldiers and the name counters grow as pieces are placed, so a
// second Build on the same object would repeat the soldiers and carry the numbering on. It refers
// to the course, the path and the error string without owning them, and they must outlive it.
class LevelBuilder {
public:
    LevelBuilder(const Course& course, const CoursePath& path, std::string& error)
        : course_(course), path_(path), half_(course.width / 2), error_(error) {}

    std::optional<Json> Build() {
        Json level{{"name", course_.name}};
        Json children = Json::array();
        children.push_back(Lighting());
        children.push_back(Ground());
        children.push_back(Group("Course", Lane()));
        std::optional<Json> pieces = Pieces();
        if (!pieces) return std::nullopt;
        children.push_back(Group("Pieces", std::move(*pieces)));
        children.push_back(Group("Finish", Finish()));
        children.push_back(Group("Dressing", Dressing()));
        children.push_back(Json{{"name", "BornPos"},
                                {"position", Vector(0, 0, 0)},
                                {"children", Json::array({Json{{"name", "P_0"}, {"position", Vector(0, 0, 0)}}})}});
        // Has to come after Pieces(), which fills soldiers_; any earlier and the group would be
        // empty.
        children.push_back(Group("Soldiers", soldiers_));
        level["children"] = std::move(children);
        return level;
    }

private:
    static Json Group(const std::string& name, Json children) {
        Json group{{"name", name}};
        // An empty group is written with its name alone, without a "children" key.
        if (!children.empty()) group["children"] = std::move(children);
        return group;
    }

    // The sun, the ambient light, the fog and the sky of the map's time of day.
    Json Lighting() const {
        // The type needs its namespace here, because inside the class the plain name means this
        // method.
        const levels::Lighting& light = course_.lighting;
        auto colour = [](const std::string& hex) { return "#" + hex; };
        return Json{{"name", "Lighting"},
                    {"rotation", Vector(light.sunPitch, light.sunYaw, 0)},
                    {"components", Json::array({Json{{"type", "Light"},
                                                     {"color", colour(light.sunColour)},
                                                     {"intensity", Rounded(light.sunIntensity)},
                                                     {"shadowStrength", Rounded(light.shadowStrength)}},
                                                Json{{"type", "RenderSettings"},
                                                     {"ambientColor", colour(light.ambient)},
                                                     {"fog", true},
                                                     {"fogColor", colour(light.fog)},
                                                     {"fogStartDistance", Rounded(light.fogStart)},
                                                     {"fogEndDistance", Rounded(light.fogEnd)}},
                                                Json{{"type", "MapSky"}, {"color", colour(light.sky)}}})}};
    }

    // One box of the layer "ground" under the whole course and well beyond it.
    Json Ground() const {
        // Starts from the extremes so that the first corner replaces them, then takes in the four
        // corners of each stretch's lane.
        float minX = std::numeric_limits<float>::max(), maxX = -minX, minZ = minX, maxZ = -minX;
        for (const Stretch& stretch : path_.stretches())
            for (float s : {stretch.LaneStart(half_), stretch.LaneEnd(half_)})
                for (float x : {-half_, half_}) {
                    Point p = stretch.At(s, x).at;
                    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                    minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
                }
        float sizeX = maxX - minX + 2 * GroundMargin, sizeZ = maxZ - minZ + 2 * GroundMargin;
        // Placed at (0, 0) because it is a child of the Ground object, which carries the real
        // position. That object sits at -0.5 and is 1 high, so the top of the ground comes out at
        // height 0.
        Json visual = Slab("Visual", course_.ground, {0, 0}, 0, 0, sizeX, 1, sizeZ);
        visual.erase("rotation");
        return Json{{"name", "Ground"},
                    {"layer", "ground"},
                    {"position", Vector((minX + maxX) / 2, -0.5f, (minZ + maxZ) / 2)},
                    {"components", Json::array({Json{{"type", "BoxCollider"}, {"size", Vector(sizeX, 1, sizeZ)}}})},
                    {"children", Json::array({std::move(visual)})}};
    }

    // The lane of each stretch and the kerbs along its edges.
    Json Lane() const {
        Json parts = Json::array();
        int index = 0;
        for (const Stretch& stretch : path_.stretches()) {
            ++index;
            float start = stretch.LaneStart(half_), end = stretch.LaneEnd(half_);
            Placement middle = stretch.At((start + end) / 2, 0);
            // At 0.01 up and 0.02 high, the lane lies from 0 to 0.02, so its top does not coincide
            // with that of the ground.
            parts.push_back(Slab("Lane " + std::to_string(index), course_.lane, middle.at, 0.01f, stretch.heading,
                                 course_.width, 0.02f, end - start));
            for (int side : {-1, 1}) {
                float from = stretch.KerbStart(side, half_), to = stretch.KerbEnd(side, half_);
                // The kerb is 0.4 wide and its middle is 0.2 outside the lane, so its inner side
                // meets the lane's edge: on a lane 9 wide it covers 4.5 to 4.9.
                Placement kerb = stretch.At((from + to) / 2, static_cast<float>(side) * (half_ + 0.2f));
                parts.push_back(Slab(std::string(side < 0 ? "Kerb L " : "Kerb R ") + std::to_string(index),
                                     course_.kerb, kerb.at, 0.1f, stretch.heading, 0.4f, 0.2f, to - from));
            }
        }
        return parts;
    }

    // Returns false so that a caller can report and leave in one statement. The file's name is put
    // together from the course's name, as the path it was read from is not kept.
    bool Fail(const Item& item, const std::string& message) {
        error_ = course_.name + ".course:" + std::to_string(item.line) + ": " + message;
        return false;
    }

    // Gives `value` the fallback when the option is absent, and fails only on one that is present
    // and unreadable.
    bool Option(const Item& item, const std::string& key, float fallback, float& value) {
        auto it = item.options.find(key);
        if (it == item.options.end()) {
            value = fallback;
            return true;
        }
        // stof throws when there is no number or it does not fit a float; the empty catch lets
        // both reach the message below. It also stops quietly at trailing text, so `used` is
        // compared with the length to refuse "3m".
        try {
            size_t used = 0;
            value = std::stof(it->second, &used);
            if (used == it->second.size()) return true;
        } catch (const std::exception&) {
        }
        return Fail(item, "the option " + key + "=" + it->second + " is not a number");
    }

    // Goes through Option, so "2.0" counts as whole and 2.5 does not.
    bool Whole(const Item& item, const std::string& key, int fallback, int& value) {
        float number = 0;
        if (!Option(item, key, static_cast<float>(fallback), number)) return false;
        if (number != std::floor(number)) return Fail(item, "the option " + key + " takes a whole number");
        value = static_cast<int>(number);
        return true;
    }

    // Numbers each kind separately from 1, so names read "Turn 1", "Turn 2", "Wall 1". operator[]
    // starts a new kind at 0.
    std::string Named(const std::string& kind) { return kind + " " + std::to_string(++counts_[kind]); }

    std::optional<Json> Pieces() {
        Json pieces = Json::array();
        for (const Stretch& stretch : path_.stretches()) {
            // Only the last stretch ends without a turn, and so gets no marker.
            if (!stretch.turnAfter) continue;
            Placement marker = path_.Marker(stretch);
            // A marker for a left turn is the same template turned right round.
            float yaw = marker.heading + (*stretch.turnAfter == TurnSide::Right ? 0.0f : 180.0f);
            Json turn = Instance("Pieces/TurnMarker", Named("Turn"), marker.at, yaw);
            // One unit wider than the lane, so it sticks out half a unit on each side: 10 for a
            // lane of 9.
            turn["overrides"] = Json::array({Override("", "BoxCollider", Json{{"size", Vector(course_.width + 1, 2, 1)}})});
            pieces.push_back(std::move(turn));
        }
        for (const Item& item : course_.items) {
            const Stretch* stretch = path_.Holding(item.s);
            // Holding alone is not enough: the last stretch runs 132 units past the finish, and
            // its slack admits an s slightly below 0.
            if (!stretch || item.s < 0 || item.s > course_.finish)
                return Fail(item, "lies in a turn or off the course"), std::nullopt;
            // Allows one unit beyond the lane's edge, 5.5 from the middle at a width of 9. Tanks
            // may stand further out, and a grenade's x is a side rather than a distance.
            if (item.kind != "tank" && item.kind != "grenade" && std::abs(item.x) > half_ + 1)
                return Fail(item, "lies outside the lane"), std::nullopt;
            // Whatever is not named here goes to PlacePiece, which knows barricades, sandbags,
            // barrels and ramps.
            bool placed = item.kind == "soldiers" ? PlaceSoldiers(*stretch, item)
                          : item.kind == "tank"   ? PlaceTank(*stretch, item, pieces)
                          : item.kind == "grenade" ? PlacePost(*stretch, item, pieces)
                          : item.kind == "wall"   ? PlaceWall(*stretch, item, pieces)
                                                   : PlacePiece(*stretch, item, pieces);
            if (!placed) return std::nullopt;
        }
        return pieces;
    }

    // Lays the row forward from the item's place: 4 soldiers at s 20 with a step of 1.6 stand at
    // 20, 21.6, 23.2 and 24.8. They go into soldiers_ and not among the pieces, and their numbers
    // run on from row to row.
    bool PlaceSoldiers(const Stretch& stretch, const Item& item) {
        float step = 0;
        if (!Option(item, "step", SoldierStep, step)) return false;
        int count = std::stoi(item.options.at("count"));
        for (int i = 0; i < count; ++i) {
            Placement at = stretch.At(item.s + step * static_cast<float>(i), item.x);
            soldiers_.push_back(Instance("Characters/Soldier", "Soldier " + std::to_string(soldiers_.size() + 1),
                                         at.at, at.heading + 90));
        }
        return true;
    }

    // Obstacles and ramps: a template, a turn and what it costs.
    bool PlacePiece(const Stretch& stretch, const Item& item, Json& pieces) {
        static const std::map<std::string, std::pair<std::string, std::string>> kinds{
            {"barricade", {"Pieces/Barricade", "Obstacle"}},
            {"sandbags", {"Pieces/Sandbags", "Obstacle"}},
            {"barrels", {"Pieces/Barrels", "Obstacle"}},
            {"ramp", {"Pieces/Ramp", "Bridge"}}};
        // `component` is the one on the template that takes DropSoldier, which differs between
        // obstacles and ramps.
        const auto& [templatePath, component] = kinds.at(item.kind);
        float yaw = 0;
        int drop = 1;
        if (!Option(item, "yaw", 0, yaw) || !Whole(item, "drop", 1, drop)) return false;
        Placement at = stretch.At(item.s, item.x);
        // The part after the slash becomes the name, so "Pieces/Barrels" gives "Barrels 1".
        std::string name = templatePath.substr(templatePath.find('/') + 1);
        Json piece = Instance(templatePath, Named(name), at.at, at.heading + yaw);
        // A drop of 1, given or by default, writes no override and leaves the template's own value
        // in place.
        if (drop != 1) piece["overrides"] = Json::array({Override("", component, Json{{"DropSoldier", drop}})});
        pieces.push_back(std::move(piece));
        return true;
    }

    bool PlaceTank(const Stretch& stretch, const Item& item, Json& pieces) {
        auto mode = item.options.find("mode");
        // The mode is settled first because the other defaults hang on it: a patrol gets yaw 90,
        // distance 8 and speed 3, an ambush 180, 10 and 4.
        std::string moveType = mode == item.options.end() ? "patrol" : mode->second;
        if (moveType != "patrol" && moveType != "ambush") return Fail(item, "a tank patrols or lies in ambush");
        bool patrol = moveType == "patrol";
        float yaw = 0, distance = 0, speed = 0;
        int id = 1, drop = 1;
        if (!Option(item, "yaw", patrol ? 90.0f : 180.0f, yaw) || !Option(item, "distance", patrol ? 8.0f : 10.0f, distance) ||
            !Option(item, "speed", patrol ? 3.0f : 4.0f, speed) || !Whole(item, "id", 1, id) || !Whole(item, "drop", 1, drop))
            return false;
        if (id != 1 && id != 3) return Fail(item, "a tank is model 1 or 3");
        Placement at = stretch.At(item.s, item.x);
        Json tank = Instance("Pieces/Tank", Named(patrol ? "Patrol" : "Ambush"), at.at, at.heading + yaw);
        // Unlike the other pieces, a tank has all its fields written, defaults included, so the
        // template's values do not count for them.
        tank["overrides"] = Json::array({Override("", "Panzer",
                                                  Json{{"id", id},
                                                       {"MoveType", patrol ? 0 : 1},
                                                       {"MoveMaxDisctance", Rounded(distance)},
                                                       {"MoveSpeed", Rounded(speed)},
                                                       {"DropSoldier", drop}})});
        pieces.push_back(std::move(tank));
        return true;
    }

    // A wall across part of the lane: the unseen blocker, and brickwork where it stands so that it reads.
    bool PlaceWall(const Stretch& stretch, const Item& item, Json& pieces) {
        float length = 0, across = 0;
        if (!Option(item, "length", 6, length) || !Option(item, "across", 1.2f, across)) return false;
        // The item's s is the near end of the wall: one at 90 with length 6 has its middle at 93
        // and runs to 96.
        Placement at = stretch.At(item.s + length / 2, item.x);
        std::string name = Named("Wall");
        Json wall = Instance("Pieces/Wall", name, at.at, at.heading);
        // Two units high with its middle at 1, the wall stands on the ground; Instance had put it
        // at 0.
        wall["position"] = Vector(at.at.x, 1, at.at.z);
        wall["scale"] = Vector(across, 2, length);
        pieces.push_back(std::move(wall));
        // Same place and size as the blocker, so what is seen matches what stops a runner. Change
        // both together.
        pieces.push_back(Slab(name + " Bricks", WallLook, at.at, 1, at.heading, across, 2, length));
        return true;
    }

    // A grenade post lobs towards its left: on the right of the lane it faces along the course, on the left
    // it faces back.
    bool PlacePost(const Stretch& stretch, const Item& item, Json& pieces) {
        int drop = 1;
        if (!Whole(item, "drop", 1, drop)) return false;
        // x is -1 or 1 here, so the product is the same distance to either side, outside the lane.
        Placement at = stretch.At(item.s, item.x * (half_ + PostOffLane));
        Json post = Instance("Pieces/GrenadePost", Named("GrenadePost"), at.at, at.heading + (item.x > 0 ? 0.0f : 180.0f));
        if (drop != 1) post["overrides"] = Json::array({Override("Bomb", "Bomb", Json{{"DropSoldier", drop}})});
        pieces.push_back(std::move(post));
        return true;
    }

    // The finish line as wide as the lane, the row of platforms and beds, and the end.
    Json Finish() const {
        // Build puts at least one stretch in every path and refuses a finish too near the last
        // turn, so the finish line lies on this last one.
        const Stretch& last = path_.stretches().back();
        Placement line = last.At(course_.finish, 0);
        Json finish = Json::array();
        Json finishLine = Instance("Pieces/FinishLine", "FinishLine", line.at, line.heading);
        finishLine["overrides"] =
            Json::array({Override("", "BoxCollider", Json{{"size", Vector(course_.width + 1, 3, 1)}})});
        finish.push_back(std::move(finishLine));
        finish.push_back(Instance("Pieces/FinishArea", "FinishArea", line.at, line.heading));
        // With the finish at 150 this stands at 277, still on the last stretch, which ends at 282.
        finish.push_back(Instance("Pieces/CourseEnd", "CourseEnd", last.At(course_.finish + EndBeyondFinish, 0).at,
                                  line.heading));
        return finish;
    }

    Json Dressing() const {
        Json props = Json::array();
        int index = 0;
        for (const Prop& prop : ScatterDressing(course_, path_, half_, DressingClearance)) {
            // The name is what follows the last slash, or the whole path if there is none, since
            // npos + 1 is 0. One counter serves all templates: "Tree 1", "Bush 2".
            Json entry = Instance(prop.templatePath, prop.templatePath.substr(prop.templatePath.rfind('/') + 1) + " " +
                                                          std::to_string(++index),
                                  prop.at, prop.yaw);
            entry["scale"] = Vector(prop.scale, prop.scale, prop.scale);
            props.push_back(std::move(entry));
        }
        return props;
    }

    const Course& course_;
    const CoursePath& path_;
    // Half the lane's width, the form in which the path and the scatter take it.
    float half_;
    std::string& error_;
    Json soldiers_ = Json::array();
    std::map<std::string, int> counts_;
};

}  // namespace

// The path is built first, since every place in the level depends on it. Its errors concern turns
// or the finish and get only the file's name in front; those of the builder name the item's line
// as well.
std::optional<nlohmann::ordered_json> WriteLevel(const Course& course, std::string& error) {
    std::string pathError;
    std::optional<CoursePath> path = CoursePath::Build(course, course.finish + CourseBeyondFinish, pathError);
    if (!path) {
        error = course.name + ".course: " + pathError;
        return std::nullopt;
    }
    return LevelBuilder(course, *path, error).Build();
}

}  // namespace levels
