#pragma once
// A triangle mesh: vertex positions and texture coordinates, and one or more lists of triangles
// (sub-meshes, one per material of a renderer). Triangles are wound clockwise seen from their front.
// Every change bumps `version`, which tells the renderer to upload the mesh again. A mesh may carry a coarser
// version of itself, drawn in its place where it covers only a few pixels.

#include "platform/assets/Asset.h"
#include "platform/math/Math.h"
#include "platform/render/Bounds.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class Mesh : public Asset {
public:
    Mesh() = default;

    // A copy with its own vertices, named like this one.
    std::unique_ptr<Mesh> Clone() const;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    // Replaces the positions; the bounds stay as they were until RecalculateBounds or SetTriangles.
    void SetVertices(std::vector<Vector3> vertices);
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    // Texture coordinates, one per vertex; a mesh without them samples its texture at (0, 0).
    const std::vector<Vector2>& uv() const { return uv_; }
    void SetUV(std::vector<Vector2> uv);

    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void SetSubMeshCount(int count);
    // The vertex indices of one sub-mesh, three per triangle.
    const std::vector<uint32_t>& GetTriangles(int subMesh) const;
    // Sets the triangles of a sub-mesh (the count grows to hold it) and recalculates the bounds. Throws
    // std::invalid_argument when the count is not a multiple of 3 or an index names no vertex.
    void SetTriangles(std::vector<uint32_t> triangles, int subMesh = 0);

    // The box around every vertex, in the mesh's own space.
    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();

    uint64_t version() const { return version_; }

    // The coarser version (with the same sub-meshes), or null; it may carry a coarser one in turn. Any change
    // to this mesh's vertices or triangles drops it, as it would no longer match. Clones do not carry it.
    const Mesh* lowDetail() const { return lowDetail_.get(); }
    void SetLowDetail(std::unique_ptr<Mesh> coarse) { lowDetail_ = std::move(coarse); }

private:
    void Changed();

    std::vector<Vector3> vertices_;
    std::vector<Vector2> uv_;
    std::vector<std::vector<uint32_t>> subMeshes_;
    Bounds bounds_;
    uint64_t version_ = 1;
    std::unique_ptr<Mesh> lowDetail_;
};

}  // namespace platform
