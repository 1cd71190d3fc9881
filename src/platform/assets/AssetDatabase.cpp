/*
 * Loads resource files on first request, keeps them in loaded_ and drops them when a sweep finds
 * them unused. A request goes from Load through Find, which answers from loaded_ or from the
 * failures remembered in failed_, to LoadFile, which hands the document to a registered kind
 * loader or to BuildTemplate. Building can re-enter Find through the callbacks of Context, and
 * loading_ then catches a template that contains itself. UnloadUnusedAssets marks what is still
 * referred to, then erases the rest. A kind has to be registered before its files are requested,
 * since a failed load is not tried again.
 */
#include "platform/assets/AssetDatabase.h"

#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/assets/JsonText.h"
#include "platform/assets/TemplateLoader.h"
#include "platform/scene/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

namespace platform {

using nlohmann::json;

namespace {

// Built at the first call, so a loader registered while other globals are still being initialised
// finds the table ready.
std::map<std::string, AssetDatabase::KindLoader, std::less<>>& KindLoaders() {
    static std::map<std::string, AssetDatabase::KindLoader, std::less<>> loaders;
    return loaders;
}

// Walks a tree for what it refers to: the targets of its reference fields, and the template each copy was
// made from (a copy of a template keeps its template loaded, so that a level built again copies it again
// unread).
class ReferenceWalk : public ReferenceVisitor {
public:
    // Calls itself for each child, so one call covers the whole tree below root; component fields
    // come back through Reference.
    void VisitTree(GameObject& root) {
        if (GameObject* source = root.instantiatedFrom()) Found(*source);
        for (const auto& component : root.components())
            if (component.get() != root.transform()) component->VisitFields(*this);  // a transform refers to nothing
        for (Transform* child : root.transform()->children()) VisitTree(*child->gameObject());
    }

protected:
    virtual void Found(Object& target) = 0;
    void Reference(Handle& handle) override {
        if (Object* target = Object::Resolve(handle)) Found(*target);
    }
};

// Marks what a sweep finds used.
class ReferenceMarker final : public ReferenceWalk {
public:
    ReferenceMarker() : walk_(Object::NewWalk()) {}

    // The handles may come from an earlier sweep and their objects may be gone by now, so each is
    // resolved again.
    void MarkAll(const std::vector<Handle>& targets) {
        for (Handle handle : targets)
            if (Object* target = Object::Resolve(handle)) target->Mark(walk_);
    }
    bool Marked(const Object& object) const { return object.MarkedBy(walk_); }

protected:
    void Found(Object& target) override { target.Mark(walk_); }

private:
    uint32_t walk_;
};

// Lists what a tree refers to, each target once.
class ReferenceList final : public ReferenceWalk {
public:
    ReferenceList() : walk_(Object::NewWalk()) {}

    std::vector<Handle> found;

protected:
    // The mark doubles as the test for duplicates. Handles are kept instead of pointers because
    // the list outlives this walk, and its targets may not.
    void Found(Object& target) override {
        if (target.MarkedBy(walk_)) return;
        target.Mark(walk_);
        found.push_back(target.handle());
    }

private:
    uint32_t walk_;
};

// "Maps/level1" gives "level1"; a path without a slash comes back whole.
std::string LastStep(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

void AssetDatabase::RegisterKind(std::string kind, KindLoader loader) { KindLoaders()[std::move(kind)] = std::move(loader); }

const AssetDatabase::KindLoader* AssetDatabase::FindKind(std::string_view kind) {
    auto it = KindLoaders().find(kind);
    return it == KindLoaders().end() ? nullptr : &it->second;
}

AssetDatabase::AssetDatabase(World& world, std::optional<AssetRoot> root, ProjectSettings settings)
    : world_(world), root_(std::move(root)), settings_(std::move(settings)),
      storage_(world.CreateScene("Resources", false)) {}

// Template objects live in the world and loaded_ holds just a Ref to them, so they are destroyed
// through the world; assets go with their unique_ptr.
AssetDatabase::~AssetDatabase() {
    for (auto& [path, loaded] : loaded_)
        if (GameObject* root = loaded.templateRoot.get()) world_.DestroyImmediate(root);
}

// Both callbacks capture this, so a context must not outlive the database. The first gives null
// for a file that holds assets instead of a template.
TemplateContext AssetDatabase::Context() {
    return {settings_, storage_,
            [this](std::string_view nested, AssetErrors& nestedErrors) -> GameObject* {
                const Loaded* found = Find(nested, &nestedErrors);
                return found ? found->templateRoot.get() : nullptr;
            },
            [this](std::string_view asset, std::string& cause) -> Object* {
                AssetErrors faults;
                Object* found = Load(asset, faults);
                // The order of the tests matters: emplace must run only after a failure with
                // faults, so that the first such failure tells the cause and later ones leave it
                // empty.
                if (!found && !faults.empty() && causesTold_.emplace(asset).second) cause = faults.front().ToString();
                return found;
            }};
}

std::optional<AssetDatabase::Loaded> AssetDatabase::LoadFile(const std::string& path, AssetErrors& errors) {
    if (!root_) return std::nullopt;
    std::string error;
    std::string fileName = "Resources/" + path + ".json";
    auto file = root_->ResourceFile(path, error);
    if (!file) {
        errors.push_back({fileName, "", error});
        return std::nullopt;
    }
    std::error_code ec;
    // A missing file is no fault here: the result is none and errors stays as it was.
    if (!std::filesystem::is_regular_file(*file, ec)) return std::nullopt;
    auto text = ReadTextFile(*file, error);
    if (!text) {
        errors.push_back({fileName, "", error});
        return std::nullopt;
    }
    auto document = ParseJson(fileName, *text, errors);
    if (!document) return std::nullopt;

    Loaded loaded;
    if (document->is_object() && document->contains("kind")) {
        const json& kind = (*document)["kind"];
        const KindLoader* loader = kind.is_string() ? FindKind(kind.get<std::string>()) : nullptr;
        if (!loader) {
            errors.push_back({fileName, "/kind", "unknown kind of asset " + JsonExcerpt(kind)});
            return std::nullopt;
        }
        // The caller's list may already hold faults, so only those added by this loader count. A
        // single one discards all the file's assets: such a file loads whole or not at all.
        size_t faults = errors.size();
        loaded.assets = (*loader)(AssetFile{path, fileName, *document, *root_}, errors);
        if (errors.size() != faults || loaded.assets.empty()) return std::nullopt;
        return loaded;
    }

    TemplateContext context = Context();
    // The path stays listed just while its template is built, so that Find recognises a nested
    // request for it as a cycle.
    loading_.push_back(path);
    GameObject* root = BuildTemplate(fileName, *document, LastStep(path), context, errors);
    loading_.pop_back();
    if (!root) return std::nullopt;
    loaded.templateRoot = root;
    return loaded;
}

// A path already loaded adds no faults. The pointer leads into loaded_, whose entries stay in
// place while other paths load, and is valid until a sweep erases the entry.
const AssetDatabase::Loaded* AssetDatabase::Find(std::string_view path, AssetErrors* errors) {
    if (auto it = loaded_.find(path); it != loaded_.end()) return &it->second;
    AssetErrors local;
    AssetErrors& faults = errors ? *errors : local;
    if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
        faults.push_back({"Resources/" + std::string(path) + ".json", "", "the template contains itself"});
        return nullptr;
    }
    if (auto failed = failed_.find(path); failed != failed_.end()) {
        faults.insert(faults.end(), failed->second.begin(), failed->second.end());
        return nullptr;
    }
    // Only the new tail of the list is remembered: with 3 faults before the load and 5 after it,
    // entries 3 and 4 go into failed_. A missing file is remembered with an empty list.
    size_t faultsBefore = faults.size();
    std::optional<Loaded> loaded = LoadFile(std::string(path), faults);
    if (!loaded) {
        // Read once: every later request hears the same faults without the file being read again.
        failed_.emplace(std::string(path), AssetErrors(faults.begin() + static_cast<std::ptrdiff_t>(faultsBefore), faults.end()));
        return nullptr;
    }
    return &loaded_.emplace(std::string(path), std::move(*loaded)).first->second;
}

Object* AssetDatabase::Load(std::string_view path, AssetErrors& errors) {
    const Loaded* found = Find(path, &errors);
    if (!found) return nullptr;
    if (GameObject* root = found->templateRoot.get()) return root;
    return found->assets.empty() ? nullptr : found->assets.front().get();
}

Object* AssetDatabase::Load(std::string_view path) {
    AssetErrors errors;
    Object* found = Load(path, errors);
    // Only a path with faults enters reported_; one without a file gives null and no warning.
    if (!errors.empty() && !reported_.contains(path)) {
        reported_.emplace(std::string(path), true);
        for (const AssetError& error : errors) Log::Warning(error.ToString());
    }
    return found;
}

std::vector<Object*> AssetDatabase::LoadAll(std::string_view path) {
    std::vector<Object*> all;
    if (!Load(path)) return all;
    // A successful Load leaves the path in loaded_, so this lookup finds it.
    const Loaded& found = loaded_.find(path)->second;
    if (GameObject* root = found.templateRoot.get()) all.push_back(root);
    for (const auto& asset : found.assets) all.push_back(asset.get());
    return all;
}

Asset* AssetDatabase::Adopt(std::unique_ptr<Asset> asset) {
    // Growing the vector moves the unique_ptrs, not the assets, so pointers returned earlier stay
    // valid.
    adopted_.push_back(std::move(asset));
    return adopted_.back().get();
}

void AssetDatabase::UnloadUnusedAssets() {
    // What a template refers to is listed once, before the first sweep that may keep it: templates do not
    // change once built, and the list spares every later sweep a walk over a kept level's thousands of
    // objects. Listing goes first, as it marks objects too.
    for (auto& [path, loaded] : loaded_) {
        GameObject* root = loaded.templateRoot.get();
        if (!root || loaded.templateRefersTo) continue;
        ReferenceList list;
        list.VisitTree(*root);
        loaded.templateRefersTo = std::move(list.found);
    }
    ReferenceMarker marker;
    for (Scene* scene : world_.liveScenes())
        for (GameObject* root : scene->roots()) marker.VisitTree(*root);
    // An asset flagged to stay, or referred to from a live component, keeps its whole file loaded.
    auto kept = [&](Object* object) {
        return marker.Marked(*object) || HasFlag(object->hideFlags(), HideFlags::DontUnloadUnusedAsset);
    };
    // A template that stays keeps what it refers to; each is taken in once.
    std::set<GameObject*> takenIn;
    // Repeats until a pass takes in nothing new, as a mark may fall on an entry already passed
    // over. If a live object was copied from "z" and "z" refers to the root of "a", the first pass
    // skips "a" and takes "z", the second takes "a", and the third ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto& [path, loaded] : loaded_) {
            GameObject* root = loaded.templateRoot.get();
            if (!root || !kept(root) || !takenIn.insert(root).second) continue;
            marker.MarkAll(*loaded.templateRefersTo);
            grew = true;
        }
    }
    // An adopted asset that stays keeps the files it refers to (an instance keeps its source's texture).
    std::erase_if(adopted_, [&](const std::unique_ptr<Asset>& asset) { return !kept(asset.get()); });
    // Runs after the erase, so that dropped assets mark nothing, and before the loop below, which
    // reads these marks to decide which files stay.
    for (const auto& asset : adopted_) asset->VisitFields(marker);
    for (auto it = loaded_.begin(); it != loaded_.end();) {
        Loaded& loaded = it->second;
        GameObject* root = loaded.templateRoot.get();
        bool used = (root && kept(root)) ||
                    std::any_of(loaded.assets.begin(), loaded.assets.end(), [&](const auto& asset) { return kept(asset.get()); });
        if (used) {
            ++it;
            continue;
        }
        // The entry holds just a Ref, so the objects are destroyed before it goes. A later request
        // for the path reads the file again.
        if (root) world_.DestroyImmediate(root);
        it = loaded_.erase(it);
    }
}

bool AssetDatabase::LoadScene(const std::string& name, Scene& scene, AssetErrors& errors) {
    std::string fileName = "Scenes/" + name + ".json";
    if (!root_) {
        errors.push_back({fileName, "", "no asset root is set"});
        return false;
    }
    std::string error;
    auto file = root_->Resolve(fileName, error);
    auto text = file ? ReadTextFile(*file, error) : std::nullopt;
    if (!text) {
        errors.push_back({fileName, "", error});
        return false;
    }
    auto document = ParseJson(fileName, *text, errors);
    if (!document) return false;
    TemplateContext context = Context();
    std::vector<GameObject*> built = BuildSceneObjects(fileName, *document, context, errors);
    // Faults alone do not stop a scene: whatever was built still goes in. An empty result without
    // faults is an empty scene and succeeds.
    if (built.empty() && !errors.empty()) return false;
    // The whole scene is built before any of it comes alive.
    world_.InstantiateScene(built, scene);
    for (GameObject* original : built) world_.DestroyImmediate(original);
    return true;
}

Object* Resources::Load(std::string_view path) { return Engine::Current().assets().Load(path); }
std::vector<Object*> Resources::LoadAll(std::string_view path) { return Engine::Current().assets().LoadAll(path); }
void Resources::UnloadUnusedAssets() { Engine::Current().assets().UnloadUnusedAssets(); }

}  // namespace platform
