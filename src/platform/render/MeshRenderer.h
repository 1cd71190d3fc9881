#pragma once
// Draws the mesh of its object's MeshFilter: sub-mesh i with material i (the last material serves the
// sub-meshes beyond the list). `bounds()` is the box around the drawn mesh in world space.

#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/RenderService.h"

#include <cstddef>
#include <vector>

namespace platform {

class MeshFilter;

class MeshRenderer final : public RenderComponent<MeshRenderer> {
    PLATFORM_COMPONENT(MeshRenderer)

public:
    std::vector<Ref<Material>> sharedMaterials;
    bool castShadows = true;

    // The first material, or null.
    Material* sharedMaterial() const;
    void SetSharedMaterial(Material* material);
    // This renderer's own instance of its first material, made on first use and shown from then on.
    Material* material();
    // This renderer's own instances of every material, made on first use.
    std::vector<Material*> materials();
    // Shows exactly these materials.
    void SetMaterials(const std::vector<Material*>& list);

    // The world-space box around the mesh; an empty box at the object's position without a mesh.
    Bounds bounds() const;
    MeshFilter* meshFilter() const;

    void VisitFields(FieldVisitor& visitor) override;

private:
    friend class RenderService;

    Material* InstanceAt(size_t index);

    std::vector<Ref<Material>> instances_;  // the instances this renderer made, by material slot
    mutable Ref<MeshFilter> filter_;
    size_t registryIndex_ = 0;  // place in the render service's list
};

}  // namespace platform
