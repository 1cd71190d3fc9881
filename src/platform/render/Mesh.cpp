/*
 * Holds a mesh's geometry and keeps what depends on it in step. The vertex, texture coordinate and
 * sub-mesh setters end in Changed, so a coarser mesh must be attached after them. Vertices must be
 * set before the triangles that index them.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

std::unique_ptr<Mesh> Mesh::Clone() const {
    auto copy = std::make_unique<Mesh>();
    copy->SetName(name());
    copy->vertices_ = vertices_;
    copy->uv_ = uv_;
    copy->subMeshes_ = subMeshes_;
    copy->bounds_ = bounds_;
    return copy;
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    Changed();
}

void Mesh::SetUV(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    Changed();
}

void Mesh::SetSubMeshCount(int count) {
    // A negative count acts as 0; shrinking discards the last lists.
    subMeshes_.resize(static_cast<size_t>(std::max(count, 0)));
    Changed();
}

const std::vector<uint32_t>& Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount()) throw std::out_of_range("the mesh has no such sub-mesh");
    return subMeshes_[static_cast<size_t>(subMesh)];
}

void Mesh::SetTriangles(std::vector<uint32_t> triangles, int subMesh) {
    // The checks come before the first change, so input they reject leaves the mesh as it was.
    if (subMesh < 0) throw std::out_of_range("a sub-mesh index is 0 or more");
    if (triangles.size() % 3 != 0) throw std::invalid_argument("a triangle list needs three indices a triangle");
    if (std::any_of(triangles.begin(), triangles.end(), [&](uint32_t i) { return i >= vertices_.size(); }))
        throw std::invalid_argument("a triangle names a vertex the mesh does not have");
    // Setting sub-mesh 2 of a mesh that has none makes three lists, the first two empty.
    if (subMesh >= subMeshCount()) subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
    subMeshes_[static_cast<size_t>(subMesh)] = std::move(triangles);
    RecalculateBounds();
    Changed();
}

void Mesh::Changed() {
    lowDetail_.reset();
    ++version_;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real vertex, not from zero, keeps the origin out of the box unless the mesh
    // reaches it.
    Vector3 lo = vertices_.front(), hi = vertices_.front();
    for (const Vector3& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

}  // namespace platform
