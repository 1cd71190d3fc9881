#include "platform/render/DrawList.h"

#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace platform {

namespace {

// The six planes of a view volume, pointing inwards, from a view-projection matrix.
std::array<Vector4, 6> ViewPlanes(const Matrix4& m) {
    Vector4 row0{m[0][0], m[1][0], m[2][0], m[3][0]};
    Vector4 row1{m[0][1], m[1][1], m[2][1], m[3][1]};
    Vector4 row2{m[0][2], m[1][2], m[2][2], m[3][2]};
    Vector4 row3{m[0][3], m[1][3], m[2][3], m[3][3]};
    return {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
}

bool Outside(const std::array<Vector4, 6>& planes, const Bounds& box) {
    for (const Vector4& plane : planes) {
        Vector3 normal(plane);
        float reach = glm::dot(box.extents, glm::abs(normal));
        if (glm::dot(normal, box.center) + plane.w + reach < 0) return true;
    }
    return false;
}

// The mesh to draw, or one of its coarser versions, for something that spans `heightShare` of the view's
// height.
const Mesh* InDetail(const Mesh& mesh, float heightShare) {
    const Mesh* chosen = &mesh;
    for (float below = DrawList::LowDetailBelow; chosen->lowDetail() && heightShare < below;
         below *= DrawList::LowerDetailStep)
        chosen = chosen->lowDetail();
    return chosen;
}

}  // namespace

void DrawList::Begin(const Matrix4& viewProjection, const Matrix4* shadowViewProjection) {
    instances.clear();
    batches.clear();
    shadowBatches.clear();
    items_.clear();
    shadowItems_.clear();
    unsorted_.clear();
    culledCount = 0;
    viewProjection_ = viewProjection;
    viewPlanes_ = ViewPlanes(viewProjection);
    shadows_ = shadowViewProjection != nullptr;
    const Matrix4& shadow = shadows_ ? *shadowViewProjection : Matrix4(0);
    shadowPlanes_ = ViewPlanes(shadow);
    // The views turn and move but do not scale, so the length of this row is the projection's vertical scale:
    // how many half heights of the screen one metre spans, at a distance of one metre in the perspective view,
    // anywhere in the sun's orthographic one.
    auto verticalScale = [](const Matrix4& m) { return glm::length(Vector3(m[0][1], m[1][1], m[2][1])); };
    viewScale_ = verticalScale(viewProjection);
    shadowScale_ = verticalScale(shadow);
}

DrawList::Visibility DrawList::Classify(const Bounds& box, bool castsShadow) const {
    const bool seen = !Outside(viewPlanes_, box);
    const bool casts = shadows_ && castsShadow && !Outside(shadowPlanes_, box);
    return {seen, casts, (viewProjection_ * Vector4(box.center, 1)).w};
}

void DrawList::Push(DrawLook look, const Mesh* castMesh, const DrawInstance& instance,
                    const Visibility& visibility) {
    const auto at = static_cast<uint32_t>(unsorted_.size());
    look.mirrored = glm::determinant(glm::mat3(instance.model)) < 0;
    if (visibility.seen) items_.push_back({look, at, look.transparent ? -visibility.depth : visibility.depth});
    if (visibility.casts && !look.transparent) {
        DrawLook cast = look;
        cast.mesh = castMesh;
        shadowItems_.push_back({cast, at, visibility.depth});
    }
    unsorted_.push_back(instance);
}

void DrawList::Add(const std::vector<MeshRenderer*>& renderers) {
    Material* fallback = nullptr;
    for (MeshRenderer* renderer : renderers) {
        MeshFilter* filter = renderer->meshFilter();
        const Mesh* mesh = filter ? filter->sharedMesh.get() : nullptr;
        if (!mesh || mesh->subMeshCount() == 0 || renderer->sharedMaterials.empty()) continue;
        const Matrix4& model = renderer->transform()->localToWorldMatrix();
        const Bounds box = mesh->bounds().Transformed(model);
        const Visibility visibility = Classify(box, renderer->castShadows);
        if (!visibility.seen && !visibility.casts) {
            ++culledCount;
            continue;
        }
        const float radius = glm::length(box.extents);
        const Mesh* seenMesh =
            visibility.depth > 0 ? InDetail(*mesh, radius * viewScale_ / visibility.depth) : mesh;
        const Mesh* castMesh = InDetail(*mesh, radius * shadowScale_);
        for (int subMesh = 0; subMesh < mesh->subMeshCount(); ++subMesh) {
            size_t slot = std::min(static_cast<size_t>(subMesh), renderer->sharedMaterials.size() - 1);
            const Material* material = renderer->sharedMaterials[slot].get();
            if (!material) material = fallback ? fallback : (fallback = Material::Default());
            Push({seenMesh, subMesh, material->mainTexture.get(), material->isTransparent(), false}, castMesh,
                 {model, material->color,
                  {material->mainTextureScale.x, material->mainTextureScale.y, material->mainTextureOffset.x,
                   material->mainTextureOffset.y}},
                 visibility);
        }
    }
}

void DrawList::Add(const DrawLook& look, const DrawInstance& instance, const Bounds& bounds, bool castsShadow) {
    const Visibility visibility = Classify(bounds, castsShadow);
    if (!visibility.seen && !visibility.casts) {
        ++culledCount;
        return;
    }
    Push(look, look.mesh, instance, visibility);
}

void DrawList::Finish() {
    instances.reserve(items_.size() + shadowItems_.size());
    Batch(items_, batches);
    Batch(shadowItems_, shadowBatches);
}

void DrawList::Batch(std::vector<Item>& items, std::vector<DrawBatch>& out) {
    auto key = [](const DrawLook& look) {
        return std::make_tuple(look.transparent, look.unlit, look.mesh, look.subMesh, look.texture, look.mirrored);
    };
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        auto ka = key(a.look), kb = key(b.look);
        return ka < kb || (ka == kb && a.depth < b.depth);
    });
    for (const Item& item : items) {
        if (out.empty() || key(out.back().look) != key(item.look))
            out.push_back({item.look, static_cast<uint32_t>(instances.size()), 0});
        instances.push_back(unsorted_[item.instance]);
        ++out.back().count;
    }
}

}  // namespace platform
