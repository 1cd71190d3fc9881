#pragma once
// Turns a course into its level template: the ground, the lane with its kerbs, the pieces and the
// soldiers as instances of their templates, the finish with its row of beds, and the dressing beside it.

#include "Course.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace levels {

// The level's JSON; none, with `error` naming the course and its line, when the course does not make one.
std::optional<nlohmann::ordered_json> WriteLevel(const Course& course, std::string& error);

}  // namespace levels
