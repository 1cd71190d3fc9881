// The spawning of a level's actors: the player's runner, its stretcher, its rear bearer and the list of the
// level's soldiers.

#include "core/Game.h"
#include "core/ResManager.h"
#include "core/TransformExtensions.h"
#include "platform/scene/World.h"
#include "runners/IKController.h"
#include "runners/Pet.h"
#include "runners/PlayerCharactor.h"
#include "runners/PlayerController.h"
#include "stretcher/Stretcher.h"

#include <string>
#include <string_view>

namespace game {

namespace {

// The rear bearer starts this far behind its runner along world Z.
constexpr float PetDistance = 2.823f;

// A copy of the template at `path`, named like the template, without a suffix. Throws when the template is
// missing: a level cannot go on without its actors.
platform::GameObject* Spawn(std::string_view path, std::string_view assetName) {
    auto* original = ResManager::Instance()->LoadAsset<platform::GameObject>(path, assetName);
    if (!original) throw platform::MissingReference("the template '" + std::string(path) + "' does not load");
    platform::GameObject* copy = platform::Instantiate(original);
    copy->SetName(original->name());
    return copy;
}

platform::Transform& Child(platform::Transform* root, std::string_view name) {
    platform::Transform* child = TransformExtensions::GetChildByName(root, name);
    if (!child) throw platform::MissingReference("'" + root->name() + "' has no child '" + std::string(name) + "'");
    return *child;
}

template <class T>
T& ComponentBelow(platform::GameObject* root) {
    T* found = root->GetComponentInChildren<T>();
    if (!found)
        throw platform::MissingReference("'" + root->name() + "' has no " + std::string(T::StaticTypeName));
    return *found;
}

}  // namespace

platform::GameObject* Game::GeneratePlayer() {
    platform::GameObject* player = Spawn("Characters/Player_Doctor", "Player_Doctor");
    player->transform()->SetPosition(Child(&*bornPos, "P_0").position());
    player->AddComponent<PlayerController>();
    auto* runner = player->AddComponent<PlayerCharactor>();
    runner->isAI = false;
    runner->id = 0;
    runner->SetCharactorName("Me");
    players.emplace_back(player);
    return player;
}

platform::GameObject* Game::GenerateStrecher(platform::GameObject* player_obj) {
    platform::GameObject* copy = Spawn("Characters/Stretcher", "Stretcher");
    auto& stretcher = ComponentBelow<Stretcher>(copy);
    auto& hands = ComponentBelow<IKController>(player_obj);
    hands.F_L = stretcher.F_L;
    hands.F_R = stretcher.F_R;
    copy->transform()->SetPosition(Child(player_obj->transform(), "HangingPoint").position());
    ComponentBelow<PlayerCharactor>(player_obj)._stretcher = &stretcher;
    return copy;
}

platform::GameObject* Game::GeneratePet(platform::GameObject* player_obj) {
    platform::GameObject* copy = Spawn("Characters/Pet_Doctor", "Pet_Doctor");
    auto& runner = ComponentBelow<PlayerCharactor>(player_obj);
    Stretcher& stretcher = *runner._stretcher;
    auto& hands = ComponentBelow<IKController>(copy);
    hands.B_L = stretcher.B_L;
    hands.B_R = stretcher.B_R;
    copy->transform()->SetPosition(player_obj->transform()->position() - platform::Vector3{0, 0, PetDistance});
    runner._pet = &ComponentBelow<Pet>(copy);
    return copy;
}

void Game::InitAllSoldier() {
    platform::Transform& holder = Child(level->transform(), "Soldiers");
    for (platform::Transform* child : holder.children()) soldiers.emplace_back(child->gameObject());
}

}  // namespace game
