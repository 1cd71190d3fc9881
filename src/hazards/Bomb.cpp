/*
 * Takes a bomb from hidden, through its flight and its burning fuse, to the explosion. SetPointB
 * must come before ThrowBomb, which reads the landing point and works out the launch velocity;
 * FixedUpdate then moves the bomb itself until a low height or a collision sets isStop. From there
 * every physics step goes to Land, where prepareBomb lets the fuse and the delayed Explode be set
 * up once. Nothing here resets the flags or dTime, so a bomb serves for one throw.
 */
#include "hazards/Bomb.h"

#include "core/BehaviourExtensions.h"
#include "core/Game.h"
#include "core/ResManager.h"
#include "effects/ParticleAutoDestroyed.h"
#include "effects/Sounds.h"
#include "platform/app/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/World.h"
#include "runners/PlayerCharactor.h"

#include <cmath>
#include <string_view>

PLATFORM_REGISTER_COMPONENT(game::Bomb)

namespace game {

namespace {

constexpr float DegreesPerRadian = 57.29578f;

// A copy of the effect template at `path`, played from its start, that removes itself once it has played.
platform::GameObject* PlayEffect(std::string_view path, std::string_view name) {
    ResManager* resources = ResManager::Instance();
    auto* original = resources ? resources->LoadAsset<platform::GameObject>(path, name) : nullptr;
    if (!original) return nullptr;
    platform::GameObject* effect = platform::Instantiate(original);
    // Stop comes first so that a system already running begins again. An effect without a particle
    // system is still returned.
    if (auto* particles = effect->GetComponent<platform::ParticleSystem>()) {
        particles->Stop();
        particles->Play();
    }
    effect->AddComponent<ParticleAutoDestroyed>();
    return effect;
}

}  // namespace

void Bomb::Start() {
    for (platform::MeshRenderer* renderer : gameObject()->GetComponentsInChildren<platform::MeshRenderer>(true)) {
        renderer->SetEnabled(false);
        meshRenderers.emplace_back(renderer);
    }
}

void Bomb::ThrowBomb() {
    for (const auto& renderer : meshRenderers)
        if (renderer) renderer->SetEnabled(true);
    _pointA = transform();
    platform::Vector3 a = transform()->position(), b = _pointB->position();
    // From (0, 6, 0) to (0, 0, 8) is 10 units, 0.5 s at speed 20. With g = -20 the launch velocity
    // is then 16 along z and -12 + 5 = -7 along y, and 6 - 7 × 0.5 - 10 × 0.25 = 0 is the target's
    // height.
    time = glm::distance(a, b) / ShotSpeed;
    // A landing point on the launch point is reached at once: the bomb drops where it is.
    speed = time > 0 ? platform::Vector3{(b.x - a.x) / time, (b.y - a.y) / time - g * time / 2, (b.z - a.z) / time}
                     : platform::Vector3{0, 0, 0};
    Gravity = {0, 0, 0};
    isStartThrow = true;
}

void Bomb::FixedUpdate() {
    if (!isStartThrow) return;
    platform::Transform* self = transform();
    // Tested before the move and on height alone: a throw that starts less than LandingHeight
    // above its target lands on its first step.
    if (isStop || self->position().y < _pointB->position().y + LandingHeight) {
        isStop = true;
        Land();
        return;
    }
    float step = platform::Time::deltaTime();
    dTime += step;
    Gravity.y = g * dTime;
    platform::Vector3 velocity = speed + Gravity;
    self->SetPosition(self->position() + velocity * step);
    currentAngle.x = Pitch(velocity);
    self->SetEulerAngles(currentAngle);
}

float Bomb::Pitch(const platform::Vector3& velocity) const {
    // The nose follows the arc of a throw along z. A throw with no z in it pitches by its sideways speed
    // instead, and one straight up or down points its nose that way.
    float along = velocity.z != 0 ? velocity.z : std::abs(velocity.x);
    // Avoids dividing by zero; a velocity of zero counts as falling and points the nose down.
    if (along == 0) return velocity.y > 0 ? -90.0f : 90.0f;
    // Rising at 10 with 10 along z gives -45, falling at 10 gives 45: a negative pitch lifts the
    // nose.
    return -std::atan(velocity.y / along) * DegreesPerRadian;
}

// Just marks the landing; the next FixedUpdate of a thrown bomb carries it out.
void Bomb::OnCollisionEnter(const platform::Collision& /*collision*/) { isStop = true; }

void Bomb::Land() {
    if (!gameObject()->GetComponent<platform::Rigidbody>()) gameObject()->AddComponent<platform::Rigidbody>();
    if (prepareBomb) return;
    prepareBomb = true;
    transform()->SetParent(nullptr, true);
    effect_1 = PlayEffect("Effects/boom", "boom");
    Sounds::Play(Sounds::BombLand);
    BehaviourExtensions::Delay(*this, LongTimeExplosion, [this] { Explode(); });
}

void Bomb::Update() {
    // The fuse effect is not made a child of the bomb, so it is moved here each frame; before the
    // landing there is none.
    if (platform::GameObject* effect = effect_1.get()) effect->transform()->SetPosition(transform()->position());
}

void Bomb::Explode() {
    Sounds::Play(Sounds::Blast);
    Game* game = Game::Instance();
    // The first player alone is told, and no distance is measured here: the runner gets the bomb
    // and the soldier count.
    if (game && !game->players.empty() && game->players[0])
        if (auto* runner = game->players[0]->GetComponent<PlayerCharactor>()) runner->IsBombed(gameObject(), DropSoldier);
    if (platform::GameObject* fire = PlayEffect("Effects/TallExplosionFire 1", "TallExplosionFire 1"))
        fire->transform()->SetPosition(transform()->position());
}

void Bomb::VisitFields(platform::FieldVisitor& visitor) {
    Behaviour::VisitFields(visitor);
    visitor.Field("LongTimeExplosion", LongTimeExplosion);
    visitor.Field("hurtDisc", hurtDisc);
    visitor.Field("ShotSpeed", ShotSpeed);
    visitor.Field("g", g);
    visitor.Field("DropSoldier", DropSoldier);
    visitor.Field("time", time);
    visitor.Field("_pointA", _pointA);
    visitor.Field("_pointB", _pointB);
    visitor.Field("speed", speed);
    visitor.Field("Gravity", Gravity);
    visitor.Field("currentAngle", currentAngle);
    visitor.Field("isStop", isStop);
    visitor.Field("dTime", dTime);
    visitor.Field("isStartThrow", isStartThrow);
    visitor.Field("prepareBomb", prepareBomb);
    visitor.Field("effect_1", effect_1);
    visitor.Field("meshRenderers", meshRenderers);
}

}  // namespace game
