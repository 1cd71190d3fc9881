#include "platform/ui/Canvas.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasService.h"
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace platform {

PLATFORM_REGISTER_COMPONENT(Canvas)

namespace {

// What the groups above an element say about it.
struct Inherited {
    float alpha = 1;
    bool blocksRaycasts = true;
};

// Calls `visit(graphic, inherited)` for every enabled graphic on an active object below `at`, in drawing
// order.
// Every element has a transform and a rectangle transform: a check of the exact type spares them the searches
// by class below.
bool IsPlacement(const Component& component) {
    const std::type_info& type = typeid(component);
    return type == typeid(Transform) || type == typeid(RectTransform);
}

// Calls `visit(graphic, inherited)` for every enabled graphic on an active object below `at`, in drawing
// order.
template <class Visit>
void Walk(const Transform& at, Inherited inherited, Visit& visit) {
    const GameObject& object = *at.gameObject();
    if (!object.activeInHierarchy() || !object.IsAlive()) return;
    // A group applies to the graphics of its own object too, whatever the order of the components.
    for (const auto& component : object.components()) {
        if (IsPlacement(*component)) continue;
        if (auto* group = dynamic_cast<CanvasGroup*>(component.get());
            group && group->enabled() && group->IsAlive()) {
            Inherited above = group->ignoreParentGroups ? Inherited{} : inherited;
            inherited = {above.alpha * group->alpha, above.blocksRaycasts && group->blocksRaycasts};
        }
    }
    for (const auto& component : object.components()) {
        if (IsPlacement(*component)) continue;
        if (auto* graphic = dynamic_cast<Graphic*>(component.get());
            graphic && graphic->enabled() && graphic->IsAlive())
            visit(*graphic, inherited);
    }
    for (const Transform* child : at.children()) Walk(*child, inherited, visit);
}

}  // namespace

void Canvas::LayOut(Vector2 screenSize, const PixelRect& safeArea) {
    Vector2 ratio = screenSize / glm::max(referenceResolution, Vector2(1));
    float blend = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    scaleFactor_ = std::exp(std::log(ratio.x) * (1 - blend) + std::log(ratio.y) * blend);

    PixelRect area = fitSafeArea ? safeArea : PixelRect{{0, 0}, screenSize};
    Vector2 centre = (area.min + area.max) * 0.5f;
    // Only a change is written: a write makes every element's world matrix be worked out again.
    const Vector3 position{centre.x, screenSize.y - centre.y, 0};
    Transform& placed = *transform();
    if (placed.position() != position || placed.rotation() != Quaternion(1, 0, 0, 0))
        placed.SetPositionAndRotation(position, Quaternion(1, 0, 0, 0));
    if (placed.localScale() != Vector3(scaleFactor_)) placed.SetLocalScale(Vector3(scaleFactor_));

    RectTransform* rect = RectTransformOf(*gameObject());
    if (!rect) return;
    rect->anchorMin_ = rect->anchorMax_ = rect->pivot_ = {0.5f, 0.5f};
    rect->sizeDelta_ = area.size() / scaleFactor_;
    rect->LayOut({});
}

void Canvas::AddOverlay(OverlayList& list) {
    auto draw = [&list](Graphic& graphic, const Inherited& inherited) {
        if (graphic.rectTransform()) graphic.Fill(list, inherited.alpha);
    };
    Walk(*transform(), {}, draw);
}

Canvas::Hit Canvas::Raycast(Vector2 worldPoint) {
    Hit hit;
    const Vector3 point{worldPoint, 0};
    // Everything is visited; the last one hit is drawn over the others.
    auto test = [&](Graphic& graphic, const Inherited& inherited) {
        RectTransform* rect = graphic.rectTransform();
        if (graphic.raycastTarget && inherited.blocksRaycasts && rect && rect->ContainsWorldPoint(point))
            hit.graphic = &graphic;
    };
    Walk(*transform(), {}, test);
    if (hit.graphic) hit.button = hit.graphic->gameObject()->GetComponentInParent<Button>();
    return hit;
}

void Canvas::OnCreate() {
    if (!RectTransformOf(*gameObject())) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    service_ = &CanvasService::Current();
    service_->Add(*this);
}

void Canvas::OnDisable() {
    if (service_) service_->Remove(*this);
    service_ = nullptr;
}

void Canvas::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("referenceResolution", referenceResolution);
    visitor.Field("matchWidthOrHeight", matchWidthOrHeight);
    visitor.Field("fitSafeArea", fitSafeArea);
    visitor.Field("sortingOrder", sortingOrder);
}

}  // namespace platform
