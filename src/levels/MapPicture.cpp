#include "levels/MapPicture.h"

#include "core/Game.h"
#include "core/TransformExtensions.h"
#include "hazards/Grenade.h"
#include "hazards/Panzer.h"
#include "platform/app/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/scene/World.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// The camera's field, in degrees: narrow enough that a tank's height moves its top by a fraction of a pixel.
constexpr float FieldOfView = 2;
// Markers float this far over the ground under them, so that the ground never hides them.
constexpr float MarkerLift = 0.25f;
constexpr float PathWidth = 0.35f;
constexpr float OutlineWidth = 0.25f;
constexpr float LandingPointSize = 0.6f;
constexpr float SoldierBlotSize = 1.4f;
// The plain under the course reaches far beyond it: the picture frames the rest, with this much around it.
constexpr float Margin = 4;

const platform::Color PathColour{1, 0, 1, 1};           // a tank's way
const platform::Color RadarColour{0, 1, 1, 1};           // the box whose crossing wakes a tank in ambush
const platform::Color LandingColour{0, 0.15f, 1, 1};     // where a grenade post's bomb may come down
const platform::Color SoldierColour{0.55f, 0.95f, 0.2f, 1};  // under a wounded soldier, who lies flat and dun

platform::Material* MarkerMaterial(const platform::Color& colour) {
    platform::Material* material = platform::Material::NewInstance(*platform::Material::Default());
    material->color = colour;
    return material;
}

platform::Transform* LayMarker(platform::PrimitiveType shape, platform::Material* material) {
    platform::GameObject* marker = platform::CreatePrimitive(shape, "Map Marker");
    auto* renderer = marker->GetComponent<platform::MeshRenderer>();
    renderer->SetSharedMaterial(material);
    renderer->castShadows = false;
    return marker->transform();
}

// A flat bar over the ground from `from` to `to`, `width` across.
void LayBar(const platform::Vector3& from, const platform::Vector3& to, float width, platform::Material* material) {
    platform::Vector3 along = to - from;
    along.y = 0;
    float length = glm::length(along);
    platform::Transform* bar = LayMarker(platform::PrimitiveType::Cube, material);
    bar->SetPosition((from + to) * 0.5f + platform::Vector3{0, MarkerLift, 0});
    if (length > 0) bar->SetRotation(platform::math::LookRotation(along / length));
    bar->SetLocalScale({width, 0.05f, std::max(length, width)});
}

// The four sides of a box collider's footprint.
void LayOutline(const platform::BoxCollider& box, platform::Material* material) {
    const platform::Transform* at = box.transform();
    platform::Vector3 half = box.size() * 0.5f;
    platform::Vector3 corners[4];
    const float xs[4] = {-half.x, half.x, half.x, -half.x}, zs[4] = {-half.z, -half.z, half.z, half.z};
    for (int i = 0; i < 4; ++i) corners[i] = at->TransformPoint(box.center() + platform::Vector3{xs[i], -half.y, zs[i]});
    for (int i = 0; i < 4; ++i) LayBar(corners[i], corners[(i + 1) % 4], OutlineWidth, material);
}

void MarkTanks() {
    platform::Material* path = MarkerMaterial(PathColour);
    platform::Material* radar = MarkerMaterial(RadarColour);
    for (Panzer* tank : platform::FindObjectsOfType<Panzer>()) {
        const platform::Transform* at = tank->transform();
        LayBar(at->position(), at->position() + at->forward() * tank->MoveMaxDisctance, PathWidth, path);
        if (tank->MoveType == Panzer::MoveAmbush)
            if (auto* box = tank->GetComponent<platform::BoxCollider>()) LayOutline(*box, radar);
        tank->SetIsCanMove(true);  // shows the model of a tank that waits unseen
    }
}

void MarkLandingPoints() {
    platform::Material* landing = MarkerMaterial(LandingColour);
    for (Grenade* post : platform::FindObjectsOfType<Grenade>()) {
        platform::Transform* points = TransformExtensions::GetChildByName(post->transform(), "endPoints");
        if (!points) continue;
        for (const platform::Transform* point : points->children()) {
            platform::Vector3 at = point->position();
            LayBar(at, at + platform::Vector3{0, 0, LandingPointSize}, LandingPointSize, landing);
        }
    }
}

// A disc on the ground under each soldier, who would otherwise read as a few dark strokes.
void MarkSoldiers(const Game& game) {
    platform::Material* blot = MarkerMaterial(SoldierColour);
    for (const platform::Ref<platform::GameObject>& soldier : game.soldiers) {
        if (!soldier) continue;
        platform::Transform* disc = LayMarker(platform::PrimitiveType::Cylinder, blot);
        disc->SetPosition(soldier->transform()->position() * platform::Vector3{1, 0, 1} + platform::Vector3{0, 0.03f, 0});
        disc->SetLocalScale({SoldierBlotSize, 0.01f, SoldierBlotSize});
    }
}

// A plan is lit in white from straight above, whatever the map's time of day, so that every piece and marker
// shows its own colour; the shadows, cast around the camera far above everything, are left out.
void LightThePlan() {
    for (platform::RenderSettings* settings : platform::FindObjectsOfType<platform::RenderSettings>()) {
        settings->fog = false;
        settings->ambientColor = {0.45f, 0.45f, 0.45f, 1};
    }
    for (platform::Light* light : platform::FindObjectsOfType<platform::Light>()) {
        light->shadows = false;
        light->color = {1, 1, 1, 1};
        light->intensity = 0.6f;
        light->transform()->SetEulerAngles({90, 0, 0});
    }
    if (platform::GameObject* canvas = platform::GameObject::Find("Canvas")) canvas->SetActive(false);
}

}  // namespace

std::optional<MapPicturePlan> PlanMapPicture(float pixelsPerUnit, int longestSide, std::string& error) {
    Game* game = Game::Instance();
    if (!game || !game->level) {
        error = "no level is being played";
        return std::nullopt;
    }
    platform::Transform* plain = TransformExtensions::GetChildByName(game->level->transform(), "Ground");
    std::optional<platform::Bounds> seen;
    for (const platform::MeshRenderer* renderer :
         platform::Engine::Current().service<platform::RenderService>().renderers()) {
        if (!renderer->gameObject()->activeInHierarchy()) continue;
        if (plain && renderer->transform()->IsChildOf(plain)) continue;
        platform::Bounds drawn = renderer->bounds();
        if (!seen) seen = drawn;
        seen->Encapsulate(drawn.min());
        seen->Encapsulate(drawn.max());
    }
    if (!seen) {
        error = "the level draws nothing";
        return std::nullopt;
    }
    seen->extents += platform::Vector3{Margin, 0, Margin};
    platform::Vector3 size = seen->size();
    float scale = std::min(pixelsPerUnit, static_cast<float>(longestSide) / std::max({size.x, size.z, 1.0f}));
    auto pixels = [&](float units) { return std::max(1, static_cast<int>(std::lround(units * scale))); };
    return MapPicturePlan{*seen, pixels(size.x), pixels(size.z)};
}

bool FrameMapPicture(const MapPicturePlan& plan, std::string& error) {
    platform::Camera* camera = platform::Camera::main();
    if (!camera) {
        error = "the scene has no main camera";
        return false;
    }
    MarkTanks();
    MarkLandingPoints();
    if (const Game* game = Game::Instance()) MarkSoldiers(*game);
    LightThePlan();
    // Far enough above the top of everything that the narrow field spans the whole depth of the level; the
    // width follows from the picture's proportions.
    const platform::Bounds& seen = plan.seen;
    float height = seen.extents.z / std::tan(FieldOfView * 0.5f * platform::math::Deg2Rad);
    float top = seen.max().y + MarkerLift + 1;
    camera->transform()->SetPosition({seen.center.x, top + height, seen.center.z});
    camera->transform()->SetEulerAngles({90, 0, 0});
    camera->fieldOfView = FieldOfView;
    camera->nearClipPlane = height;
    camera->farClipPlane = height + (top - seen.min().y) + 1;
    return true;
}

}  // namespace game
