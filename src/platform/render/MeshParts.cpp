#include "platform/render/MeshParts.h"

#include <algorithm>

namespace platform {

std::unique_ptr<Mesh> MergeMeshParts(const std::vector<MeshPart>& parts) {
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<std::vector<uint32_t>> subMeshes;
    bool anyUV = false, anyCoarser = false;
    for (const MeshPart& part : parts) {
        const Mesh& mesh = *part.mesh;
        const auto first = static_cast<uint32_t>(vertices.size());
        for (const Vector3& v : mesh.vertices()) vertices.emplace_back(part.placement * Vector4(v, 1));
        // A part without texture coordinates samples (0, 0), as it would on its own.
        const bool hasUV = mesh.uv().size() == mesh.vertices().size();
        anyUV = anyUV || hasUV;
        if (hasUV) uv.insert(uv.end(), mesh.uv().begin(), mesh.uv().end());
        uv.resize(vertices.size());
        anyCoarser = anyCoarser || mesh.lowDetail();

        const auto into = static_cast<size_t>(part.subMesh);
        if (into >= subMeshes.size()) subMeshes.resize(into + 1);
        std::vector<uint32_t>& target = subMeshes[into];
        const bool mirrored = glm::determinant(glm::mat3(part.placement)) < 0;
        for (int s = 0; s < mesh.subMeshCount(); ++s) {
            const std::vector<uint32_t>& triangles = mesh.GetTriangles(s);
            for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
                uint32_t a = first + triangles[t], b = first + triangles[t + 1], c = first + triangles[t + 2];
                if (mirrored) std::swap(b, c);
                target.insert(target.end(), {a, b, c});
            }
        }
    }

    auto merged = std::make_unique<Mesh>();
    merged->SetVertices(std::move(vertices));
    if (anyUV) merged->SetUV(std::move(uv));
    for (size_t i = 0; i < subMeshes.size(); ++i) merged->SetTriangles(std::move(subMeshes[i]), static_cast<int>(i));
    if (anyCoarser) {
        std::vector<MeshPart> coarser = parts;
        for (MeshPart& part : coarser)
            if (part.mesh->lowDetail()) part.mesh = part.mesh->lowDetail();
        merged->SetLowDetail(MergeMeshParts(coarser));
    }
    return merged;
}

}  // namespace platform
