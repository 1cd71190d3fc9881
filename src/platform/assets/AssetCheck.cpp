#include "platform/assets/AssetCheck.h"

#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/app/MessageText.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/JsonText.h"
#include "platform/scene/Ref.h"
#include "platform/scene/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Every JSON file below `folder` (named `name` in faults), as paths relative to it without the extension, in a
// stable order. Entries that cannot be looked at, such as a link that leads in a loop, are faults of their own
// names.
std::vector<std::string> JsonFilesBelow(const fs::path& folder, const std::string& name, AssetErrors& errors) {
    std::vector<std::string> paths;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return paths;
    auto it = fs::recursive_directory_iterator(folder, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::string relative = it->path().lexically_relative(folder).generic_string();
        std::error_code status;
        bool regular = it->is_regular_file(status);
        if (status) {
            errors.push_back({name + "/" + relative, "", "cannot be looked at: " + status.message()});
            continue;
        }
        if (regular && it->path().extension() == ".json")
            paths.push_back(fs::path(relative).replace_extension().generic_string());
    }
    if (ec) errors.push_back({name, "", "cannot be listed: " + ec.message()});
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::vector<TemplateCheck>& TemplateChecks() {
    static std::vector<TemplateCheck> checks;
    return checks;
}

// Walks the instance and its file's entries side by side: an entry's children are its object's children in
// order; inside a template instance every object belongs to the instance's entry.
void RecordPointers(const Transform& object, const nlohmann::json& entry, const std::string& pointer,
                    TemplateSource& source) {
    source.Record(*object.gameObject(), pointer);
    bool instance = entry.is_object() && entry.contains("template");
    const nlohmann::json* children = entry.is_object() && entry.contains("children") ? &entry["children"] : nullptr;
    for (size_t i = 0; i < object.childCount(); ++i) {
        const Transform& child = *object.GetChild(i);
        if (instance || !children || !children->is_array() || i >= children->size())
            RecordPointers(child, nlohmann::json(), instance ? pointer : std::string(), source);
        else
            RecordPointers(child, (*children)[i], pointer + "/children/" + std::to_string(i), source);
    }
}

TemplateSource SourceOf(const AssetRoot& root, const std::string& path, const GameObject& instance) {
    TemplateSource source;
    source.file = "Resources/" + path + ".json";
    // The file loaded a moment ago; should it fail now, its objects are named without pointers.
    std::string error;
    AssetErrors unused;
    std::optional<std::string> text = ReadTextFile(root.path() / source.file, error);
    std::optional<nlohmann::json> document = text ? ParseJson(source.file, *text, unused) : std::nullopt;
    RecordPointers(*instance.transform(), document.value_or(nlohmann::json()), "", source);
    return source;
}

// Warnings written while a template or scene comes alive count as its faults.
void AddWarnings(const LogCapture& capture, const std::string& file, AssetErrors& errors) {
    for (const LogLine& line : capture.lines())
        if (line.level == LogLevel::Warning) errors.push_back({file, "", "while instantiating: " + line.text});
}

// The scene the game starts with exists.
void CheckFirstScene(const AssetRoot& root, const ProjectSettings& settings, AssetErrors& errors) {
    std::string error;
    std::string file = "Scenes/" + settings.firstScene + ".json";
    std::optional<fs::path> path = root.Resolve(file, error);
    std::error_code ec;
    if (!path)
        errors.push_back({"ProjectSettings.json", "/firstScene", error});
    else if (!fs::is_regular_file(*path, ec))
        errors.push_back({"ProjectSettings.json", "/firstScene", "there is no scene file " + QuotedText(file)});
}

// Every bundle a bundle needs is there, and no bundle needs itself through others.
void CheckBundleDependencies(const std::map<std::string, std::vector<std::string>>& needs, AssetErrors& errors) {
    for (const auto& [name, dependencies] : needs)
        for (const std::string& dependency : dependencies)
            if (!needs.contains(dependency))
                errors.push_back({std::string(AssetBundle::Folder) + "/" + name, "/dependencies",
                                  "needs the bundle " + QuotedText(dependency) + ", which is missing"});
    // Depth-first, each bundle once: a bundle met again while its own dependencies are being walked closes a cycle.
    enum class Mark { Unseen, Walking, Done };
    std::map<std::string, Mark> marks;
    std::vector<std::string> trail;
    std::function<void(const std::string&)> walk = [&](const std::string& name) {
        marks[name] = Mark::Walking;
        trail.push_back(name);
        for (const std::string& dependency : needs.at(name)) {
            if (!needs.contains(dependency)) continue;
            Mark mark = marks[dependency];
            if (mark == Mark::Unseen) {
                walk(dependency);
            } else if (mark == Mark::Walking) {
                std::string cycle;
                for (auto at = std::find(trail.begin(), trail.end(), dependency); at != trail.end(); ++at) cycle += *at + " -> ";
                errors.push_back({std::string(AssetBundle::Folder) + "/" + name, "/dependencies",
                                  "the bundles need each other in a cycle: " + cycle + dependency});
            }
        }
        trail.pop_back();
        marks[name] = Mark::Done;
    };
    for (const auto& [name, dependencies] : needs)
        if (marks[name] == Mark::Unseen) walk(name);
}

}  // namespace

std::string TemplateSource::PointerOf(const GameObject& object) const {
    auto it = pointers_.find(&object);
    return it == pointers_.end() ? std::string() : it->second;
}

void AddTemplateCheck(TemplateCheck check) { TemplateChecks().push_back(std::move(check)); }

AssetErrors CheckAssets(const AssetRoot& root) {
    AssetErrors errors;
    std::optional<ProjectSettings> settings = LoadProjectSettings(root, errors);
    EngineSettings engineSettings;
    engineSettings.project = settings.value_or(ProjectSettings{});
    engineSettings.assetRoot = root;
    if (settings) CheckFirstScene(root, *settings, errors);

    for (const std::string& path : JsonFilesBelow(root.path() / "Resources", "Resources", errors)) {
        Engine engine(engineSettings);
        Object* loaded = engine.assets().Load(path, errors);
        auto* templateRoot = dynamic_cast<GameObject*>(loaded);
        if (!templateRoot) continue;
        LogCapture capture;
        // Named like its template, as the game names what it spawns, so name-based lookups hold.
        Ref<GameObject> instance = engine.world().Instantiate(templateRoot);
        instance->SetName(templateRoot->name());
        engine.RunFrame(engineSettings.fixedDeltaTime);
        AddWarnings(capture, "Resources/" + path + ".json", errors);
        if (!instance || TemplateChecks().empty()) continue;
        TemplateSource source = SourceOf(root, path, *instance);
        for (const TemplateCheck& check : TemplateChecks()) check(path, *instance, source, errors);
    }
    std::error_code ec;
    fs::path bundles = root.path() / AssetBundle::Folder;
    std::vector<std::string> bundleNames;
    for (auto it = fs::directory_iterator(bundles, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->is_regular_file()) bundleNames.push_back(it->path().filename().string());
    std::sort(bundleNames.begin(), bundleNames.end());
    std::map<std::string, std::vector<std::string>> needs;
    for (const std::string& name : bundleNames) {
        Engine engine(engineSettings);
        if (auto bundle = AssetBundle::LoadFromFile(root, name, errors)) needs[name] = bundle->dependencies();
    }
    CheckBundleDependencies(needs, errors);
    for (const std::string& name : JsonFilesBelow(root.path() / "Scenes", "Scenes", errors)) {
        Engine engine(engineSettings);
        LogCapture capture;
        engine.assets().LoadScene(name, engine.world().activeScene(), errors);
        engine.RunFrame(engineSettings.fixedDeltaTime);
        AddWarnings(capture, "Scenes/" + name + ".json", errors);
    }
    return errors;
}

}  // namespace platform
