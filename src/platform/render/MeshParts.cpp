#include "platform/render/MeshParts.h"

#include "platform/render/DrawList.h"

#include <algorithm>
#include <limits>

namespace platform {

namespace {

// A box around points, empty until the first.
struct Box {
    Vector3 min{std::numeric_limits<float>::max()};
    Vector3 max{std::numeric_limits<float>::lowest()};

    void Add(const Vector3& point) {
        min = glm::min(min, point);
        max = glm::max(max, point);
    }
    float largestSide() const {
        const Vector3 size = glm::max(max - min, Vector3(0));
        return std::max({size.x, size.y, size.z});
    }
};

// The parts joined as they are; the coarser versions are made of each part's next coarser one.
std::unique_ptr<Mesh> Join(const std::vector<MeshPart>& parts) {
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
        merged->SetLowDetail(Join(coarser));
    }
    return merged;
}

}  // namespace

std::unique_ptr<Mesh> MergeMeshParts(const std::vector<MeshPart>& parts) {
    std::vector<Box> boxes(parts.size());
    Box whole;
    for (size_t i = 0; i < parts.size(); ++i)
        for (const Vector3& v : parts[i].mesh->vertices()) {
            boxes[i].Add(Vector3(parts[i].placement * Vector4(v, 1)));
            whole.Add(boxes[i].max);
            whole.Add(boxes[i].min);
        }
    // A part far smaller than the whole, such as an eye in a head, spans that much less of the view, and on
    // its own would be drawn coarser until the whole is several times the size at which the whole turns
    // coarse. It starts one version coarser for each detail step its size falls below the whole's, but for
    // the first: a small detail drawn in full would cost as many triangles as the rest, a few pixels each.
    std::vector<MeshPart> started = parts;
    const float wholeSide = whole.largestSide();
    for (size_t i = 0; i < started.size(); ++i) {
        const float share = wholeSide > 0 ? boxes[i].largestSide() / wholeSide : 1;
        for (float below = DrawList::LowerDetailStep * DrawList::LowerDetailStep;
             share <= below && started[i].mesh->lowDetail(); below *= DrawList::LowerDetailStep)
            started[i].mesh = started[i].mesh->lowDetail();
    }
    return Join(started);
}

}  // namespace platform
