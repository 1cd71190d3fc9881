#include "platform/render/DrawList.h"

#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <numbers>
#include <numeric>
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

// Whether `box`, swept along `sweep` (the shape that the box and its shadow fill), lies wholly outside one
// of `planes`. Without a sweep, whether the box does.
bool Outside(const std::array<Vector4, 6>& planes, const Bounds& box, const Vector3& sweep = Vector3(0)) {
    for (const Vector4& plane : planes) {
        Vector3 normal(plane);
        float reach = glm::dot(box.extents, glm::abs(normal)) + std::max(glm::dot(normal, sweep), 0.0f);
        if (glm::dot(normal, box.center) + plane.w + reach < 0) return true;
    }
    return false;
}

// What batches are sorted and split by.
auto BatchKey(const DrawLook& look) {
    return std::make_tuple(look.transparent, look.unlit, look.mesh, look.subMesh, look.texture, look.mirrored);
}

// The top bits of an item's order; a look's rank sits below them, the depth in the low 32 bits.
constexpr uint64_t SeeThrough = uint64_t{1} << 63;
constexpr uint64_t Backdrop = uint64_t{1} << 62;

// The bits of `depth` as an integer that sorts as the float does.
uint64_t DepthOrder(float depth) {
    const auto bits = std::bit_cast<uint32_t>(depth);
    return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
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

// The size by which a shape's detail is chosen. A round shape's facets run around it, so a long thin one (a
// limb) shows them across its thickness and a flat one (a disc) across its width: the middle one of its three
// sizes, from its own box and the scale of `model`, whatever way it is turned. The factor keeps a ball's size
// at the half diagonal of its box, by which the detail steps were set.
float DetailSize(const Bounds& local, const Matrix4& model) {
    const Vector3 half = local.extents * Vector3(glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                                                 glm::length(Vector3(model[2])));
    const float middle = std::max(std::min(half.x, half.y), std::min(std::max(half.x, half.y), half.z));
    return middle * std::numbers::sqrt3_v<float>;
}

}  // namespace

void DrawList::Begin(const Matrix4& viewProjection, const Matrix4* shadowViewProjection) {
    instances.clear();
    batches.clear();
    shadowBatches.clear();
    looks_.clear();
    lastLook_ = 0;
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
    // The sun's view looks along the light, so its depth row points the way the light travels, and the depth
    // it spans (two units of clip space) is as far as a shadow can fall.
    const Vector3 depthRow{shadow[0][2], shadow[1][2], shadow[2][2]};
    const float depthScale = glm::length(depthRow);
    shadowSweep_ = depthScale > 0 ? depthRow * (2 / (depthScale * depthScale)) : Vector3(0);
}

DrawList::Visibility DrawList::Classify(const Bounds& box, bool castsShadow) const {
    const bool seen = !Outside(viewPlanes_, box);
    // A caster counts where it is in the shadow box and its shadow can fall somewhere the camera sees.
    const bool casts = shadows_ && castsShadow && !Outside(shadowPlanes_, box) &&
                       !Outside(viewPlanes_, box, shadowSweep_);
    const float depth = (viewProjection_ * Vector4(box.center, 1)).w;
    return {seen, casts, glm::dot(box.extents, box.extents) > depth * depth, depth};
}

void DrawList::Push(DrawLook look, const Mesh* castMesh, const DrawInstance& instance,
                    const Visibility& visibility) {
    const auto at = static_cast<uint32_t>(unsorted_.size());
    look.mirrored = glm::determinant(glm::mat3(instance.model)) < 0;
    if (visibility.seen) {
        const uint64_t order = look.transparent ? SeeThrough | DepthOrder(-visibility.depth)
                                                : (visibility.backdrop ? Backdrop : 0) | DepthOrder(visibility.depth);
        items_.push_back({order, LookIndex(look), at});
    }
    if (visibility.casts && !look.transparent) {
        DrawLook cast = look;
        cast.mesh = castMesh;
        shadowItems_.push_back({DepthOrder(visibility.depth), LookIndex(cast), at});
    }
    unsorted_.push_back(instance);
}

uint32_t DrawList::LookIndex(const DrawLook& look) {
    // Neighbouring renderers mostly share a look, and a frame has few of them.
    if (lastLook_ < looks_.size() && BatchKey(looks_[lastLook_]) == BatchKey(look)) return lastLook_;
    auto found = std::find_if(looks_.begin(), looks_.end(),
                              [&](const DrawLook& known) { return BatchKey(known) == BatchKey(look); });
    if (found == looks_.end()) found = looks_.insert(found, look);
    lastLook_ = static_cast<uint32_t>(found - looks_.begin());
    return lastLook_;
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
        const float size = DetailSize(mesh->bounds(), model);
        const Mesh* seenMesh = visibility.depth > 0 ? InDetail(*mesh, size * viewScale_ / visibility.depth) : mesh;
        const Mesh* castMesh = InDetail(*mesh, size * shadowScale_);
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
    std::vector<uint32_t> byKey(looks_.size());
    std::iota(byKey.begin(), byKey.end(), 0u);
    std::sort(byKey.begin(), byKey.end(),
              [&](uint32_t a, uint32_t b) { return BatchKey(looks_[a]) < BatchKey(looks_[b]); });
    lookRanks_.resize(looks_.size());
    for (size_t rank = 0; rank < byKey.size(); ++rank) lookRanks_[byKey[rank]] = static_cast<uint64_t>(rank) << 32;
    instances.reserve(items_.size() + shadowItems_.size());
    Batch(items_, batches);
    Batch(shadowItems_, shadowBatches);
}

void DrawList::Batch(std::vector<Item>& items, std::vector<DrawBatch>& out) {
    for (Item& item : items) item.order |= lookRanks_[item.look];
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.order < b.order; });
    uint32_t batchLook = 0;
    for (const Item& item : items) {
        if (out.empty() || item.look != batchLook) {
            batchLook = item.look;
            out.push_back({looks_[item.look], static_cast<uint32_t>(instances.size()), 0});
        }
        instances.push_back(unsorted_[item.instance]);
        ++out.back().count;
    }
}

}  // namespace platform
