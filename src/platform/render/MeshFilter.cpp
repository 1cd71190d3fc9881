#include "platform/render/MeshFilter.h"

#include "platform/scene/ComponentRegistry.h"

namespace platform {

PLATFORM_REGISTER_COMPONENT(MeshFilter)

Mesh* MeshFilter::mesh() {
    Mesh* shown = sharedMesh.get();
    if (!shown) return nullptr;
    if (shown != ownMesh_.get()) {
        // A copied filter may share another object's copy; it gets one of its own.
        ownMesh_ = shown->Clone();
        sharedMesh = ownMesh_.get();
    }
    return ownMesh_.get();
}

void MeshFilter::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("sharedMesh", sharedMesh);
}

}  // namespace platform
