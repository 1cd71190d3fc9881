#pragma once
// Writes the live scene tree of the engine's world as JSON, for tools and tests that look at a running game:
//
//   {"time": <game time>, "frame": <frame count>, "objects": [<object>, ...]}
//
// with the roots of every live scene in root order (the active scene, then the objects kept across scene
// loads), hidden objects included. Each object is
//
//   {"path": "Root/Child", "name", "tag", "layer" (its name, or its number when the layer has none),
//    "active" (its own flag), "position" [x, y, z] and "rotation" (Euler degrees) in the world,
//    "scale" (local), "components": [...], "children": [...]}
//
// and each component {"type", "enabled", "fields": {name: value}} with every field it lists. The Transform
// is left out of "components": its values are the object's placement. Field values: vectors as arrays,
// colours as [r, g, b, a], rotations as Euler degrees, enumerations by name (their number when the value
// has no name). A reference is the path of the object it points to (of the component's object for a
// component), {"template": path} for an object of a loaded template, {"asset": name} for an asset, and null
// when unset or destroyed.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

class Engine;

// Replaces the file at `path` with the dump in one step; the number of objects written, or none with
// `error` naming the file.
std::optional<size_t> WriteSceneDump(Engine& engine, const std::filesystem::path& path, std::string& error);

}  // namespace platform
