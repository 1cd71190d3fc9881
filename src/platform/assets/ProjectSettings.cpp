/*
 * Reads the project settings from JSON into a ProjectSettings and answers questions about its
 * layers and tags. The loader starts from the struct's defaults and overwrites what the document
 * gives, so a key that is left out keeps its default. Faults in single settings are gathered
 * instead of stopping at the first, and one is enough to give no settings. Layer names become
 * numbers through NameToLayer, which both GetMask and the reading of collision pairs rely on.
 */
#include "platform/assets/ProjectSettings.h"

#include "platform/assets/JsonText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace platform {

using nlohmann::json;

namespace {

constexpr const char* SettingsFile = "ProjectSettings.json";
// A step shorter than this would cost thousands of physics steps a second of game time.
constexpr double kMinFixedTimestep = 0.0001;
// A hundred times the Earth's pull: far stronger breaks the physics.
constexpr double kMaxGravity = 1000;

}  // namespace

// Unused layers hold an empty string, so without the first check an empty name would match the
// first unused layer. When two layers share a name, the lower number wins.
int ProjectSettings::NameToLayer(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < LayerCount; ++i)
        if (layers[i] == name) return i;
    return -1;
}

bool ProjectSettings::HasTag(std::string_view tag) const {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// The range check also keeps the shift below 32, the width of a mask; a larger shift is undefined.
// Numbers outside 0 to 31, such as the -1 of NameToLayer, collide with nothing.
bool ProjectSettings::LayersCollide(int a, int b) const {
    if (a < 0 || b < 0 || a >= LayerCount || b >= LayerCount) return false;
    return (collisionMasks[a] >> b) & 1u;
}

// Names on layers 0 and 5 give 1 | 32 = 33. The shift is unsigned so that layer 31 fits as well.
uint32_t ProjectSettings::GetMask(std::initializer_list<std::string_view> names) const {
    uint32_t mask = 0;
    for (std::string_view name : names)
        if (int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
    return mask;
}

std::array<uint32_t, ProjectSettings::LayerCount> ProjectSettings::AllCollide() {
    std::array<uint32_t, LayerCount> masks;
    masks.fill(0xFFFFFFFFu);
    return masks;
}

std::optional<ProjectSettings> LoadProjectSettings(const AssetRoot& root, AssetErrors& errors) {
    // The caller's list may already hold faults, so success is judged by whether it grew, not by
    // whether it is empty.
    size_t faultsBefore = errors.size();
    auto fault = [&](std::string pointer, std::string message) {
        errors.push_back({SettingsFile, std::move(pointer), std::move(message)});
    };
    std::string error;
    auto file = root.Resolve(SettingsFile, error);
    std::optional<std::string> text = file ? ReadTextFile(*file, error) : std::nullopt;
    if (!text) {
        fault("", error);
        return std::nullopt;
    }
    std::optional<json> parsed = ParseJson(SettingsFile, *text, errors);
    if (!parsed) return std::nullopt;
    const json& document = *parsed;
    if (!document.is_object()) {
        fault("", "is not a JSON object");
        return std::nullopt;
    }

    // Layers are read before the pairs that name them, whatever the order in the file.
    static const char* const known[] = {"buildTarget", "firstScene", "fixedTimestep", "gravity",
                                        "tags",        "layers",     "ignoreCollisions"};
    for (auto& [key, value] : document.items())
        if (std::find(std::begin(known), std::end(known), key) == std::end(known))
            fault("/" + key, "unknown setting '" + key + "'");

    ProjectSettings settings;
    // Walks the fixed list, not the document: json objects iterate in sorted key order by default,
    // which would put ignoreCollisions before layers.
    for (const std::string key : known) {
        if (!document.contains(key)) continue;
        const json& value = document[key];
        std::string at = "/" + key;
        if (key == "buildTarget" || key == "firstScene") {
            if (value.is_string() && !value.get<std::string>().empty())
                (key == "buildTarget" ? settings.buildTarget : settings.firstScene) = value.get<std::string>();
            else
                fault(at, "expected a name");
        } else if (key == "fixedTimestep") {
            if (value.is_number() && value.get<double>() >= kMinFixedTimestep && value.get<double>() <= 1)
                settings.fixedTimestep = value.get<float>();
            else
                fault(at, "expected a number of seconds from 0.0001 to 1");
        } else if (key == "gravity") {
            if (value.is_array() && value.size() == 3 && std::all_of(value.begin(), value.end(), [](const json& v) {
                    return v.is_number() && std::abs(v.get<double>()) <= kMaxGravity;
                }))
                settings.gravity = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
            else
                fault(at, "expected [x, y, z] in m/s², each from -1000 to 1000");
        } else if (key == "tags") {
            if (!value.is_array()) {
                fault(at, "expected a list of tag names");
                continue;
            }
            // Seeded with the default tags, so a list of "Untagged", "Enemy", "Enemy" adds "Enemy"
            // once and nothing else. A repeated tag is skipped without a fault.
            std::unordered_set<std::string> seen(settings.tags.begin(), settings.tags.end());
            for (size_t i = 0; i < value.size(); ++i) {
                if (!value[i].is_string() || value[i].get<std::string>().empty())
                    fault(at + "/" + std::to_string(i), "expected a tag name");
                else if (seen.insert(value[i].get<std::string>()).second)
                    settings.tags.push_back(value[i].get<std::string>());
            }
        } else if (key == "layers") {
            if (!value.is_object()) {
                fault(at, "expected an object of layer names and numbers");
                continue;
            }
            for (auto& [name, number] : value.items()) {
                std::string layerAt = at + "/" + name;
                // The type is tested first because get throws on a string; 2.0 counts as a float
                // and is refused. The range must hold before the number indexes the array of 32.
                if (!number.is_number_integer() || number.get<int64_t>() < 0 ||
                    number.get<int64_t>() >= ProjectSettings::LayerCount) {
                    fault(layerAt, "expected a layer number from 0 to 31");
                    continue;
                }
                auto index = number.get<size_t>();
                // Layer 0 starts out as "Default" and may be renamed, so it is exempt; another
                // layer given two names is a fault.
                if (!settings.layers[index].empty() && settings.layers[index] != name && index != 0) {
                    fault(layerAt, "layer " + std::to_string(index) + " is already '" + settings.layers[index] + "'");
                    continue;
                }
                settings.layers[index] = name;
            }
        } else if (key == "ignoreCollisions") {
            // Pairs of layers that never touch; every other pair collides.
            if (!value.is_array()) {
                fault(at, "expected a list of [layer, layer] pairs");
                continue;
            }
            for (size_t i = 0; i < value.size(); ++i) {
                const json& pair = value[i];
                std::string pairAt = at + "/" + std::to_string(i);
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                    fault(pairAt, "expected [layer, layer]");
                    continue;
                }
                int a = settings.NameToLayer(pair[0].get<std::string>());
                int b = settings.NameToLayer(pair[1].get<std::string>());
                if (a < 0 || b < 0) {
                    fault(pairAt, "unknown layer '" + pair[a < 0 ? 0 : 1].get<std::string>() + "'");
                    continue;
                }
                // Both entries change so that LayersCollide answers the same in either order. For
                // layers 2 and 5, entry 2 loses bit 5 and entry 5 loses bit 2. A pair naming one
                // layer twice stops it from colliding with itself.
                settings.collisionMasks[a] &= ~(1u << b);
                settings.collisionMasks[b] &= ~(1u << a);
            }
        }
    }
    // A refused value still holds its default here, which the caller could not tell from a value
    // that was read.
    if (errors.size() != faultsBefore) return std::nullopt;
    return settings;
}

}  // namespace platform
