#pragma once
// Parses the JSON of asset files. Nesting is bounded before parsing, so that a hostile file cannot overflow
// the stack of whatever walks the document afterwards (printing it, building it).

#include "platform/assets/AssetError.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Arrays and objects inside each other; the deepest shipped file nests 19.
inline constexpr size_t kMaxJsonDepth = 256;

// The document in `text`; none, with a fault naming the line and column, when it is malformed or nests deeper
// than kMaxJsonDepth.
std::optional<nlohmann::json> ParseJson(std::string_view file, std::string_view text, AssetErrors& errors);

// A number that a float holds: finite, and not so large that it becomes infinite as a float.
bool IsFloatNumber(const nlohmann::json& value);

// A value as messages quote it: its JSON text (control bytes escaped), cut to a short excerpt.
std::string JsonExcerpt(const nlohmann::json& value);

}  // namespace platform
