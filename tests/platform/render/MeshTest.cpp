// Meshes, primitive shapes, mesh filters' own copies and renderers' world bounding boxes.

#include "RenderFixture.h"

namespace render_test {
namespace {

struct ShapeSize {
    PrimitiveType type;
    // Half sizes, measured from the centre: a capsule with y 1 is 2 tall, and the plane is 10 by
    // 10 with no thickness.
    Vector3 extents;
};

class PrimitiveShape : public testing::TestWithParam<ShapeSize> {};

// Also run on the coarser versions, so those are held to the same size and winding as the full
// shape.
void ExpectSizeAndOutwardFaces(const Mesh& mesh, const ShapeSize& shape) {
    EXPECT_LT(glm::distance(mesh.bounds().center, Vector3(0, 0, 0)), 1e-5f);
    EXPECT_LT(glm::distance(mesh.bounds().extents, shape.extents), 1e-5f);
    // Every triangle is wound clockwise seen from outside: its edges' cross product points away from the
    // centre line (the plane and quad face +Y and -Z).
    const std::vector<Vector3>& v = mesh.vertices();
    const std::vector<uint32_t>& triangles = mesh.GetTriangles(0);
    // Without triangles the loop would check nothing and the shape would pass.
    ASSERT_FALSE(triangles.empty());
    for (size_t i = 0; i < triangles.size(); i += 3) {
        Vector3 a = v[triangles[i]], b = v[triangles[i + 1]], c = v[triangles[i + 2]];
        Vector3 normal = glm::cross(b - a, c - a);
        Vector3 middle = (a + b + c) / 3.0f;
        // Halving the height gives the direction (x, y / 2, z) from the origin. It keeps some of y
        // so that flat caps count as outward: a cap triangle with its middle at (0.2, 1, 0.1)
        // gives (0.2, 0.5, 0.1), which agrees with a normal along +Y. On an upright side the
        // normal has no y, so x and z decide.
        Vector3 outward = shape.type == PrimitiveType::Plane  ? Vector3(0, 1, 0)
                          : shape.type == PrimitiveType::Quad ? Vector3(0, 0, -1)
                                                              : middle - Vector3(0, middle.y * 0.5f, 0);
        // The comparison is strict, so a triangle collapsed to a line or a point, as could happen
        // at a sphere's pole, fails as well.
        EXPECT_GT(glm::dot(normal, outward), 0) << "triangle " << i / 3;
    }
}

TEST_P(PrimitiveShape, HasItsAuthoredSizeAndFacesOutwards) {
    std::unique_ptr<Mesh> mesh = MakePrimitiveMesh(GetParam().type);
    ExpectSizeAndOutwardFaces(*mesh, GetParam());
}

// The round shapes carry two coarser versions for the far course, one inside the other: each the same
// size, with fewer triangles than the one before.
TEST_P(PrimitiveShape, ItsLowDetailVersionsHaveTheSameSizeAndFewerTriangles) {
    std::unique_ptr<Mesh> mesh = MakePrimitiveMesh(GetParam().type);
    const bool round = GetParam().type == PrimitiveType::Sphere || GetParam().type == PrimitiveType::Capsule ||
                       GetParam().type == PrimitiveType::Cylinder;
    int versions = 0;
    // Follows the chain until a version has no coarser one. `finer` moves along with it, so each
    // version is compared with its neighbour and not with the full mesh.
    for (const Mesh* finer = mesh.get(); const Mesh* coarse = finer->lowDetail(); finer = coarse, ++versions) {
        ExpectSizeAndOutwardFaces(*coarse, GetParam());
        EXPECT_LT(coarse->GetTriangles(0).size(), finer->GetTriangles(0).size()) << "version " << versions + 1;
    }
    // For the cube, plane and quad the loop body must not run at all, and this count is their
    // whole check.
    EXPECT_EQ(versions, round ? 2 : 0);
}

TEST(Mesh, ChangingTheVerticesOrTrianglesDropsTheLowDetailVersionAndClonesHaveNone) {
    std::unique_ptr<Mesh> sphere = MakePrimitiveMesh(PrimitiveType::Sphere);
    EXPECT_EQ(sphere->Clone()->lowDetail(), nullptr);
    std::vector<Vector3> moved = sphere->vertices();
    // The positions are the same as before, so the coarser version goes because of the write
    // itself, whether or not anything moved.
    sphere->SetVertices(moved);
    EXPECT_EQ(sphere->lowDetail(), nullptr);
    // The sphere has already lost its coarser versions, so the triangle case needs a fresh round
    // shape to start from.
    std::unique_ptr<Mesh> cylinder = MakePrimitiveMesh(PrimitiveType::Cylinder);
    cylinder->SetTriangles(cylinder->GetTriangles(0));
    EXPECT_EQ(cylinder->lowDetail(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveShape,
                         testing::Values(ShapeSize{PrimitiveType::Cube, {0.5f, 0.5f, 0.5f}},
                                         ShapeSize{PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}},
                                         ShapeSize{PrimitiveType::Capsule, {0.5f, 1, 0.5f}},
                                         ShapeSize{PrimitiveType::Cylinder, {0.5f, 1, 0.5f}},
                                         ShapeSize{PrimitiveType::Plane, {5, 0, 5}},
                                         ShapeSize{PrimitiveType::Quad, {0.5f, 0.5f, 0}}));

TEST(Bounds, RendererBoxFollowsTheObjectsPlacementInTheWorld) {
    Engine engine;
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* cube = CreatePrimitive(PrimitiveType::Cube);
    cube->transform()->SetParent(parent->transform(), false);
    cube->transform()->SetLocalPosition({0, 1, 0});
    cube->transform()->SetLocalEulerAngles({0, 45, 0});
    cube->transform()->SetLocalScale({1, 3, 1});

    Bounds box = cube->GetComponent<MeshRenderer>()->bounds();
    const float half = 0.5f * 2 * std::sqrt(2.0f);  // a unit square turned 45 degrees, scaled by 2
    // The parent doubles the local offset of 1, which puts the centre at y 2. The height is 1 * 3
    // * 2 = 6, so the half height is 3 and the box starts at y -1. Turning around y changes only
    // the x and z extents.
    EXPECT_LT(glm::distance(box.center, Vector3(10, 2, 0)), 1e-4f);
    EXPECT_LT(glm::distance(box.extents, Vector3(half, 3, half)), 1e-4f);
    EXPECT_LT(glm::distance(box.min(), Vector3(10 - half, -1, -half)), 1e-4f);
    EXPECT_LT(glm::distance(box.size(), Vector3(2 * half, 6, 2 * half)), 1e-4f);
}

TEST(Bounds, WithoutAMeshTheBoxIsEmptyAtTheObject) {
    Engine engine;
    GameObject* object = GameObject::Create("Empty");
    object->transform()->SetPosition({1, 2, 3});
    // The object has a renderer but was given no mesh filter. The box then shrinks to a point at
    // the object's position.
    Bounds box = object->AddComponent<MeshRenderer>()->bounds();
    EXPECT_EQ(box.center, Vector3(1, 2, 3));
    EXPECT_EQ(box.extents, Vector3(0, 0, 0));
}

TEST(MeshFilter, OwnCopyTakesVertexWritesWithoutTouchingTheSharedMesh) {
    Engine engine;
    GameObject* a = CreatePrimitive(PrimitiveType::Cube, "A");
    GameObject* b = CreatePrimitive(PrimitiveType::Cube, "B");
    Mesh* shared = PrimitiveMesh(PrimitiveType::Cube);
    // A copy by value, kept so that a later write reaching the shared mesh would show up as a
    // difference.
    const std::vector<Vector3> rest = shared->vertices();

    MeshFilter* filter = a->GetComponent<MeshFilter>();
    // Calling this changes the filter: the first call makes the copy and puts it in `sharedMesh`,
    // and later calls return that same copy.
    Mesh* own = filter->mesh();
    ASSERT_NE(own, shared);
    EXPECT_EQ(filter->mesh(), own) << "the copy is made once";
    EXPECT_EQ(filter->sharedMesh.get(), own) << "the filter shows its copy";
    EXPECT_EQ(own->vertices(), rest);
    EXPECT_EQ(own->GetTriangles(0), shared->GetTriangles(0));

    std::vector<Vector3> moved = own->vertices();
    for (Vector3& v : moved) v.y += 1;
    // Read before the write, because the counter must rise with SetVertices. The test asks only
    // that it grows, not by how much.
    uint64_t version = own->version();
    own->SetVertices(moved);
    EXPECT_GT(own->version(), version);
    EXPECT_EQ(own->vertices(), moved);
    EXPECT_EQ(shared->vertices(), rest);
    // The second cube never asked for its own copy, so it still points at the common mesh.
    EXPECT_EQ(b->GetComponent<MeshFilter>()->sharedMesh.get(), shared);

    // Bounds stay until recalculated.
    EXPECT_FLOAT_EQ(own->bounds().center.y, 0);
    own->RecalculateBounds();
    EXPECT_FLOAT_EQ(own->bounds().center.y, 1);
    // The renderer's box comes from the filter's own mesh. The object stands unmoved at the
    // origin, so the mesh's centre at y 1 is also the world centre.
    EXPECT_FLOAT_EQ(a->GetComponent<MeshRenderer>()->bounds().center.y, 1);
}

TEST(MeshFilter, CopiedObjectGetsItsOwnMeshCopy) {
    Engine engine;
    GameObject* original = CreatePrimitive(PrimitiveType::Sphere);
    Mesh* originalMesh = original->GetComponent<MeshFilter>()->mesh();
    GameObject* copy = Instantiate(original);
    // The original already had its own copy when it was instantiated. The new object must not end
    // up writing to that one.
    Mesh* copyMesh = copy->GetComponent<MeshFilter>()->mesh();
    EXPECT_NE(copyMesh, originalMesh);
    // Destroying the original checks that the two meshes have separate lifetimes: the copy's mesh
    // must still be there, with all its vertices.
    DestroyImmediate(original);
    EXPECT_EQ(copy->GetComponent<MeshFilter>()->sharedMesh.get(), copyMesh);
    EXPECT_EQ(copyMesh->vertexCount(), PrimitiveMesh(PrimitiveType::Sphere)->vertexCount());
}

TEST(Mesh, RefusesTrianglesThatAreNotTriplesOfItsVertices) {
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    // Two indices do not make a triangle. In the next call the number is right, but index 3 is
    // past the last of the three vertices, 2.
    EXPECT_THROW(mesh.SetTriangles({0, 1}), std::invalid_argument);
    EXPECT_THROW(mesh.SetTriangles({0, 1, 3}), std::invalid_argument);
    // Naming sub-mesh 1 on a mesh without triangles also creates sub-mesh 0, which stays empty.
    mesh.SetTriangles({0, 1, 2}, 1);
    EXPECT_EQ(mesh.subMeshCount(), 2);
    EXPECT_TRUE(mesh.GetTriangles(0).empty());
    // Nothing here calls RecalculateBounds, so filling a new mesh is enough to fit its box to the
    // vertices.
    EXPECT_EQ(mesh.bounds().max(), Vector3(1, 1, 0));
}

}  // namespace
}  // namespace render_test
