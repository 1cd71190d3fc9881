/*
 * Turns a JSON bundle file into owned assets and looks them up by name. LoadFromFile resolves and
 * parses the file, checks its keys, then hands each entry to the loader that AssetDatabase has for
 * its kind. Faults that leave nothing to read end the load at once, while the others are collected
 * so that one pass reports them together. The object pointers that the lookups return belong to
 * the bundle.
 */
#include "platform/assets/AssetBundle.h"

#include "platform/assets/JsonFieldReader.h"
#include "platform/assets/JsonText.h"
#include "platform/assets/TemplateLoader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

namespace platform {

using nlohmann::json;

namespace {

// An empty list passes; one that holds an empty string or a non-string does not.
bool IsNameList(const json& value) {
    return value.is_array() && std::all_of(value.begin(), value.end(), [](const json& name) {
               return name.is_string() && !name.get_ref<const std::string&>().empty();
           });
}

}  // namespace

AssetBundle::AssetBundle(std::string name, std::vector<std::string> dependencies)
    : name_(std::move(name)), dependencies_(std::move(dependencies)) {}

std::unique_ptr<AssetBundle> AssetBundle::LoadFromFile(const AssetRoot& root, std::string_view bundleName,
                                                       AssetErrors& errors) {
    // The list may already hold faults of other loads, so success means that it has not grown, not
    // that it is empty.
    const size_t faultsAtStart = errors.size();
    const std::string fileName = std::string(Folder) + "/" + std::string(bundleName);
    auto fault = [&](std::string pointer, std::string message) {
        errors.push_back({fileName, std::move(pointer), std::move(message)});
    };
    std::string error;
    // An empty name would point at the folder itself, so it is refused before Resolve.
    auto file = bundleName.empty() ? std::nullopt : root.Resolve(fileName, error);
    if (!file) {
        fault("", bundleName.empty() ? "a bundle needs a name" : error);
        return nullptr;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*file, ec)) {
        fault("", "there is no bundle '" + std::string(bundleName) + "'");
        return nullptr;
    }
    auto text = ReadTextFile(*file, error);
    if (!text) {
        fault("", error);
        return nullptr;
    }
    std::optional<json> document = ParseJson(fileName, *text, errors);
    if (!document) return nullptr;
    // value() throws on JSON that is not an object, so this test must come before the lookups
    // below.
    if (!document->is_object()) {
        fault("", "expected {\"bundle\": name, \"dependencies\": [...], \"assets\": {...}}");
        return nullptr;
    }

    for (auto& [key, value] : document->items())
        if (key != "bundle" && key != "dependencies" && key != "assets")
            fault(JsonPointer("", key), "unknown key '" + key + "' of a bundle");
    const json& name = document->value("bundle", json());
    if (!name.is_string())
        fault("/bundle", "expected the bundle's name");
    else if (name.get_ref<const std::string&>() != bundleName)
        fault("/bundle", "the bundle is named '" + name.get<std::string>() + "' but its file is '" +
                             std::string(bundleName) + "'");
    std::vector<std::string> dependencies;
    // A missing key reads as an empty list and is accepted, unlike "bundle" and "assets", whose
    // null default fails their type tests.
    if (const json& listed = document->value("dependencies", json::array()); IsNameList(listed))
        dependencies = listed.get<std::vector<std::string>>();
    else
        fault("/dependencies", "expected a list of bundle names");
    const json& assets = document->value("assets", json());
    if (!assets.is_object()) {
        fault("/assets", "expected an object of assets by name");
        return nullptr;
    }

    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<AssetBundle> bundle(new AssetBundle(std::string(bundleName), std::move(dependencies)));
    for (auto& [assetName, description] : assets.items()) {
        const std::string at = JsonPointer("/assets", assetName);
        // A description that is not an object gets a null kind and so fails the string test below.
        const json& kind = description.is_object() ? description.value("kind", json()) : json();
        if (!kind.is_string()) {
            fault(at, "expected an asset with its \"kind\"; templates stay below Resources/");
            continue;
        }
        const AssetDatabase::KindLoader* loader = AssetDatabase::FindKind(kind.get_ref<const std::string&>());
        if (!loader) {
            fault(JsonPointer(at, "kind"), "unknown kind of asset " + JsonExcerpt(kind));
            continue;
        }
        // Faults from this index on came with this asset; without the mark, earlier ones would be
        // prefixed again. For "hud", a fault at "/texture" becomes "/assets/hud/texture", while
        // faults in other files keep their pointers.
        const size_t faultsBefore = errors.size();
        auto loaded = (*loader)(AssetFile{bundle->name_ + "/" + assetName, fileName, description, root}, errors);
        // The loader sees the asset's description as a file of its own: its paths start below the entry.
        for (size_t i = faultsBefore; i < errors.size(); ++i)
            if (errors[i].file == fileName) errors[i].pointer = at + errors[i].pointer;
        if (errors.size() == faultsBefore && loaded.empty()) fault(at, "the asset gives nothing");
        bundle->assets_[assetName] = std::move(loaded);
    }
    // Entries with faults may have been stored above, but a single fault discards the whole
    // bundle, so callers never get a partly filled one.
    if (errors.size() != faultsAtStart) return nullptr;
    return bundle;
}

Object* AssetBundle::LoadAsset(std::string_view assetName) const {
    auto it = assets_.find(assetName);
    // An asset's first object stands for it; LoadAllAssets gives the rest.
    return it == assets_.end() || it->second.empty() ? nullptr : it->second.front().get();
}

std::vector<Object*> AssetBundle::LoadAllAssets() const {
    std::vector<Object*> all;
    for (const auto& [assetName, objects] : assets_)
        for (const auto& object : objects) all.push_back(object.get());
    return all;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const auto& [assetName, objects] : assets_) names.push_back(assetName);
    return names;
}

}  // namespace platform
