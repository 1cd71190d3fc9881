#pragma once
// The animation asset files, registered with the asset database.
//
// A clip, kind "clip": its length in seconds, whether it loops, the root bone (default "Bip001 Pelvis") and,
// by bone name, keys of local position [time, x, y, z] in metres and of local rotation [time, x, y, z] in
// Euler degrees, in time order within 0..length:
//
//   {"kind": "clip", "length": 0.6, "loop": true,
//    "bones": {"Bip001 Pelvis": {"position": [[0, 0, 0.96, 0], [0.3, 0, 1.02, 0], [0.6, 0, 0.96, 0]]},
//              "Bip001 L Thigh": {"rotation": [[0, -35, 0, 0], [0.3, 30, 0, 0], [0.6, -35, 0, 0]]}}}
//
// A controller, kind "animator": integer parameters with their defaults, the parameter that picks the state,
// the cross-fade time in seconds (a state may give its own), whether the IK pass runs, and the states, each a
// value of the state parameter and the resource path of its clip:
//
//   {"kind": "animator", "parameters": {"state": 0}, "stateParameter": "state", "crossFade": 0.2,
//    "ikPass": true,
//    "states": [{"value": 0, "clip": "Animations/Humanoid/Idle"},
//               {"value": 5, "clip": "Animations/Humanoid/Dead", "crossFade": 0.1}]}
//
// Loading a controller gives the controller first, then its clips.

#include "platform/assets/AssetDatabase.h"

#include <memory>
#include <vector>

namespace platform {

std::vector<std::unique_ptr<Asset>> LoadClipFile(const AssetFile& file, AssetErrors& errors);
std::vector<std::unique_ptr<Asset>> LoadAnimatorFile(const AssetFile& file, AssetErrors& errors);

}  // namespace platform
