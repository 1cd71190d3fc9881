/*
 * Builds, queries, writes and reads tables of bundle dependencies. FromDirectDependencies derives
 * the full lists by walking the direct ones, ToBundleFile writes both tables into the text of a
 * bundle file, and LoadAssetBundleManifest reads them back when that bundle is loaded. Loading
 * takes the full lists as given and does not derive them again.
 */
#include "platform/assets/AssetBundleManifest.h"

#include "platform/assets/JsonFieldReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

namespace platform {

using nlohmann::json;

namespace {

// Runs during static initialisation, which makes the kind "manifest" known to AssetDatabase; the
// comma expression just gives the variable a value.
[[maybe_unused]] const bool registered = (AssetDatabase::RegisterKind("manifest", LoadAssetBundleManifest), true);

constexpr const char* DirectKey = "dependencies";
constexpr const char* AllKey = "allDependencies";

// Depth first from `bundle`, each dependency after its own; `seen` holds the bundles already placed or on
// the way, so a cycle ends where it meets itself.
void AppendDependencies(const AssetBundleManifest::DependencyTable& direct, const std::string& bundle,
                        std::set<std::string>& seen, std::vector<std::string>& order) {
    auto it = direct.find(bundle);
    // A bundle without an entry counts as having no dependencies; the calling loop still adds its
    // name.
    if (it == direct.end()) return;
    for (const std::string& dependency : it->second) {
        // With a: [b, c] and b: [c], the walk from a enters b, places c, then b, and skips the
        // second c, giving [c, b]. Inserting before the recursion is what stops a cycle.
        if (!seen.insert(dependency).second) continue;
        AppendDependencies(direct, dependency, seen, order);
        order.push_back(dependency);
    }
}

std::vector<std::string> Lookup(const AssetBundleManifest::DependencyTable& table, std::string_view bundle) {
    auto it = table.find(bundle);
    // The caller cannot tell an unknown bundle from one without dependencies.
    return it == table.end() ? std::vector<std::string>{} : it->second;
}

bool IsNameList(const json& value) {
    return value.is_array() && std::all_of(value.begin(), value.end(), [](const json& name) {
               return name.is_string() && !name.get_ref<const std::string&>().empty();
           });
}

}  // namespace

AssetBundleManifest::AssetBundleManifest(DependencyTable direct, DependencyTable all)
    : direct_(std::move(direct)), all_(std::move(all)) {
    SetName(AssetName);
}

std::unique_ptr<AssetBundleManifest> AssetBundleManifest::FromDirectDependencies(DependencyTable direct) {
    DependencyTable all;
    for (const auto& [bundle, dependencies] : direct) {
        // Seeding with the bundle keeps it out of its own list: with a: [b] and b: [a], a gets [b]
        // and b gets [a]. all[bundle] creates an entry even when the list stays empty.
        std::set<std::string> seen{bundle};
        AppendDependencies(direct, bundle, seen, all[bundle]);
    }
    return std::make_unique<AssetBundleManifest>(std::move(direct), std::move(all));
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    for (const auto& [bundle, dependencies] : direct_) names.push_back(bundle);
    return names;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundle) const {
    return Lookup(direct_, bundle);
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundle) const {
    return Lookup(all_, bundle);
}

// The text must be saved under bundleName, since LoadFromFile reports a fault when the name inside
// differs from the file's.
std::string AssetBundleManifest::ToBundleFile(std::string_view bundleName) const {
    json bundles = json::object();
    for (const auto& [bundle, dependencies] : direct_)
        bundles[bundle] = {{DirectKey, dependencies}, {AllKey, Lookup(all_, bundle)}};
    json file = {{"bundle", bundleName},
                 {"dependencies", json::array()},
                 {"assets", {{AssetName, {{"kind", "manifest"}, {"bundles", bundles}}}}}};
    return file.dump(2) + "\n";
}

std::vector<std::unique_ptr<Asset>> LoadAssetBundleManifest(const AssetFile& file, AssetErrors& errors) {
    const size_t faultsAtStart = errors.size();
    auto fault = [&](std::string pointer, std::string message) {
        errors.push_back({file.fileName, std::move(pointer), std::move(message)});
    };
    for (auto& [key, value] : file.document.items())
        if (key != "kind" && key != "bundles") fault(JsonPointer("", key), "unknown key '" + key + "' of a manifest");
    const json& bundles = file.document.value("bundles", json());
    // A missing "bundles" reads as null and is a fault, whereas an empty object is a valid
    // manifest of no bundles.
    if (!bundles.is_object()) {
        fault("/bundles", "expected an object of bundles by name");
        return {};
    }
    AssetBundleManifest::DependencyTable direct, all;
    for (auto& [bundle, lists] : bundles.items()) {
        std::string at = JsonPointer("/bundles", bundle);
        if (!lists.is_object()) {
            fault(at, "expected {\"dependencies\": [...], \"allDependencies\": [...]}");
            continue;
        }
        for (auto& [key, value] : lists.items()) {
            if (key != DirectKey && key != AllKey)
                fault(JsonPointer(at, key), "unknown key '" + key + "' of a bundle's dependencies");
            else if (!IsNameList(value))
                fault(JsonPointer(at, key), "expected a list of bundle names");
            else
                (key == DirectKey ? direct : all)[bundle] = value.get<std::vector<std::string>>();
        }
        // Fills in a list that was left out and leaves one already read alone, so both tables get
        // the same keys. GetAllAssetBundles and ToBundleFile rely on this, as they take the names
        // from direct_.
        direct.try_emplace(bundle);
        all.try_emplace(bundle);
    }
    // A fault in one bundle's lists drops the whole manifest.
    if (errors.size() != faultsAtStart) return {};
    std::vector<std::unique_ptr<Asset>> assets;
    assets.push_back(std::make_unique<AssetBundleManifest>(std::move(direct), std::move(all)));
    return assets;
}

}  // namespace platform
