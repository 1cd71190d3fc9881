#pragma once
// The assets of the running game, loaded on first use from the asset root and kept until nothing uses
// them. A resource path names a file below Resources/ without its extension. A file is a template unless
// its "kind" says otherwise; other kinds (atlases, materials, ...) register their loaders.

#include "platform/assets/Asset.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/AssetPath.h"
#include "platform/assets/ProjectSettings.h"
#include "platform/scene/GameObject.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Scene;
class World;
struct TemplateContext;

// Raised by a typed load when the object at the path is of another class.
class AssetCastError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a loader of another kind is given.
struct AssetFile {
    std::string path;      // the resource path, "ui"
    std::string fileName;  // relative to the asset root, "Resources/ui.json", for faults
    const nlohmann::json& document;
    const AssetRoot& root;
};

class AssetDatabase {
public:
    // Loads every object of one kind of file; the first object is the one a single Load returns.
    using KindLoader = std::function<std::vector<std::unique_ptr<Asset>>(const AssetFile& file, AssetErrors& errors)>;
    static void RegisterKind(std::string kind, KindLoader loader);
    // The loader of a kind, or null when none is registered.
    static const KindLoader* FindKind(std::string_view kind);

    AssetDatabase(World& world, std::optional<AssetRoot> root, ProjectSettings settings);
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    const std::optional<AssetRoot>& root() const { return root_; }
    const ProjectSettings& settings() const { return settings_; }

    // The object at a resource path (a template's root object or an asset), or null when nothing loads
    // there; faults are logged once per path.
    Object* Load(std::string_view path);
    // Every object at a resource path (a sprite atlas gives its texture and all its sprites).
    std::vector<Object*> LoadAll(std::string_view path);
    // The same, collecting the faults instead of logging them; nothing is cached for a path with faults.
    Object* Load(std::string_view path, AssetErrors& errors);

    // Keeps an asset made at run time (a material instance) until a sweep finds nothing that refers to it.
    Asset* Adopt(std::unique_ptr<Asset> asset);

    // Forgets every loaded or adopted asset that no component of a live scene refers to any more, and every
    // template that no live object was copied from. A template that stays keeps what it referred to when it
    // was built: templates are for copying, not for changing.
    void UnloadUnusedAssets();

    // Builds the scene file assets/Scenes/NAME.json into `scene`; false with faults when it cannot.
    bool LoadScene(const std::string& name, Scene& scene, AssetErrors& errors);

    size_t loadedCount() const { return loaded_.size(); }
    size_t adoptedCount() const { return adopted_.size(); }

private:
    struct Loaded {
        Ref<GameObject> templateRoot;
        std::optional<std::vector<Handle>> templateRefersTo;  // listed by the first unused-asset sweep
        std::vector<std::unique_ptr<Asset>> assets;
    };

    TemplateContext Context();
    const Loaded* Find(std::string_view path, AssetErrors* errors);
    std::optional<Loaded> LoadFile(const std::string& path, AssetErrors& errors);

    World& world_;
    std::optional<AssetRoot> root_;
    ProjectSettings settings_;
    Scene& storage_;
    std::map<std::string, Loaded, std::less<>> loaded_;
    std::vector<std::unique_ptr<Asset>> adopted_;
    std::vector<std::string> loading_;  // the templates being built now, outermost first, to catch cycles
    std::map<std::string, bool, std::less<>> reported_;  // paths whose faults were logged
    std::map<std::string, AssetErrors, std::less<>> failed_;  // paths that did not load, with their faults
    std::set<std::string, std::less<>> causesTold_;           // failed asset references whose cause was given
};

// Loads through the running engine's asset database.
class Resources {
public:
    static Object* Load(std::string_view path);
    // Null when nothing is there; AssetCastError when the object there is not a T.
    template <class T>
    static T* Load(std::string_view path) {
        Object* found = Load(path);
        if (!found) return nullptr;
        if (auto* typed = dynamic_cast<T*>(found)) return typed;
        throw AssetCastError("the resource '" + std::string(path) + "' is not of the requested class");
    }
    static std::vector<Object*> LoadAll(std::string_view path);
    static void UnloadUnusedAssets();
};

}  // namespace platform
