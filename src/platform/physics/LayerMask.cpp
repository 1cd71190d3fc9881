/*
 * Answers layer lookups from the running engine's project settings.
 */
#include "platform/physics/LayerMask.h"

#include "platform/app/Engine.h"

namespace platform {

int LayerMask::NameToLayer(std::string_view name) {
    return Engine::Current().projectSettings().NameToLayer(name);
}

std::string LayerMask::LayerToName(int layer) {
    // Checked before indexing the array, so the -1 of a failed name lookup gives an empty name.
    if (layer < 0 || layer >= ProjectSettings::LayerCount) return "";
    return Engine::Current().projectSettings().layers[layer];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    return Engine::Current().projectSettings().GetMask(names);
}

}  // namespace platform
