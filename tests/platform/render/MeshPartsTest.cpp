// Meshes joined from placed parts: where the parts' vertices land, which sub-mesh each part's triangles go
// into, which way they face, and the coarser versions of the joined mesh.

#include "RenderFixture.h"

#include "platform/render/MeshParts.h"

namespace render_test {
namespace {

// Every triangle of `subMesh` faces away from `centre`.
void ExpectFacingAwayFrom(const Mesh& mesh, int subMesh, const Vector3& centre) {
    const std::vector<Vector3>& v = mesh.vertices();
    const std::vector<uint32_t>& triangles = mesh.GetTriangles(subMesh);
    // An empty sub-mesh would run the loop below zero times and pass unchecked, so it fails here
    // instead. The assertion returns from this helper alone; the calling test carries on.
    ASSERT_FALSE(triangles.empty());
    for (size_t i = 0; i < triangles.size(); i += 3) {
        Vector3 a = v[triangles[i]], b = v[triangles[i + 1]], c = v[triangles[i + 2]];
        // The cross product follows the winding order, and its dot with the line from `centre` to
        // the triangle's middle is positive when the face looks away. This works for a convex part
        // around `centre`. A triangle with no area gives 0 and fails too.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - centre), 0) << "triangle " << i / 3;
    }
}

TEST(MeshParts, EachPartLandsWhereItIsPlacedInTheSubMeshItNames) {
    std::unique_ptr<Mesh> cube = MakePrimitiveMesh(PrimitiveType::Cube);
    const Matrix4 low = math::TRS({0, 1, 0}, math::Euler({0, 0, 0}), {2, 1, 1});
    const Matrix4 high = math::TRS({0, 3, 0}, math::Euler({0, 45, 0}), {1, 1, 1});
    std::unique_ptr<Mesh> merged = MergeMeshParts({{cube.get(), low, 0}, {cube.get(), high, 2}});

    ASSERT_EQ(merged->vertexCount(), 2 * cube->vertexCount());
    // The count follows the highest sub-mesh named, 2, plus one, not the number of parts.
    ASSERT_EQ(merged->subMeshCount(), 3);
    EXPECT_TRUE(merged->GetTriangles(1).empty()) << "a sub-mesh no part names stays empty";
    EXPECT_EQ(merged->GetTriangles(0).size(), cube->GetTriangles(0).size());
    EXPECT_EQ(merged->GetTriangles(2).size(), cube->GetTriangles(0).size());
    // Vertices are appended in the order the parts are given. The first part therefore keeps its
    // indices, all below `count`, and the second part's are shifted up by `count`.
    const auto count = static_cast<uint32_t>(cube->vertexCount());
    for (uint32_t index : merged->GetTriangles(0)) EXPECT_LT(index, count);
    for (uint32_t index : merged->GetTriangles(2)) EXPECT_GE(index, count);
    for (int i = 0; i < cube->vertexCount(); ++i) {
        const Vector3 corner = cube->vertices()[static_cast<size_t>(i)];
        // The fourth component of 1 makes the matrix's translation count; with 0 the corners would
        // only be scaled and turned.
        EXPECT_LT(glm::distance(merged->vertices()[static_cast<size_t>(i)], Vector3(low * Vector4(corner, 1))), 1e-5f);
        EXPECT_LT(glm::distance(merged->vertices()[count + static_cast<size_t>(i)], Vector3(high * Vector4(corner, 1))),
                  1e-5f);
    }
    EXPECT_EQ(merged->uv().size(), merged->vertices().size());
    EXPECT_EQ(merged->uv()[count], cube->uv()[0]);
    // The turned upper cube reaches sqrt(2) / 2 out on x, less than the wide lower one.
    EXPECT_LT(glm::distance(merged->bounds().center, Vector3(0, 2, 0)), 1e-5f);
    // The lower box spans y 0.5 to 1.5 and the upper one 2.5 to 3.5, which gives centre 2 and half
    // height 1.5. On z the turned cube's 0.707 beats the lower one's 0.5.
    EXPECT_LT(glm::distance(merged->bounds().extents, Vector3(1, 1.5f, 0.5f * std::sqrt(2.0f))), 1e-5f);
    ExpectFacingAwayFrom(*merged, 0, {0, 1, 0});
    ExpectFacingAwayFrom(*merged, 2, {0, 3, 0});
}

TEST(MeshParts, AMirroredPartStillFacesOutwards) {
    std::unique_ptr<Mesh> cube = MakePrimitiveMesh(PrimitiveType::Cube);
    // A scale of -1 on one axis turns the winding of every triangle around. Unless the merge
    // reverses their order again, each cross product would point in towards {5, 0, 0}.
    std::unique_ptr<Mesh> merged =
        MergeMeshParts({{cube.get(), math::TRS({5, 0, 0}, math::Euler({0, 0, 0}), {-1, 1, 1}), 0}});
    ExpectFacingAwayFrom(*merged, 0, {5, 0, 0});
}

TEST(MeshParts, RoundPartsGiveTheJoinedMeshCoarserVersionsWithTheSameSubMeshes) {
    std::unique_ptr<Mesh> sphere = MakePrimitiveMesh(PrimitiveType::Sphere);
    std::unique_ptr<Mesh> cube = MakePrimitiveMesh(PrimitiveType::Cube);
    // The small sphere spans y 0.85 to 1.15, above the cube's top at 0.5, so it decides the top of
    // the joined bounds. A coarser sphere that shrank would show in the extents.
    const Matrix4 head = math::TRS({0, 1, 0}, math::Euler({0, 0, 0}), {0.3f, 0.3f, 0.3f});
    std::unique_ptr<Mesh> merged = MergeMeshParts({{cube.get(), Matrix4(1), 0}, {sphere.get(), head, 1}});

    int versions = 0;
    for (const Mesh* finer = merged.get(); const Mesh* coarse = finer->lowDetail(); finer = coarse, ++versions) {
        ASSERT_EQ(coarse->subMeshCount(), 2);
        EXPECT_EQ(coarse->GetTriangles(0).size(), cube->GetTriangles(0).size()) << "the cube serves as it is";
        EXPECT_LT(coarse->GetTriangles(1).size(), finer->GetTriangles(1).size()) << "version " << versions + 1;
        EXPECT_LT(glm::distance(coarse->bounds().extents, merged->bounds().extents), 1e-5f);
        ExpectFacingAwayFrom(*coarse, 1, {0, 1, 0});
    }
    EXPECT_EQ(versions, 2) << "as many as the sphere has";
    EXPECT_EQ(MergeMeshParts({{cube.get(), head, 0}})->lowDetail(), nullptr) << "boxes have no coarser version";
}

// A sphere of `scale` at the centre of a unit box: which of the sphere's versions the joined mesh starts
// with, by the sphere's size against the box's.
struct SmallPartCase {
    float scale;
    // 0 means the sphere itself. The sphere has two coarser versions, so 2 is the largest useful
    // value.
    int stepsCoarser;
};

class MeshPartsSmallPart : public testing::TestWithParam<SmallPartCase> {};

TEST_P(MeshPartsSmallPart, StartsAsManyVersionsCoarserAsItIsSmaller) {
    std::unique_ptr<Mesh> sphere = MakePrimitiveMesh(PrimitiveType::Sphere);
    std::unique_ptr<Mesh> cube = MakePrimitiveMesh(PrimitiveType::Cube);
    const float scale = GetParam().scale;
    std::unique_ptr<Mesh> merged = MergeMeshParts(
        {{cube.get(), Matrix4(1), 0}, {sphere.get(), math::TRS({0, 0, 0}, math::Euler({0, 0, 0}), Vector3(scale)), 1}});

    const Mesh* expected = sphere.get();
    for (int step = 0; step < GetParam().stepsCoarser; ++step) expected = expected->lowDetail();
    ASSERT_NE(expected, nullptr);
    // Triangle counts identify the version, since each coarser one has fewer. The sphere's
    // triangles are in sub-mesh 1 of the joined mesh but in sub-mesh 0 of its own.
    EXPECT_EQ(merged->GetTriangles(1).size(), expected->GetTriangles(0).size());
    // The coarser versions go on from there, one step each.
    const Mesh* version = merged.get();
    // Starting one step coarser leaves one more version to match. Starting two steps coarser
    // leaves none, so this loop is skipped and the joined mesh must have no coarser version.
    for (const Mesh* next = expected->lowDetail(); next; next = next->lowDetail()) {
        version = version->lowDetail();
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version->GetTriangles(1).size(), next->GetTriangles(0).size());
    }
    EXPECT_EQ(version->lowDetail(), nullptr);
    EXPECT_LT(glm::distance(merged->bounds().extents, Vector3(0.5f)), 1e-5f) << "the box still bounds it";
}

// The pairs 0.17 and 0.15, and 0.07 and 0.06, close in on the two sizes where the choice changes.
// At 0.01 the result stays at two steps because the sphere has nothing coarser.
INSTANTIATE_TEST_SUITE_P(Sizes, MeshPartsSmallPart,
                         testing::Values(SmallPartCase{1.0f, 0}, SmallPartCase{0.3f, 0}, SmallPartCase{0.17f, 0},
                                         SmallPartCase{0.15f, 1}, SmallPartCase{0.07f, 1},
                                         SmallPartCase{0.06f, 2}, SmallPartCase{0.01f, 2}));

}  // namespace
}  // namespace render_test
