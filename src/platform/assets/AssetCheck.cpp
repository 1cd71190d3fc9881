#include "platform/assets/AssetCheck.h"

#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/JsonText.h"
#include "platform/scene/Ref.h"
#include "platform/scene/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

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
    for (const std::string& name : bundleNames) {
        Engine engine(engineSettings);
        AssetBundle::LoadFromFile(root, name, errors);
    }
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
