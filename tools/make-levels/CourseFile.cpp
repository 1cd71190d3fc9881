/*
 * Parses a course line by line: each line is cut at `#`, split into words and wrapped in a
 * LineReader, and ReadLine picks the branch for its first word. A failure travels up as false or
 * none, with its text in one error string that all the readers share; ReadCourse puts the file and
 * line number in front and stops there. Values go into the Course as they are read, so a repeated
 * setting replaces the earlier one, while turns, dressing and items add up. An item's options are
 * checked here for their key alone and stay text until the level is built.
 */
#include "CourseFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace levels {

namespace {

// The options each kind of item takes.
const std::map<std::string, std::set<std::string>>& ItemOptions() {
    // This table also decides which first words count as items, since ReadLine looks them up here.
    // A kind added here needs a place in LevelBuilder too: PlacePiece takes what the other
    // branches leave and looks it up with at(), which throws for a kind it lacks.
    static const std::map<std::string, std::set<std::string>> options{
        {"soldiers", {"step"}},
        {"barricade", {"drop", "yaw"}},
        {"sandbags", {"drop", "yaw"}},
        {"barrels", {"drop", "yaw"}},
        {"ramp", {"drop"}},
        {"tank", {"mode", "id", "yaw", "distance", "speed", "drop"}},
        {"grenade", {"drop"}},
        {"wall", {"length", "across"}},
    };
    return options;
}

// The number must fill the whole word: from_chars stops at the first character it cannot use, so
// "12m" leaves `end` short and gives none. It ignores the locale, and a leading plus does not
// read.
std::optional<float> Number(const std::string& word) {
    float value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

// The words of one line, with typed access that explains a failure in the caller's error string.
// It keeps a reference to that string, so it must not outlive it. There must be at least one word,
// because the messages quote the first. word() does not check its index; callers look at size() or
// Count() first.
class LineReader {
public:
    LineReader(std::vector<std::string> words, std::string& error) : words_(std::move(words)), error_(error) {}

    size_t size() const { return words_.size(); }
    const std::string& word(size_t i) const { return words_[i]; }

    // `count` includes the key itself, the message does not: a turn passes 3 and is told it takes
    // 2 values.
    bool Count(size_t count) {
        if (words_.size() == count) return true;
        error_ = "'" + words_[0] + "' takes " + std::to_string(count - 1) + " value" + (count == 2 ? "" : "s");
        return false;
    }

    // Six hex digits, as "a1b2c3".
    std::optional<std::string> ColourAt(size_t i) {
        const std::string& word = words_[i];
        // The cast matters: isxdigit is undefined for a negative char, which a byte beyond ASCII
        // can be.
        bool hex = word.size() == 6 && std::all_of(word.begin(), word.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
        if (!hex) {
            error_ = "'" + word + "' is not a colour (six hex digits, as 8e9bb0)";
            return std::nullopt;
        }
        return word;
    }

    std::optional<float> NumberAt(size_t i, const char* what) {
        // Covers both a missing and a malformed word, so callers need no size check before asking
        // for a number; `what` serves the message only.
        if (i >= words_.size()) {
            error_ = "'" + words_[0] + "' needs " + what;
            return std::nullopt;
        }
        std::optional<float> value = Number(words_[i]);
        if (!value) error_ = "'" + words_[i] + "' is not a number (" + what + ")";
        return value;
    }

private:
    std::vector<std::string> words_;
    std::string& error_;
};

// Reads the item on this line, from its kind and place on.
bool ReadItem(LineReader& line, Item& item, std::string& error) {
    item.kind = line.word(0);
    // Followed further down without a check against end(): ReadLine calls this only for a kind it
    // has just found in the same table.
    auto known = ItemOptions().find(item.kind);
    std::optional<float> s = line.NumberAt(1, "a distance along the course");
    if (!s) return false;
    item.s = *s;
    size_t next = 2;
    if (item.kind == "grenade") {
        // The size is tested first, so that word(2) is not touched on a short line.
        if (line.size() < 3 || (line.word(2) != "left" && line.word(2) != "right")) {
            error = "'grenade' needs the side it stands on, left or right";
            return false;
        }
        // For a grenade x is only a side, -1 or 1; PlacePost multiplies it by the distance from
        // the middle of the lane.
        item.x = line.word(2) == "left" ? -1.0f : 1.0f;
        next = 3;
    } else {
        std::optional<float> x = line.NumberAt(2, "a place across the course");
        if (!x) return false;
        item.x = *x;
        next = 3;
    }
    if (item.kind == "soldiers") {
        std::optional<float> count = line.NumberAt(3, "how many soldiers");
        if (!count) return false;
        // Going to int and back drops a fraction, so 4.5 returns as 4 and no longer matches.
        if (*count < 1 || *count != static_cast<float>(static_cast<int>(*count))) {
            error = "a row holds a whole number of soldiers, at least one";
            return false;
        }
        // The count shares the map with the options but cannot be set as one: "count" is not in
        // the soldiers' set above, so count=9 on the line is refused below.
        item.options["count"] = line.word(3);
        next = 4;
    }
    for (size_t i = next; i < line.size(); ++i) {
        const std::string& word = line.word(i);
        size_t equals = word.find('=');
        // Refuses "step", "=2" and "step=". Only the first equals sign splits the word, and a key
        // given twice keeps its last value.
        if (equals == std::string::npos || equals == 0 || equals + 1 == word.size()) {
            error = "'" + word + "' is not an option (key=value)";
            return false;
        }
        std::string key = word.substr(0, equals);
        if (!known->second.count(key)) {
            error = "'" + item.kind + "' has no option '" + key + "'";
            return false;
        }
        item.options[key] = word.substr(equals + 1);
    }
    return true;
}

// sun PITCH YAW INTENSITY COLOUR SHADOW, ambient COLOUR, sky COLOUR, fog COLOUR START END.
bool ReadLighting(LineReader& line, Lighting& lighting, std::string& error) {
    const std::string& key = line.word(0);
    // Once the count is right, every index used below exists, which ColourAt relies on. The colour
    // is word 4 for the sun and word 1 for the others.
    if (!line.Count(key == "sun" ? 6 : key == "fog" ? 4 : 2)) return false;
    std::optional<std::string> colour = line.ColourAt(key == "sun" ? 4 : 1);
    if (!colour) return false;
    if (key == "ambient" || key == "sky") {
        (key == "ambient" ? lighting.ambient : lighting.sky) = *colour;
        return true;
    }
    if (key == "fog") {
        // The end is read only when the start was, so an empty `end` stands for either failure and
        // the message is about the first bad word.
        std::optional<float> start = line.NumberAt(2, "where the fog starts"), end = start ? line.NumberAt(3, "where it ends") : std::nullopt;
        if (!end) return false;
        // An end equal to the start is refused too, so the fog has a depth above zero.
        if (*start < 0 || *end <= *start) {
            error = "the fog starts at 0 or further and ends beyond its start";
            return false;
        }
        lighting.fog = *colour, lighting.fogStart = *start, lighting.fogEnd = *end;
        return true;
    }
    // Each number is read only if the one before it was, so testing `shadow` alone covers all four
    // and the first message is not overwritten.
    std::optional<float> pitch = line.NumberAt(1, "the sun's height in degrees");
    std::optional<float> yaw = pitch ? line.NumberAt(2, "the sun's heading in degrees") : std::nullopt;
    std::optional<float> intensity = yaw ? line.NumberAt(3, "the sun's intensity") : std::nullopt;
    std::optional<float> shadow = intensity ? line.NumberAt(5, "the shadows' strength, 0 to 1") : std::nullopt;
    if (!shadow) return false;
    // A pitch of 90 passes and 0 does not. The yaw has no limits.
    if (*pitch <= 0 || *pitch > 90 || *intensity < 0 || *shadow < 0 || *shadow > 1) {
        error = "the sun shines down (height above 0 and at most 90), at an intensity of 0 or more, with shadows from 0 to 1";
        return false;
    }
    lighting.sunPitch = *pitch, lighting.sunYaw = *yaw, lighting.sunIntensity = *intensity;
    lighting.sunColour = *colour, lighting.shadowStrength = *shadow;
    return true;
}

// Handles one line that has at least one word. On false, `error` holds the bare message, without
// file or line.
bool ReadLine(LineReader& line, Course& course, int number, std::string& error) {
    const std::string& key = line.word(0);
    if (key == "sun" || key == "ambient" || key == "sky" || key == "fog") return ReadLighting(line, course.lighting, error);
    if (key == "width" || key == "finish" || key == "spacing" || key == "seed") {
        if (!line.Count(2)) return false;
        std::optional<float> value = line.NumberAt(1, "a number");
        if (!value) return false;
        if (*value <= 0) {
            error = "'" + key + "' must be above 0";
            return false;
        }
        if (key == "width") course.width = *value;
        if (key == "finish") course.finish = *value;
        if (key == "spacing") course.dressingSpacing = *value;
        // The cast drops the fraction, so 4.7 seeds as 4.
        if (key == "seed") course.seed = static_cast<unsigned>(*value);
        return true;
    }
    if (key == "ground" || key == "lane" || key == "kerb") {
        if (!line.Count(2)) return false;
        (key == "ground" ? course.ground : key == "lane" ? course.lane : course.kerb) = line.word(1);
        return true;
    }
    if (key == "dressing") {
        // Takes any number of templates and adds to those of earlier lines. A template named twice
        // is picked about twice as often, since the scatter draws evenly from the list.
        for (size_t i = 1; i < line.size(); ++i) course.dressing.push_back(line.word(i));
        return true;
    }
    if (key == "turn") {
        if (!line.Count(3)) return false;
        std::optional<float> s = line.NumberAt(1, "a distance along the course");
        if (!s) return false;
        if (line.word(2) != "left" && line.word(2) != "right") {
            error = "a turn goes left or right, not '" + line.word(2) + "'";
            return false;
        }
        course.turns.push_back({*s, line.word(2) == "left" ? TurnSide::Left : TurnSide::Right});
        return true;
    }
    if (ItemOptions().count(key)) {
        Item item;
        // Kept because an item's place and option values are checked only when the level is built,
        // when the text of the file is gone.
        item.line = number;
        if (!ReadItem(line, item, error)) return false;
        course.items.push_back(std::move(item));
        return true;
    }
    error = "unknown setting or piece '" + key + "'";
    return false;
}

}  // namespace

std::optional<Course> ReadCourse(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    Course course;
    course.name = file.stem().string();
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        // Without a `#`, find gives npos and substr keeps the whole line.
        text = text.substr(0, text.find('#'));
        std::istringstream split(text);
        std::vector<std::string> words;
        for (std::string word; split >> word;) words.push_back(word);
        if (words.empty()) continue;
        LineReader line(std::move(words), error);
        if (!ReadLine(line, course, number, error)) {
            // The reader has left its message in `error`; this makes it, say, "level1.course:12:
            // 'x' is not a number (a number)".
            error = file.string() + ":" + std::to_string(number) + ": " + error;
            return std::nullopt;
        }
    }
    // CoursePath::Build walks the turns as they come and needs them ascending. Two turns at the
    // same s pass here and are refused there as too close. Items may come in any order.
    if (!std::is_sorted(course.turns.begin(), course.turns.end(),
                        [](const Turn& a, const Turn& b) { return a.s < b.s; })) {
        error = file.string() + ": the turns are not in course order";
        return std::nullopt;
    }
    return course;
}

}  // namespace levels
