#pragma once
// Reads a course file: one setting, turn or piece a line, words split by spaces, `#` starts a comment.
//
//   width 9                      ground Materials/Maps/Ground1     lane Materials/Maps/Lane1
//   kerb Materials/White         dressing Dressing/Tree Dressing/Bush
//   spacing 8                    seed 4                            finish 160
//   turn 90 right
//   soldiers 20 -2.5 4 [step=1.6]
//   barricade|sandbags|barrels|ramp 40 0 [drop=N] [yaw=DEG]
//   tank 60 0 [mode=patrol|ambush] [id=1|3] [yaw=DEG] [distance=D] [speed=V] [drop=N]
//   grenade 80 right|left [drop=N]
//   wall 90 -3 [length=6] [across=1.2]

#include "Course.h"

#include <filesystem>
#include <optional>
#include <string>

namespace levels {

// The course in `file`, named after the file; none, with `error` naming the file and the line, when a line
// does not read.
std::optional<Course> ReadCourse(const std::filesystem::path& file, std::string& error);

}  // namespace levels
