/*
 * Turns an atlas document into a texture and the sprites cut from it. AtlasReader reads the
 * texture and the sprite entries separately, then checks each rectangle against the texture's
 * size, which neither part can do alone. Faults go to the caller's list, and counts taken of it
 * tell whether a sprite, or the whole atlas, was read without one. The result is all or nothing:
 * the texture first with its sprites behind it, or an empty list.
 */
#include "platform/assets/SpriteAtlas.h"

#include "platform/assets/JsonFieldReader.h"
#include "platform/assets/JsonText.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>

namespace platform {

using nlohmann::json;

namespace {

// The comma expression runs the registration when this constant is initialised and leaves it true;
// the value itself is not read, hence maybe_unused.
[[maybe_unused]] const bool registered = (AssetDatabase::RegisterKind("atlas", LoadSpriteAtlas), true);

// A sprite as read, before it is tied to a texture. The pointer is kept so that a rectangle later
// found outside the texture can be reported at its place in the document. A pivot left out is the
// centre.
struct SpriteEntry {
    std::string name;
    RectInt rect;
    Vector2 pivot{0.5f, 0.5f};
    std::string pointer;
};

// `relative` joined to the folder of `fileName`, with "." and ".." steps worked out. A path that climbs
// above the asset root keeps a leading "..", which AssetRoot::Resolve refuses.
std::string NextTo(std::string_view fileName, std::string_view relative) {
    // From "ui/atlas.json", "../img/a.png" gives "img/a.png".
    return (std::filesystem::path(fileName).parent_path() / relative).lexically_normal().generic_string();
}

// is_number_integer also accepts values beyond int; comparing as a double refuses 3000000000
// before get<int> could change it.
bool IsWholeNumber(const json& value) {
    return value.is_number_integer() && value.get<double>() >= std::numeric_limits<int>::min() &&
           value.get<double>() <= std::numeric_limits<int>::max();
}

std::optional<RectInt> ReadRect(const json& value) {
    if (!value.is_array() || value.size() != 4 || !std::all_of(value.begin(), value.end(), IsWholeNumber))
        return std::nullopt;
    return RectInt{value[0].get<int>(), value[1].get<int>(), value[2].get<int>(), value[3].get<int>()};
}

std::optional<Vector2> ReadPivot(const json& value) {
    if (!value.is_array() || value.size() != 2 || !std::all_of(value.begin(), value.end(), IsFloatNumber))
        return std::nullopt;
    return Vector2{value[0].get<float>(), value[1].get<float>()};
}

// Adds in 64 bits because x and width may both be near the int limit: 2147483647 + 1 would
// overflow an int. Widths and heights of 0 or less are not tested here; ReadSprite has refused
// them by then.
bool Inside(const RectInt& rect, const Texture& texture) {
    return rect.x >= 0 && rect.y >= 0 && int64_t{rect.x} + rect.width <= texture.width() &&
           int64_t{rect.y} + rect.height <= texture.height();
}

std::string Describe(const RectInt& rect) {
    std::string text = "[";
    for (int part : {rect.x, rect.y, rect.width, rect.height}) {
        if (text.size() > 1) text += ", ";
        text += std::to_string(part);
    }
    return text += "]";
}

class AtlasReader {
public:
    AtlasReader(const AssetFile& file, AssetErrors& errors) : file_(file), errors_(errors) {}

    std::vector<std::unique_ptr<Asset>> Read() {
        const json& document = file_.document;
        for (auto& [key, value] : document.items())
            if (key != "kind" && key != "texture" && key != "sprites")
                Fault(JsonPointer("", key), "unknown key '" + key + "' of an atlas");
        // A missing key is read as null, which fails the type check and so gets the same fault as
        // a wrong type. The sprites are read even when the texture fails, so that one load reports
        // the faults of both.
        std::unique_ptr<Texture> texture = ReadTexture(document.value("texture", json()));
        std::vector<SpriteEntry> entries = ReadSprites(document.value("sprites", json()));
        if (texture)
            for (const SpriteEntry& entry : entries)
                if (!Inside(entry.rect, *texture))
                    Fault(entry.pointer + "/rect",
                          "the rectangle " + Describe(entry.rect) + " is outside the texture of " +
                              std::to_string(texture->width()) + " x " + std::to_string(texture->height()) + " pixels");
        if (errors_.size() != faultsAtStart_) return {};

        std::vector<std::unique_ptr<Asset>> assets;
        for (SpriteEntry& entry : entries)
            assets.push_back(std::make_unique<Sprite>(std::move(entry.name), texture.get(), entry.rect, entry.pivot));
        // Must come after the loop: once the pointer is moved, texture.get() is null. The move
        // does not relocate the texture itself, so the address the sprites were given stays right.
        assets.insert(assets.begin(), std::move(texture));
        return assets;
    }

private:
    void Fault(std::string pointer, std::string message) {
        errors_.push_back({file_.fileName, std::move(pointer), std::move(message)});
    }

    std::unique_ptr<Texture> ReadTexture(const json& value) {
        if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
            Fault("/texture", "expected the file name of the atlas's PNG image");
            return nullptr;
        }
        std::string error;
        auto texture = Texture::LoadPng(file_.root, NextTo(file_.fileName, value.get_ref<const std::string&>()), error);
        if (!texture) Fault("/texture", error);
        return texture;
    }

    std::vector<SpriteEntry> ReadSprites(const json& list) {
        if (!list.is_array()) {
            Fault("/sprites", "expected a list of sprites");
            return {};
        }
        std::vector<SpriteEntry> entries;
        std::map<std::string, std::string, std::less<>> firstByName;
        for (size_t i = 0; i < list.size(); ++i) {
            std::string pointer = "/sprites/" + std::to_string(i);
            std::optional<SpriteEntry> entry = ReadSprite(list[i], pointer);
            if (!entry) continue;
            // Only entries that read without a fault get here, so a faulty one does not claim its
            // name. When the name is taken, emplace changes nothing and gives the earlier holder,
            // whose pointer the fault quotes.
            auto [first, added] = firstByName.emplace(entry->name, pointer);
            if (!added) {
                Fault(pointer + "/name", "a sprite named '" + entry->name + "' is already at " + first->second);
                continue;
            }
            entries.push_back(std::move(*entry));
        }
        return entries;
    }

    std::optional<SpriteEntry> ReadSprite(const json& value, const std::string& pointer) {
        if (!value.is_object()) {
            Fault(pointer, "expected a sprite {\"name\": ..., \"rect\": [x, y, width, height]}");
            return std::nullopt;
        }
        // Counted anew for each sprite, so that a fault in an earlier one does not reject this
        // one.
        size_t faults = errors_.size();
        for (auto& [key, field] : value.items())
            if (key != "name" && key != "rect" && key != "pivot")
                Fault(JsonPointer(pointer, key), "unknown key '" + key + "' of a sprite");
        SpriteEntry entry;
        entry.pointer = pointer;
        const json& name = value.value("name", json());
        if (name.is_string() && !name.get_ref<const std::string&>().empty())
            entry.name = name.get<std::string>();
        else
            Fault(pointer + "/name", "expected the sprite's name");
        std::optional<RectInt> rect = ReadRect(value.value("rect", json()));
        if (!rect)
            Fault(pointer + "/rect", "expected [x, y, width, height] in whole pixels");
        else if (rect->width <= 0 || rect->height <= 0)
            Fault(pointer + "/rect", "a sprite's width and height must be above 0");
        else
            entry.rect = *rect;
        // Leaving out the pivot is allowed and keeps the centre, while an explicit null is a
        // fault.
        if (value.contains("pivot")) {
            if (std::optional<Vector2> pivot = ReadPivot(value["pivot"]))
                entry.pivot = *pivot;
            else
                Fault(pointer + "/pivot", "expected [x, y] from the bottom-left corner, 0 to 1 across the sprite");
        }
        if (errors_.size() != faults) return std::nullopt;
        return entry;
    }

    const AssetFile& file_;
    AssetErrors& errors_;
    // Declared after errors_ because members are initialised in declaration order and this one
    // reads it. Faults already listed at that point do not count against the atlas.
    size_t faultsAtStart_ = errors_.size();
};

}  // namespace

std::vector<std::unique_ptr<Asset>> LoadSpriteAtlas(const AssetFile& file, AssetErrors& errors) {
    return AtlasReader(file, errors).Read();
}

}  // namespace platform
