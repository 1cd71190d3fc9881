#pragma once
// Project-wide settings from assets/ProjectSettings.json: tags, layers and which layers collide, the fixed
// step, gravity, the name of the build target and the first scene.

#include "platform/assets/AssetError.h"
#include "platform/assets/AssetPath.h"
#include "platform/math/Math.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ProjectSettings {
    static constexpr int LayerCount = 32;

    std::string buildTarget = "StandaloneLinux64";
    std::string firstScene = "Main";  // the scene the game starts with
    float fixedTimestep = 0.02f;
    Vector3 gravity{0, -9.81f, 0};
    std::vector<std::string> tags{"Untagged"};
    std::array<std::string, LayerCount> layers{"Default"};  // name by layer number; empty when unused
    std::array<uint32_t, LayerCount> collisionMasks = AllCollide();  // bit b of entry a: layers a and b collide

    // The layer's number, or -1 for a name that is not a layer.
    int NameToLayer(std::string_view name) const;
    bool HasTag(std::string_view tag) const;
    bool LayersCollide(int a, int b) const;
    // The mask with the bits of the named layers; unknown names add nothing.
    uint32_t GetMask(std::initializer_list<std::string_view> names) const;

    static std::array<uint32_t, LayerCount> AllCollide();
};

// Reads "ProjectSettings.json" below the asset root; faults are added to `errors` and give none.
std::optional<ProjectSettings> LoadProjectSettings(const AssetRoot& root, AssetErrors& errors);

}  // namespace platform
