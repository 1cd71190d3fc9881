#include "platform/render/FlatVertices.h"

#include <algorithm>
#include <optional>

namespace platform {

namespace {

// Normals this close point the same way: the faces of a flat side share their vertices.
constexpr float SameDirection = 0.9999f;

// Clockwise seen from the front, so the cross product of the edges points out of the face. A triangle with
// no area gets "up", which lights it like the ground around it.
Vector3 FaceNormal(const Vector3& a, const Vector3& b, const Vector3& c) {
    Vector3 normal = glm::cross(b - a, c - a);
    float length = glm::length(normal);
    return length > 1e-12f ? normal / length : Vector3{0, 1, 0};
}

class Builder {
public:
    explicit Builder(const Mesh& mesh) : mesh_(mesh), normals_(mesh.vertices().size()) {
        const std::vector<Vector3>& positions = mesh.vertices();
        out_.interleaved.reserve(positions.size() * FlatVertices::FloatsPerVertex);
        // A vertex that ends up speaking for no triangle keeps "up": a normal of length zero would not do.
        for (size_t i = 0; i < positions.size(); ++i) Append(static_cast<uint32_t>(i), {0, 1, 0});
    }

    void AddSubMesh(const std::vector<uint32_t>& triangles) {
        const size_t vertexCount = mesh_.vertices().size();
        const auto first = static_cast<uint32_t>(out_.indices.size());
        if (!std::all_of(triangles.begin(), triangles.end(), [&](uint32_t i) { return i < vertexCount; })) {
            out_.subMeshes.emplace_back(first, 0);
            return;
        }
        for (size_t t = 0; t + 2 < triangles.size(); t += 3)
            AddTriangle(triangles[t], triangles[t + 1], triangles[t + 2]);
        out_.subMeshes.emplace_back(first, static_cast<uint32_t>(out_.indices.size()) - first);
    }

    FlatVertices Finish() { return std::move(out_); }

private:
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
        const std::vector<Vector3>& positions = mesh_.vertices();
        const Vector3 normal = FaceNormal(positions[a], positions[b], positions[c]);
        // Turning the triangle keeps its winding: the chosen vertex goes last.
        const uint32_t turns[3][3] = {{a, b, c}, {b, c, a}, {c, a, b}};
        // A vertex that already speaks for this direction first, then one that speaks for none yet.
        auto speaksFor = [&](uint32_t v) { return normals_[v] && glm::dot(*normals_[v], normal) > SameDirection; };
        for (bool claimed : {true, false})
            for (const auto& turn : turns) {
                const uint32_t last = turn[2];
                if (claimed ? !speaksFor(last) : normals_[last].has_value()) continue;
                Claim(last, normal);
                out_.indices.insert(out_.indices.end(), {turn[0], turn[1], last});
                return;
            }
        const auto copy = static_cast<uint32_t>(out_.vertexCount());
        Append(c, normal);
        out_.indices.insert(out_.indices.end(), {a, b, copy});
    }

    void Claim(uint32_t vertex, const Vector3& normal) {
        normals_[vertex] = normal;
        float* at = out_.interleaved.data() + static_cast<size_t>(vertex) * FlatVertices::FloatsPerVertex + 5;
        at[0] = normal.x;
        at[1] = normal.y;
        at[2] = normal.z;
    }

    // Writes a vertex of the mesh at the end, with `normal`.
    void Append(uint32_t source, const Vector3& normal) {
        const Vector3& p = mesh_.vertices()[source];
        const std::vector<Vector2>& uv = mesh_.uv();
        Vector2 st = source < uv.size() ? uv[source] : Vector2{0, 0};
        out_.interleaved.insert(out_.interleaved.end(), {p.x, p.y, p.z, st.x, st.y, normal.x, normal.y, normal.z});
    }

    const Mesh& mesh_;
    std::vector<std::optional<Vector3>> normals_;  // the normal a mesh vertex speaks for, once it does
    FlatVertices out_;
};

}  // namespace

FlatVertices MakeFlatVertices(const Mesh& mesh) {
    Builder builder(mesh);
    for (int s = 0; s < mesh.subMeshCount(); ++s) builder.AddSubMesh(mesh.GetTriangles(s));
    return builder.Finish();
}

}  // namespace platform
