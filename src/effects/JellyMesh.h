#pragma once
// Makes a rigid model look soft: every vertex of the model's mesh trails its rest place on a damped spring,
// more so towards the top of the model, and wobbles back into shape when the model stops. On its first
// frame the component gives the model a copy of its mesh to show; each physics step it moves the springs
// and writes the copy's vertices: each the blend from its rest place to its spring's point, by the vertex's
// height in the model's box times `Intensity`. The step has no time factor: the feel belongs to the physics
// rate.
//
// A model whose box has no height has no place from bottom to top to weigh by; it then wobbles everywhere
// as the top of a model does, by `Intensity`.

#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Behaviour.h"

#include <memory>
#include <vector>

namespace game {

class JellyMesh final : public platform::Behaviour {
    PLATFORM_COMPONENT(JellyMesh)

public:
    // One vertex on its spring, in world space.
    class JellyVertex {
    public:
        int ID;                      // index of the vertex in the mesh
        platform::Vector3 Position;  // where the spring has got to
        platform::Vector3 velocity{0, 0, 0};
        platform::Vector3 Force{0, 0, 0};  // of the last step

        JellyVertex(int _id, const platform::Vector3& _pos) : ID(_id), Position(_pos) {}

        // One step towards `target` with mass `m`, stiffness `s` and damping `d`; a point that has all but
        // stopped is put on its target exactly.
        void Shake(const platform::Vector3& target, float m, float s, float d);
    };

    float Intensity = 1;  // scales the blend from rest shape to spring shape
    float Mass = 1;
    float stiffness = 1;
    float damping = 0.75f;  // the velocity is multiplied by it every step

    // The model's own mesh as authored, never changed, and the copy that the model shows and that is
    // deformed; null before the first frame.
    platform::Mesh* originalMesh() const { return OriginalMesh.get(); }
    platform::Mesh* meshClone() const { return MeshClone.get(); }
    const std::vector<JellyVertex>& springs() const { return jv; }

    void Start() override;
    void FixedUpdate() override;
    void VisitFields(platform::FieldVisitor& visitor) override;

protected:
    // The model shows its own mesh again.
    void OnDestroy() override;

private:
    platform::Ref<platform::Mesh> OriginalMesh;
    std::unique_ptr<platform::Mesh> MeshClone;
    platform::Ref<platform::MeshRenderer> _renderer;
    std::vector<JellyVertex> jv;
    std::vector<platform::Vector3> vertexArray;
};

}  // namespace game
