/*
 * Deforms a copy of a mesh by running one spring per vertex in world space. Start makes the copy
 * and places each spring on its vertex; FixedUpdate then moves the springs towards the transformed
 * rest vertices and writes the blended result to the copy. Because the springs stay in world
 * space, moving the transform shifts their targets and leaves them lagging behind.
 */
#include "effects/JellyMesh.h"

#include "platform/render/MeshFilter.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Transform.h"

PLATFORM_REGISTER_COMPONENT(game::JellyMesh)

namespace game {

using platform::Vector3;
namespace math = platform::math;

// With m = 1, s = 1 and d = 0.75, a resting point 1 away from its target moves 0.75 in the first
// step. The next has force 0.25 and velocity (0.75 + 0.25) * 0.75 = 0.75, which carries it to 1.5,
// past the target.
void JellyMesh::JellyVertex::Shake(const Vector3& target, float m, float s, float d) {
    Force = (target - Position) * s;
    velocity = (velocity + Force / m) * d;
    Position += velocity;
    if (glm::length(velocity + Force / m) < 0.001f) Position = target;
}

void JellyMesh::Start() {
    auto* filter = GetComponent<platform::MeshFilter>();
    platform::Mesh* shared = filter ? filter->sharedMesh.get() : nullptr;
    if (!shared) return;
    OriginalMesh = shared;
    MeshClone = shared->Clone();
    filter->sharedMesh = MeshClone.get();
    _renderer = GetComponent<platform::MeshRenderer>();
    const platform::Matrix4& toWorld = transform()->localToWorldMatrix();
    const std::vector<Vector3>& vertices = MeshClone->vertices();
    jv.clear();
    jv.reserve(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
        jv.emplace_back(static_cast<int>(i), math::TransformPoint(toWorld, vertices[i]));
}

void JellyMesh::FixedUpdate() {
    platform::Mesh* original = OriginalMesh.get();
    // Each spring's ID indexes the rest vertices, so the counts must still match.
    if (!original || !MeshClone || original->vertexCount() != static_cast<int>(jv.size())) return;
    // Starting from the rest vertices each step keeps deformations from adding up.
    vertexArray = original->vertices();
    const platform::Matrix4& toWorld = transform()->localToWorldMatrix();
    const platform::Matrix4 toLocal = transform()->worldToLocalMatrix();
    platform::Bounds box = _renderer ? _renderer->bounds() : MeshClone->bounds().Transformed(toWorld);
    const float top = box.max().y, height = box.size().y;
    for (JellyVertex& v : jv) {
        Vector3& vertex = vertexArray[static_cast<size_t>(v.ID)];
        const Vector3 target = math::TransformPoint(toWorld, vertex);
        // In a box from y = 0 to 4, a target at y = 1 gets 1 - 3 / 4 = 0.25 of Intensity, one at
        // the top all of it.
        const float t = height > 0 ? Intensity * (1 - (top - target.y) / height) : Intensity;
        v.Shake(target, Mass, stiffness, damping);
        // A point resting on its target shows the rest vertex itself, not its round trip through world space.
        if (v.Position != target) vertex = math::Lerp(vertex, math::TransformPoint(toLocal, v.Position), t);
    }
    MeshClone->SetVertices(vertexArray);
    // The box follows the deformed shape, for culling and for the next step's heights.
    MeshClone->RecalculateBounds();
}

void JellyMesh::OnDestroy() {
    auto* filter = GetComponent<platform::MeshFilter>();
    // A mesh that other code has put on the filter since is left in place.
    if (filter && MeshClone && filter->sharedMesh.get() == MeshClone.get()) filter->sharedMesh = OriginalMesh;
}

void JellyMesh::VisitFields(platform::FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("Intensity", Intensity);
    visitor.Field("Mass", Mass);
    visitor.Field("stiffness", stiffness);
    visitor.Field("damping", damping);
}

}  // namespace game
