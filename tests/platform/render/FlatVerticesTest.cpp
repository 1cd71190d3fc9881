// The vertex data uploaded for flat shading: every triangle's last vertex carries its face normal.

#include "platform/render/FlatVertices.h"
#include "platform/render/Primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace platform {
namespace {

std::array<Vector3, 3> Corners(const Mesh& mesh, const std::vector<uint32_t>& triangles, size_t at) {
    const std::vector<Vector3>& v = mesh.vertices();
    return {v[triangles[at]], v[triangles[at + 1]], v[triangles[at + 2]]};
}

// Each uploaded triangle is the mesh's triangle turned (same corners, same winding), and its last vertex
// carries the normal that points out of its front.
void ExpectFlatFaces(const Mesh& mesh, const FlatVertices& flat) {
    ASSERT_EQ(flat.subMeshes.size(), static_cast<size_t>(mesh.subMeshCount()));
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const std::vector<uint32_t>& triangles = mesh.GetTriangles(s);
        auto [first, count] = flat.subMeshes[static_cast<size_t>(s)];
        ASSERT_EQ(count, triangles.size());
        for (size_t t = 0; t < triangles.size(); t += 3) {
            std::array<Vector3, 3> original = Corners(mesh, triangles, t);
            std::array<Vector3, 3> uploaded;
            for (size_t k = 0; k < 3; ++k) uploaded[k] = flat.position(flat.indices[first + t + k]);
            bool turned = false;
            for (size_t shift = 0; shift < 3; ++shift) {
                std::rotate(uploaded.begin(), uploaded.begin() + 1, uploaded.end());
                turned = turned || uploaded == original;
            }
            EXPECT_TRUE(turned) << "sub-mesh " << s << " triangle " << t / 3;
            Vector3 front = glm::normalize(glm::cross(original[1] - original[0], original[2] - original[0]));
            Vector3 carried = flat.normal(flat.indices[first + t + 2]);
            EXPECT_GT(glm::dot(front, carried), 0.999f) << "sub-mesh " << s << " triangle " << t / 3;
        }
    }
}

class PrimitiveFlatVertices : public testing::TestWithParam<PrimitiveType> {};

TEST_P(PrimitiveFlatVertices, EveryTriangleEndsOnAVertexWithItsFaceNormal) {
    std::unique_ptr<Mesh> mesh = MakePrimitiveMesh(GetParam());
    for (const Mesh* version = mesh.get(); version; version = version->lowDetail())
        ExpectFlatFaces(*version, MakeFlatVertices(*version));
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveFlatVertices,
                         testing::Values(PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                         PrimitiveType::Cylinder, PrimitiveType::Plane, PrimitiveType::Quad),
                         [](const auto& shape) { return std::string(PrimitiveTypeName(shape.param)); });

// Flat sides share their vertices, so shapes made of flat sides need no copies; a round one needs few.
TEST(FlatVertices, CopiesVerticesOnlyWhereASideTurns) {
    std::unique_ptr<Mesh> cube = MakePrimitiveMesh(PrimitiveType::Cube);
    EXPECT_EQ(MakeFlatVertices(*cube).vertexCount(), static_cast<size_t>(cube->vertexCount()));
    std::unique_ptr<Mesh> plane = MakePrimitiveMesh(PrimitiveType::Plane);
    EXPECT_EQ(MakeFlatVertices(*plane).vertexCount(), static_cast<size_t>(plane->vertexCount()));
    std::unique_ptr<Mesh> sphere = MakePrimitiveMesh(PrimitiveType::Sphere);
    size_t triangles = sphere->GetTriangles(0).size() / 3;
    EXPECT_LT(MakeFlatVertices(*sphere).vertexCount(), static_cast<size_t>(sphere->vertexCount()) + triangles / 2);
}

TEST(FlatVertices, KeepsTextureCoordinatesAndFillsMissingOnesWithZero) {
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh.SetTriangles({0, 1, 2});
    FlatVertices bare = MakeFlatVertices(mesh);
    mesh.SetUV({{0.25f, 0.5f}, {1, 1}, {0.75f, 0}});
    FlatVertices textured = MakeFlatVertices(mesh);
    ASSERT_EQ(textured.vertexCount(), 3u);
    for (size_t v = 0; v < 3; ++v) {
        EXPECT_EQ(bare.interleaved[v * FlatVertices::FloatsPerVertex + 3], 0.0f);
        EXPECT_EQ(bare.interleaved[v * FlatVertices::FloatsPerVertex + 4], 0.0f);
        EXPECT_EQ(textured.interleaved[v * FlatVertices::FloatsPerVertex + 3], mesh.uv()[v].x);
        EXPECT_EQ(textured.interleaved[v * FlatVertices::FloatsPerVertex + 4], mesh.uv()[v].y);
    }
    // Clockwise seen from -Z: the face looks towards -Z.
    Vector3 normal = textured.normal(textured.indices[2]);
    EXPECT_NEAR(normal.z, -1.0f, 1e-6f);
}

// A triangle with no area, or a vertex no triangle uses, still gets a unit normal: never NaN.
TEST(FlatVertices, DegenerateTrianglesAndUnusedVerticesGetAUnitNormal) {
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {5, 5, 5}});
    mesh.SetTriangles({0, 1, 2});
    FlatVertices flat = MakeFlatVertices(mesh);
    for (uint32_t v = 0; v < flat.vertexCount(); ++v) EXPECT_NEAR(glm::length(flat.normal(v)), 1.0f, 1e-6f) << v;
}

// Vertices replaced by fewer after the triangles were set: that sub-mesh is left empty, the others stand.
TEST(FlatVertices, ASubMeshNamingMissingVerticesIsEmpty) {
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
    mesh.SetTriangles({0, 1, 2}, 0);
    mesh.SetTriangles({1, 3, 2}, 1);
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    FlatVertices flat = MakeFlatVertices(mesh);
    ASSERT_EQ(flat.subMeshes.size(), 2u);
    EXPECT_EQ(flat.subMeshes[0].second, 3u);
    EXPECT_EQ(flat.subMeshes[1].second, 0u);
}

}  // namespace
}  // namespace platform
