#pragma once
// One mesh made of placed copies of others, each copy drawn with the material of the sub-mesh it goes
// into: the parts of a figure's limb drawn as one object instead of one object each.

#include "platform/math/Math.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <vector>

namespace platform {

struct MeshPart {
    const Mesh* mesh;    // every sub-mesh of it goes into `subMesh`
    Matrix4 placement;   // from the part's space into the merged mesh's
    int subMesh = 0;
};

// The parts' vertices placed and their triangles joined, a mirroring placement wound back to the front.
// When any part has coarser versions, the merged mesh gets them too, each made of the parts' versions one
// step coarser (a part without one serves as it is). A part many times smaller than the whole starts at a
// coarser version of its own, by how much smaller it is.
std::unique_ptr<Mesh> MergeMeshParts(const std::vector<MeshPart>& parts);

}  // namespace platform
