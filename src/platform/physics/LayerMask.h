#pragma once
// Layer masks for ray casts: bit n stands for layer n of the project settings. Masks are built from layer
// names, so a renamed layer shows up as a mask that hits nothing rather than as the wrong layer.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

class LayerMask {
public:
    static constexpr uint32_t Everything = 0xFFFFFFFFu;

    // The layer's number in the running engine's project settings, or -1 for a name that is not a layer.
    static int NameToLayer(std::string_view name);
    // The layer's name, or "" for a number that names no layer.
    static std::string LayerToName(int layer);
    // The mask with the bits of the named layers; names that are not layers add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    template <class... Names> static uint32_t GetMask(const Names&... names) {
        return GetMask({std::string_view(names)...});
    }

    static constexpr bool Contains(uint32_t mask, int layer) {
        return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0;
    }
};

}  // namespace platform
