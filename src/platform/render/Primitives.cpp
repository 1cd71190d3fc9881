/*
 * Builds the primitive shapes as meshes and makes objects that show them. Each shape function
 * feeds a MeshBuilder, which fixes the winding from a rough outward direction, so the shape code
 * need not order its corners by facing. MakePrimitiveMesh gives the caller a fresh mesh of its
 * own, while PrimitiveMesh hands out one per type that the current engine's PrimitiveMeshes
 * service builds on first request and keeps. CreatePrimitive uses the shared one.
 */
#include "platform/render/Primitives.h"

#include "platform/app/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"

#include <array>
#include <cmath>

namespace platform {

namespace {

// Collects vertices and triangles, winding each triangle clockwise as seen from `outside`.
class MeshBuilder {
public:
    uint32_t Vertex(const Vector3& position, const Vector2& uv) {
        vertices_.push_back(position);
        uv_.push_back(uv);
        return static_cast<uint32_t>(vertices_.size() - 1);
    }
    // Only the sign of the dot product counts, so `outside` need not have unit length, but it must
    // not lie in the triangle's plane. For corners (0,0,0), (0,1,0), (1,1,0) the cross product is
    // (0,0,-1): with `outside` at -Z the order stays, with +Z b and c are swapped.
    void Triangle(uint32_t a, uint32_t b, uint32_t c, const Vector3& outside) {
        const Vector3 &pa = vertices_[a], &pb = vertices_[b], &pc = vertices_[c];
        // Clockwise seen from the front means the cross product of the edges points out of the face.
        Vector3 normal = glm::cross(pb - pa, pc - pa);
        if (glm::dot(normal, outside) < 0) std::swap(b, c);
        triangles_.insert(triangles_.end(), {a, b, c});
    }
    // The corners must run around the outline in either direction, because the split follows the
    // diagonal from a to c.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, const Vector3& outside) {
        Triangle(a, b, c, outside);
        Triangle(a, c, d, outside);
    }
    // Moves the collected lists into the mesh, so a builder serves for one mesh.
    std::unique_ptr<Mesh> Build(const char* name) {
        auto mesh = std::make_unique<Mesh>();
        mesh->SetName(name);
        mesh->SetVertices(std::move(vertices_));
        mesh->SetUV(std::move(uv_));
        mesh->SetTriangles(std::move(triangles_));
        return mesh;
    }
    const Vector3& at(uint32_t index) const { return vertices_[index]; }

private:
    std::vector<Vector3> vertices_;
    std::vector<Vector2> uv_;
    std::vector<uint32_t> triangles_;
};

// A grid of `columns` x `rows` cells spanning `across` and `along` from `corner`, facing `normal`.
void AddGrid(MeshBuilder& builder, const Vector3& corner, const Vector3& across, const Vector3& along, int columns,
             int rows, const Vector3& normal) {
    // Holds the builder's numbers of this grid's vertices, row by row, as the builder may already
    // contain other faces. A row has one vertex more than it has cells: 10 x 10 cells take 121
    // vertices.
    std::vector<uint32_t> index;
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            float u = static_cast<float>(c) / static_cast<float>(columns);
            float v = static_cast<float>(r) / static_cast<float>(rows);
            index.push_back(builder.Vertex(corner + across * u + along * v, {u, v}));
        }
    auto at = [&](int r, int c) { return index[static_cast<size_t>(r * (columns + 1) + c)]; };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) builder.Quad(at(r, c), at(r + 1, c), at(r + 1, c + 1), at(r, c + 1), normal);
}

std::unique_ptr<Mesh> MakeCube() {
    MeshBuilder builder;
    struct Face {
        Vector3 normal, across, along;
    };
    const std::array<Face, 6> faces = {{{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
                                        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                                        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
                                        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}}};
    // Each face gets four vertices of its own, 24 in all, so that each can show the full 0 to 1
    // range of the texture. The corner is the face's centre less half of both edges: (-0.5, -0.5,
    // -0.5) for the first face.
    for (const Face& face : faces)
        AddGrid(builder, face.normal * 0.5f - face.across * 0.5f - face.along * 0.5f, face.across, face.along, 1, 1,
                face.normal);
    return builder.Build("Cube");
}

// A sphere of radius 0.5 whose upper and lower halves are pushed apart by `stretch`: a capsule when above 0.
std::unique_ptr<Mesh> MakeRoundShape(const char* name, float stretch, int segments, int rings) {
    MeshBuilder builder;
    std::vector<std::vector<uint32_t>> rows;
    auto addRing = [&](float latitude, float shift) {
        std::vector<uint32_t> ring;
        // The last column repeats the first one's position with u = 1; sharing the vertex would
        // squeeze the whole texture backwards into the last segment.
        for (int s = 0; s <= segments; ++s) {
            float longitude = 2 * math::Pi * static_cast<float>(s) / static_cast<float>(segments);
            Vector3 p{std::cos(latitude) * std::sin(longitude) * 0.5f, std::sin(latitude) * 0.5f + shift,
                      std::cos(latitude) * std::cos(longitude) * 0.5f};
            // Maps the full height to 0 to 1. With a stretch of 0.5, y runs from -1 to 1 and the
            // two equators at -0.5 and 0.5 get v = 0.25 and 0.75.
            float v = (p.y + 0.5f + stretch) / (1 + 2 * stretch);
            ring.push_back(builder.Vertex(p, {static_cast<float>(s) / static_cast<float>(segments), v}));
        }
        rows.push_back(std::move(ring));
    };
    for (int r = 0; r <= rings; ++r) {
        float latitude = -math::Pi / 2 + math::Pi * static_cast<float>(r) / static_cast<float>(rings);
        // A capsule repeats its equator: once for the lower cap, once for the upper.
        if (stretch > 0 && 2 * r == rings) addRing(latitude, -stretch);
        // With 8 rings and a stretch of 0.5, ring 4 is added at y = -0.5 and again at 0.5, and the
        // strip between them is the straight wall. A capsule needs an even `rings` for this, since
        // an odd number has no ring on the equator.
        addRing(latitude, 2 * r >= rings ? stretch : -stretch);
    }
    for (size_t r = 0; r + 1 < rows.size(); ++r)
        for (int s = 0; s < segments; ++s) {
            auto col = static_cast<size_t>(s);
            // a and d lie on the lower ring, b and c on the upper. In the lowest strip a and d are
            // both the pole, in the highest b and c are, so one of the pair is left out there.
            uint32_t a = rows[r][col], b = rows[r + 1][col], c = rows[r + 1][col + 1], d = rows[r][col + 1];
            Vector3 mid = (builder.at(a) + builder.at(c)) * 0.5f;
            // Points away from the nearest place on the inner axis, which reaches from -stretch to
            // stretch: level along the wall, slanted on the caps. For a sphere that place is the
            // centre.
            Vector3 outside = mid - Vector3(0, math::Clamp(mid.y, -stretch, stretch), 0);
            // Quads at the poles collapse to triangles.
            if (r == 0)
                builder.Triangle(a, b, c, outside);
            else if (r + 2 == rows.size())
                builder.Triangle(a, b, d, outside);
            else
                builder.Quad(a, b, c, d, outside);
        }
    return builder.Build(name);
}

// Radius 0.5 and height 2, the same extent as the capsule with a stretch of 0.5. Each segment
// gives four triangles: two for the side and one for each cap.
std::unique_ptr<Mesh> MakeCylinder(int segments) {
    MeshBuilder builder;
    std::vector<uint32_t> bottom, top;
    uint32_t bottomCentre = builder.Vertex({0, -1, 0}, {0.5f, 0.5f});
    uint32_t topCentre = builder.Vertex({0, 1, 0}, {0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
        float angle = 2 * math::Pi * static_cast<float>(s) / static_cast<float>(segments);
        float x = std::sin(angle) * 0.5f, z = std::cos(angle) * 0.5f;
        float u = static_cast<float>(s) / static_cast<float>(segments);
        bottom.push_back(builder.Vertex({x, -1, z}, {u, 0}));
        top.push_back(builder.Vertex({x, 1, z}, {u, 1}));
    }
    for (size_t s = 0; s < static_cast<size_t>(segments); ++s) {
        Vector3 outside = (builder.at(bottom[s]) + builder.at(bottom[s + 1])) * 0.5f;
        // The midpoint lies on the bottom rim at y = -1; without its height it points straight out
        // from the axis.
        outside.y = 0;
        builder.Quad(bottom[s], top[s], top[s + 1], bottom[s + 1], outside);
        builder.Triangle(bottomCentre, bottom[s], bottom[s + 1], {0, -1, 0});
        builder.Triangle(topCentre, top[s], top[s + 1], {0, 1, 0});
    }
    return builder.Build("Cylinder");
}

std::unique_ptr<Mesh> MakePlane() {
    MeshBuilder builder;
    AddGrid(builder, {-5, 0, -5}, {10, 0, 0}, {0, 0, 10}, 10, 10, {0, 1, 0});
    return builder.Build("Plane");
}

std::unique_ptr<Mesh> MakeQuad() {
    MeshBuilder builder;
    AddGrid(builder, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1, {0, 0, -1});
    return builder.Build("Quad");
}

// `mesh` takes ownership of `coarse`. Nested calls build a chain, so the inner pair must run from
// finer to coarser.
std::unique_ptr<Mesh> WithLowDetail(std::unique_ptr<Mesh> mesh, std::unique_ptr<Mesh> coarse) {
    mesh->SetLowDetail(std::move(coarse));
    return mesh;
}

// The shared primitive meshes of one engine run.
class PrimitiveMeshes final : public EngineService {
public:
    explicit PrimitiveMeshes(Engine&) {}
    // The service keeps ownership, and every caller asking for a type gets the same mesh, so a
    // change to it shows wherever it is used. The type's value is the slot, so a new type needs
    // `meshes_` to grow.
    Mesh* Get(PrimitiveType type) {
        auto& slot = meshes_[static_cast<size_t>(type)];
        if (!slot) slot = MakePrimitiveMesh(type);
        return slot.get();
    }

private:
    std::array<std::unique_ptr<Mesh>, 6> meshes_;
};

}  // namespace

std::unique_ptr<Mesh> MakePrimitiveMesh(PrimitiveType type) {
    switch (type) {
    // Two coarser versions each: the far course shows thousands of these a few pixels high.
    case PrimitiveType::Sphere:
        // The three versions have 168, 48 and 16 triangles: a strip at a pole counts one per
        // segment, the other strips two.
        return WithLowDetail(MakeRoundShape("Sphere", 0, 12, 8),
                             WithLowDetail(MakeRoundShape("Sphere", 0, 8, 4), MakeRoundShape("Sphere", 0, 8, 2)));
    case PrimitiveType::Capsule:
        return WithLowDetail(
            MakeRoundShape("Capsule", 0.5f, 12, 8),
            WithLowDetail(MakeRoundShape("Capsule", 0.5f, 8, 4), MakeRoundShape("Capsule", 0.5f, 8, 2)));
    case PrimitiveType::Cylinder:
        return WithLowDetail(MakeCylinder(12), WithLowDetail(MakeCylinder(8), MakeCylinder(4)));
    case PrimitiveType::Cube: return MakeCube();
    case PrimitiveType::Plane: return MakePlane();
    case PrimitiveType::Quad: return MakeQuad();
    }
    // Reached just for a value that is none of the types above.
    return MakeCube();
}

const char* PrimitiveTypeName(PrimitiveType type) { return EnumNames<PrimitiveType>::names[static_cast<size_t>(type)]; }

// The match is exact, including case; an unknown name gives nullopt, not a default shape.
std::optional<PrimitiveType> PrimitiveTypeNamed(std::string_view name) {
    for (size_t i = 0; i < EnumNames<PrimitiveType>::count; ++i)
        if (name == EnumNames<PrimitiveType>::names[i]) return static_cast<PrimitiveType>(i);
    return std::nullopt;
}

Mesh* PrimitiveMesh(PrimitiveType type) { return Engine::Current().service<PrimitiveMeshes>().Get(type); }

GameObject* CreatePrimitive(PrimitiveType type, std::string name) {
    // An empty name is replaced by the type's own, such as "Cube" for a cube.
    GameObject* object = GameObject::Create(name.empty() ? PrimitiveTypeName(type) : std::move(name));
    object->AddComponent<MeshFilter>()->sharedMesh = PrimitiveMesh(type);
    object->AddComponent<MeshRenderer>()->sharedMaterials = {Material::Default()};
    return object;
}

}  // namespace platform
