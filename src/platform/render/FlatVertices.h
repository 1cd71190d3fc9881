#pragma once
// The vertex data the renderer uploads for a mesh. Surfaces are flat-shaded, so each triangle's last vertex
// (the one GL reads flat attributes from) carries the triangle's face normal: lighting is then worked out
// once per vertex instead of once per pixel. A vertex that already speaks for a triangle facing another way
// is copied for the next one.

#include "platform/render/Mesh.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

struct FlatVertices {
    static constexpr int FloatsPerVertex = 8;  // position, texture point, face normal

    std::vector<float> interleaved;
    std::vector<uint32_t> indices;  // every sub-mesh's triangles, one after another
    // First index and index count of each sub-mesh; a sub-mesh whose triangles name missing vertices is empty.
    std::vector<std::pair<uint32_t, uint32_t>> subMeshes;

    size_t vertexCount() const { return interleaved.size() / FloatsPerVertex; }
    Vector3 position(uint32_t vertex) const { return Read(vertex, 0); }
    Vector3 normal(uint32_t vertex) const { return Read(vertex, 5); }

private:
    Vector3 Read(uint32_t vertex, size_t offset) const {
        const float* at = interleaved.data() + static_cast<size_t>(vertex) * FloatsPerVertex + offset;
        return {at[0], at[1], at[2]};
    }
};

FlatVertices MakeFlatVertices(const Mesh& mesh);

}  // namespace platform
