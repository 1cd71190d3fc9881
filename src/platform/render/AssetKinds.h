#pragma once
// The render asset files. Meshes are files of kind "mesh": a built-in shape, listed vertices, or built-in
// shapes placed like objects and joined, each part into the sub-mesh it names (0 when unset):
//
//   {"kind": "mesh", "primitive": "Cube"}
//   {"kind": "mesh", "parts": [{"primitive": "Cube", "position": [0, 1, 0], "rotation": [90, 0, 0],
//                               "scale": [0.3, 0.2, 0.2], "subMesh": 1}, ...]}
//   {"kind": "mesh", "vertices": [x, y, z, ...], "uv": [u, v, ...], "triangles": [0, 1, 2, ...]}
//   {"kind": "mesh", "vertices": [...], "subMeshes": [[0, 1, 2], [2, 3, 0]]}
//
// Triangles are wound clockwise seen from their front. Materials are files of kind "material" (see
// Material.h). Both loaders are registered with the asset database.

#include "platform/assets/AssetDatabase.h"

#include <memory>
#include <vector>

namespace platform {

std::vector<std::unique_ptr<Asset>> LoadMeshFile(const AssetFile& file, AssetErrors& errors);
// The material first, then its texture when it names one; nothing when there is any fault.
std::vector<std::unique_ptr<Asset>> LoadMaterialFile(const AssetFile& file, AssetErrors& errors);

}  // namespace platform
