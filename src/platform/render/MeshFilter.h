#pragma once
// Gives its object a mesh to draw. The shared mesh may be used by many objects; `mesh()` gives this object
// its own copy, made on first use, whose vertices code can read and write without touching the others.

#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

#include <memory>

namespace platform {

class MeshFilter final : public Component {
    PLATFORM_COMPONENT(MeshFilter)

public:
    Ref<Mesh> sharedMesh;

    // This object's own copy of the shared mesh, which the filter then shows; null without a shared mesh.
    Mesh* mesh();

    void VisitFields(FieldVisitor& visitor) override;

private:
    std::unique_ptr<Mesh> ownMesh_;
};

}  // namespace platform
