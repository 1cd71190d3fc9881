#pragma once
// Builds the objects that a template or scene file describes (see docs/templates.md) into a scene that is
// not live, where they wait to be copied. Every fault is reported with the file and the JSON path.

#include "platform/assets/AssetError.h"
#include "platform/assets/JsonFieldReader.h"
#include "platform/assets/ProjectSettings.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Levels of objects in a built tree, nested templates included; the deepest shipped template has 8.
inline constexpr size_t kMaxTemplateDepth = 64;

struct TemplateContext {
    const ProjectSettings& settings;
    Scene& storage;  // not live: built objects receive no callbacks
    // The template at a resource path, for nested instances; null (with faults added) when it cannot load.
    std::function<GameObject*(std::string_view path, AssetErrors& errors)> loadTemplate;
    AssetLoader loadAsset;
};

// Builds the template `document` of `file` (named in faults), with `defaultName` for a root without a
// name. Null when there is any fault; nothing is left behind then.
GameObject* BuildTemplate(std::string_view file, const nlohmann::json& document, std::string_view defaultName,
                          const TemplateContext& context, AssetErrors& errors);

// Builds the roots of a scene document ({"objects": [...]}) into the storage scene; empty on any fault.
std::vector<GameObject*> BuildSceneObjects(std::string_view file, const nlohmann::json& document,
                                           const TemplateContext& context, AssetErrors& errors);

}  // namespace platform
