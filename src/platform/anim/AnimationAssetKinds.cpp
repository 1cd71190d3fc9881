/*
 * Turns the parsed JSON of clip and controller files into assets, gathering faults along the way
 * instead of stopping at the first. Each reader walks its document field by field, puts a harmless
 * fallback in place of a bad value and goes on, so one load can report several mistakes. An asset
 * is built only when the shared error list has not grown since the reader started. A controller
 * reads its parameters first, because the state selector is looked up among them, then its states,
 * which pull in clip files through the same clip reader. Those clips stay owned by the
 * controller's reader until they are handed out behind the controller.
 */
#include "platform/anim/AnimationAssetKinds.h"

#include "platform/anim/AnimatorController.h"
#include "platform/assets/JsonFieldReader.h"
#include "platform/assets/JsonText.h"
#include "platform/assets/TemplateLoader.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <set>

namespace platform {

using nlohmann::json;

namespace {

// The comma expression runs both registrations while static objects are initialized and then
// yields true; the variable exists only to carry that initializer.
[[maybe_unused]] const bool registered = (AssetDatabase::RegisterKind("clip", LoadClipFile),
                                          AssetDatabase::RegisterKind("animator", LoadAnimatorFile), true);

// Names an asset after the end of its path: "Animations/Humanoid/Idle" gives "Idle".
std::string LastStep(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// 5.0 is refused because the JSON library stores it as a float, and 2147483648 because it is one
// above the top of the range. The check has to come before get<int>(), which narrows without
// complaint.
bool IsInt32(const json& value) {
    return value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<int>::min() &&
           value.get<int64_t>() <= std::numeric_limits<int>::max();
}

// Faults of one file, each at a JSON path.
class FaultList {
public:
    // The error list is shared and must outlive this object; the file name is kept to stamp each
    // fault added here.
    FaultList(std::string file, AssetErrors& errors) : file_(std::move(file)), errors_(errors) {}

    void Add(std::string pointer, std::string message) {
        errors_.push_back({file_, std::move(pointer), std::move(message)});
    }
    // Makes a misspelt key a fault instead of letting its field fall back to a default unnoticed.
    void UnknownKeys(const json& object, const std::string& pointer, const std::set<std::string>& known,
                     const char* what) {
        for (auto& [key, value] : object.items())
            if (!known.contains(key)) Add(JsonPointer(pointer, key), "unknown key '" + key + "' of " + what);
    }
    // Counts whatever was appended to the shared list since construction, by this object or
    // another. With 2 errors at the start and 1 added by a referenced clip, 3 differs from 2, so
    // the controller fails too.
    bool any() const { return errors_.size() != atStart_; }

private:
    std::string file_;
    AssetErrors& errors_;
    // Initialized from errors_, so it must stay declared after it: members are initialized in
    // declaration order.
    size_t atStart_ = errors_.size();
};

// Keeps a reference to the document, which must outlive the reader; the finished clip holds copies
// of what it needs.
class ClipReader {
public:
    ClipReader(const json& document, std::string file, AssetErrors& errors)
        : document_(document), faults_(std::move(file), errors) {}

    std::unique_ptr<AnimationClip> Read(const std::string& name) {
        faults_.UnknownKeys(document_, "", {"kind", "length", "loop", "root", "bones"}, "a clip");
        float length = 0;
        // contains() goes first because operator[] on a const object must not be given a missing
        // key. A length of 0 is refused since a looping clip divides by its length to count loops.
        if (!document_.contains("length") || !IsFloatNumber(document_["length"]) ||
            document_["length"].get<double>() <= 0)
            faults_.Add("/length", "expected the clip's length in seconds, above 0");
        else
            length = document_["length"].get<float>();
        bool loop = false;
        if (document_.contains("loop")) {
            if (document_["loop"].is_boolean())
                loop = document_["loop"].get<bool>();
            else
                faults_.Add("/loop", "expected true or false");
        }
        std::string root = AnimationClip::DefaultRootBone;
        if (document_.contains("root")) {
            // An empty name is a fault rather than a request for the default; leaving the key out
            // is how a file gets the default.
            if (document_["root"].is_string() && !document_["root"].get_ref<const std::string&>().empty())
                root = document_["root"].get<std::string>();
            else
                faults_.Add("/root", "expected the name of the root bone");
        }
        // Without a length of its own, keys are checked against none.
        std::vector<BoneCurves> bones = ReadBones(length > 0 ? length : std::numeric_limits<float>::infinity());
        // Tested only after all fields were read, so faults in the length and in the bones show up
        // together. Past this point the length is above 0 and every curve that was read has keys.
        if (faults_.any()) return nullptr;
        auto clip = std::make_unique<AnimationClip>(length, loop, std::move(root), std::move(bones));
        clip->SetName(name);
        return clip;
    }

private:
    // A faulty bone is reported and skipped so that the rest are still checked. The JSON library
    // keeps object keys sorted and unique, so bones come out in name order whatever their order in
    // the file, each name once.
    std::vector<BoneCurves> ReadBones(float length) {
        std::vector<BoneCurves> bones;
        auto it = document_.find("bones");
        if (it == document_.end() || !it->is_object() || it->empty()) {
            faults_.Add("/bones", "expected the keys of at least one bone, by bone name");
            return bones;
        }
        for (auto& [bone, channels] : it->items()) {
            std::string pointer = JsonPointer("/bones", bone);
            if (!channels.is_object() || channels.empty()) {
                faults_.Add(pointer, "expected \"position\" or \"rotation\" keys");
                continue;
            }
            faults_.UnknownKeys(channels, pointer, {"position", "rotation"}, "a bone's keys");
            // Both curves start empty, and a channel the file leaves out stays that way, which
            // playback takes as leaving that part of the bone alone.
            BoneCurves curves{bone, {}, {}};
            if (channels.contains("position"))
                curves.position = Curve<Vector3>(ReadKeys<Vector3>(
                    channels["position"], pointer + "/position", length, [](const Vector3& v) { return v; }));
            // Euler degrees become quaternions once, here, so playback interpolates between
            // quaternions and not between angles.
            if (channels.contains("rotation"))
                curves.rotation = Curve<Quaternion>(ReadKeys<Quaternion>(
                    channels["rotation"], pointer + "/rotation", length,
                    [](const Vector3& degrees) { return math::Euler(degrees); }));
            bones.push_back(std::move(curves));
        }
        return bones;
    }

    // Reads one channel. The file gives three numbers after the time for positions and rotations
    // alike; convert turns them into the curve's value type. The keys returned have strictly
    // rising times, which Curve::Evaluate relies on.
    template <class T, class Convert>
    std::vector<Keyframe<T>> ReadKeys(const json& list, const std::string& pointer, float length,
                                      Convert convert) {
        std::vector<Keyframe<T>> keys;
        if (!list.is_array() || list.empty()) {
            faults_.Add(pointer, "expected a list of keys [time, x, y, z]");
            return keys;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const json& key = list[i];
            std::string at = pointer + "/" + std::to_string(i);
            // The size is settled before any element is touched, and the loop stops at the first
            // element that is not a number.
            bool numbers = key.is_array() && key.size() == 4;
            for (size_t j = 0; numbers && j < 4; ++j) numbers = IsFloatNumber(key[j]);
            if (!numbers) {
                faults_.Add(at, "expected [time, x, y, z]");
                continue;
            }
            float time = key[0].get<float>();
            // Both ends are allowed. Time and length are both rounded to float, so a last key at
            // 0.6 matches a length of 0.6 exactly. With an infinite length only negative times
            // fail.
            if (time < 0 || time > length) {
                faults_.Add(at, "the key's time is outside the clip, 0 to its length");
                continue;
            }
            // Compared with the last accepted key, not the previous entry: for times 0, 0.5, 0.3,
            // 0.6 the 0.3 is refused and 0.6 still passes against 0.5. Equal times are refused
            // too, since Evaluate divides by the gap between neighbouring keys.
            if (!keys.empty() && time <= keys.back().time) {
                faults_.Add(at, "keys go forward in time");
                continue;
            }
            Vector3 value(key[1].get<float>(), key[2].get<float>(), key[3].get<float>());
            keys.push_back({time, convert(value)});
        }
        return keys;
    }

    const json& document_;
    FaultList faults_;
};

// The clip at a resource path, read as a file of its own: its faults name its own file.
std::unique_ptr<AnimationClip> LoadReferencedClip(const AssetRoot& root, const std::string& path,
                                                  const std::string& pointer, FaultList& controllerFaults,
                                                  AssetErrors& errors) {
    // A path that leads to no readable clip is a fault of the controller, at its pointer. Once the
    // text is read, parsing and clip contents are reported under the clip's own file name.
    std::string error;
    std::string fileName = "Resources/" + path + ".json";
    std::optional<std::filesystem::path> file = root.ResourceFile(path, error);
    std::error_code ec;
    // The error_code overload makes a file system failure count as "not a file" instead of
    // throwing.
    if (!file || !std::filesystem::is_regular_file(*file, ec)) {
        controllerFaults.Add(pointer, file ? "no clip at '" + path + "'" : error);
        return nullptr;
    }
    std::optional<std::string> text = ReadTextFile(*file, error);
    if (!text) {
        controllerFaults.Add(pointer, error);
        return nullptr;
    }
    std::optional<json> document = ParseJson(fileName, *text, errors);
    if (!document) return nullptr;
    // is_object() must come first because value() throws on anything else. Without a "kind" key
    // the null default compares unequal to "clip", so the file is refused.
    if (!document->is_object() || document->value("kind", json()) != "clip") {
        controllerFaults.Add(pointer, "'" + path + "' is not a clip");
        return nullptr;
    }
    // The reader refers to the local document, so it has to finish within this function; the clip
    // it returns does not depend on the document.
    return ClipReader(*document, fileName, errors).Read(LastStep(path));
}

// Owns the clips in clips_ while the states being read point at them with plain pointers.
class AnimatorReader {
public:
    AnimatorReader(const AssetFile& file, AssetErrors& errors)
        : file_(file), errors_(errors), faults_(file.fileName, errors) {}

    std::vector<std::unique_ptr<Asset>> Read() {
        const json& document = file_.document;
        faults_.UnknownKeys(document, "",
                            {"kind", "parameters", "stateParameter", "crossFade", "ikPass", "states"},
                            "an animation controller");
        // Must run before the selector lookup below. A bad value such as {"state": 1.5} is not
        // added, so "stateParameter": "state" then reports a missing parameter as well.
        std::vector<AnimatorController::Parameter> parameters = ReadParameters();
        size_t stateParameter = 0;
        const json* selector = document.contains("stateParameter") ? &document["stateParameter"] : nullptr;
        if (!selector || !selector->is_string()) {
            faults_.Add("/stateParameter", "expected the name of the parameter that picks the state");
        } else {
            const std::string& name = selector->get_ref<const std::string&>();
            int index = AnimatorController::FindParameter(parameters, name);
            if (index < 0)
                faults_.Add("/stateParameter", "no parameter '" + name + "'");
            else
                stateParameter = static_cast<size_t>(index);
        }
        // Read ahead of the states because it is the fade time of each state that gives none.
        float crossFade = ReadSeconds(document, "", "crossFade", 0);
        bool ikPass = false;
        if (document.contains("ikPass")) {
            if (document["ikPass"].is_boolean())
                ikPass = document["ikPass"].get<bool>();
            else
                faults_.Add("/ikPass", "expected true or false");
        }
        std::vector<AnimatorController::State> states = ReadStates(crossFade);
        // Faults inside referenced clips count here as well, because they land in the same list.
        // The clips already loaded are then freed with the reader.
        if (faults_.any()) return {};

        auto controller = std::make_unique<AnimatorController>(std::move(parameters), stateParameter,
                                                               std::move(states), ikPass);
        controller->SetName(LastStep(file_.path));
        std::vector<std::unique_ptr<Asset>> assets;
        assets.push_back(std::move(controller));
        // Moving the owners does not move the clips themselves, so the pointers in the
        // controller's states stay valid. They follow in path order, the order of the map.
        for (auto& [path, clip] : clips_) assets.push_back(std::move(clip));
        return assets;
    }

private:
    // An empty object passes here, but the selector lookup then finds nothing and reports it.
    // Parameters come in name order, and the index found for the state parameter refers to that
    // order.
    std::vector<AnimatorController::Parameter> ReadParameters() {
        std::vector<AnimatorController::Parameter> parameters;
        auto it = file_.document.find("parameters");
        if (it == file_.document.end() || !it->is_object()) {
            faults_.Add("/parameters", "expected integer parameters by name, with their defaults");
            return parameters;
        }
        for (auto& [name, value] : it->items()) {
            if (IsInt32(value))
                parameters.push_back({name, value.get<int>()});
            else
                faults_.Add(JsonPointer("/parameters", name), "expected a whole number that fits 32 bits");
        }
        return parameters;
    }

    // A missing key quietly gives the fallback; a bad value gives it too, but with a fault. With a
    // controller fade of 0.2, a state saying 0.1 gets 0.1 and a state saying nothing gets 0.2. An
    // explicit 0 is accepted.
    float ReadSeconds(const json& object, const std::string& pointer, const char* key, float fallback) {
        if (!object.contains(key)) return fallback;
        const json& value = object[key];
        if (IsFloatNumber(value) && value.get<double>() >= 0) return value.get<float>();
        faults_.Add(JsonPointer(pointer, key), "expected a time in seconds, 0 or more");
        return fallback;
    }

    std::vector<AnimatorController::State> ReadStates(float crossFade) {
        std::vector<AnimatorController::State> states;
        auto it = file_.document.find("states");
        if (it == file_.document.end() || !it->is_array() || it->empty()) {
            faults_.Add("/states", "expected a list of states");
            return states;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const json& entry = (*it)[i];
            std::string pointer = "/states/" + std::to_string(i);
            if (!entry.is_object()) {
                faults_.Add(pointer, "expected {\"value\": ..., \"clip\": ...}");
                continue;
            }
            faults_.UnknownKeys(entry, pointer, {"value", "clip", "crossFade"}, "a state");
            AnimatorController::State state;
            // Remembers a bad value without leaving the loop body, so the fade time and the clip
            // of the same state are still checked.
            bool valid = true;
            if (!entry.contains("value") || !IsInt32(entry["value"])) {
                faults_.Add(pointer + "/value", "expected the state parameter's value, a whole number");
                valid = false;
            } else {
                state.value = entry["value"].get<int>();
                // Values must be unique because the state is picked by value. If two states both
                // say 5, the second is refused; states rejected earlier are not in the list and do
                // not count.
                for (const AnimatorController::State& earlier : states)
                    if (earlier.value == state.value) {
                        faults_.Add(pointer + "/value", "the value " + std::to_string(state.value) +
                                                            " has a state already");
                        valid = false;
                    }
            }
            state.crossFade = ReadSeconds(entry, pointer, "crossFade", crossFade);
            state.clip = Clip(entry, pointer + "/clip");
            if (valid && state.clip) states.push_back(std::move(state));
        }
        return states;
    }

    // Returns a pointer owned by clips_, or null after a fault.
    const AnimationClip* Clip(const json& entry, const std::string& pointer) {
        if (!entry.contains("clip") || !entry["clip"].is_string()) {
            faults_.Add(pointer, "expected the resource path of a clip");
            return nullptr;
        }
        std::string path = entry["clip"].get<std::string>();
        // States naming the same path share one clip, loaded once. A path that failed is not
        // stored, so another state using it tries again and reports at its own pointer.
        if (auto it = clips_.find(path); it != clips_.end()) return it->second.get();
        std::unique_ptr<AnimationClip> clip = LoadReferencedClip(file_.root, path, pointer, faults_, errors_);
        if (!clip) return nullptr;
        return clips_.emplace(path, std::move(clip)).first->second.get();
    }

    const AssetFile& file_;
    AssetErrors& errors_;
    FaultList faults_;
    std::map<std::string, std::unique_ptr<AnimationClip>> clips_;
};

}  // namespace

// Gives one clip, or an empty list when the file has faults.
std::vector<std::unique_ptr<Asset>> LoadClipFile(const AssetFile& file, AssetErrors& errors) {
    std::vector<std::unique_ptr<Asset>> assets;
    if (auto clip = ClipReader(file.document, file.fileName, errors).Read(LastStep(file.path)))
        assets.push_back(std::move(clip));
    return assets;
}

std::vector<std::unique_ptr<Asset>> LoadAnimatorFile(const AssetFile& file, AssetErrors& errors) {
    return AnimatorReader(file, errors).Read();
}

}  // namespace platform
