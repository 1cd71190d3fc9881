/*
 * Keeps a renderer's materials and works out its bounds in the world from the mesh of its filter.
 * Asking for material() or materials() swaps entries of the shared list for this renderer's own
 * copies, so changing those leaves other users of the source material alone.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/MeshFilter.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"

namespace platform {

PLATFORM_REGISTER_COMPONENT(MeshRenderer)

Material* MeshRenderer::sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0].get(); }

void MeshRenderer::SetSharedMaterial(Material* material) {
    if (sharedMaterials.empty())
        sharedMaterials.emplace_back(material);
    else
        sharedMaterials[0] = material;
}

// The index must lie within sharedMaterials. The first call puts the copy into the list, so a
// second finds both entries equal and returns the same copy. Once another material is set in that
// slot they differ, and the next call copies again.
Material* MeshRenderer::InstanceAt(size_t index) {
    Material* shown = sharedMaterials[index].get();
    if (!shown) return nullptr;
    if (instances_.size() <= index) instances_.resize(index + 1);
    if (instances_[index] != shown) {
        instances_[index] = Material::NewInstance(*shown);
        sharedMaterials[index] = instances_[index];
    }
    return instances_[index].get();
}

Material* MeshRenderer::material() { return sharedMaterials.empty() ? nullptr : InstanceAt(0); }

std::vector<Material*> MeshRenderer::materials() {
    std::vector<Material*> list;
    for (size_t i = 0; i < sharedMaterials.size(); ++i) list.push_back(InstanceAt(i));
    return list;
}

void MeshRenderer::SetMaterials(const std::vector<Material*>& list) {
    sharedMaterials.assign(list.begin(), list.end());
}

// The filter found is remembered, and looked up again only when the remembered one is null.
MeshFilter* MeshRenderer::meshFilter() const {
    MeshFilter* filter = filter_.get();
    if (!filter) {
        filter = GetComponent<MeshFilter>();
        filter_ = filter;
    }
    return filter;
}

Bounds MeshRenderer::bounds() const {
    MeshFilter* filter = meshFilter();
    Mesh* mesh = filter ? filter->sharedMesh.get() : nullptr;
    // Without a mesh the box has no size and sits at the object's position.
    if (!mesh) return {transform()->position(), {0, 0, 0}};
    return mesh->bounds().Transformed(transform()->localToWorldMatrix());
}

void MeshRenderer::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("sharedMaterials", sharedMaterials);
    visitor.Field("castShadows", castShadows);
}

}  // namespace platform
