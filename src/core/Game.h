#pragma once
// The game controller: builds each level, holds what the level contains, walks the level's status from
// waiting through the race to the settlement, starts the runners and picks the live virtual camera.
//
// Camera types are indices into `cineCameras`, the scene's virtual cameras sorted by name: 0 intro (a cut in
// at level entry), 1 race, 2 death, 3 victory (each blended over 2 seconds).

#include "core/GameStatus.h"
#include "core/SceneSingleton.h"
#include "platform/render/VirtualCamera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

#include <cstdint>
#include <vector>

namespace game {

class Game final : public SceneSingleton<Game> {
    PLATFORM_COMPONENT(Game)

public:
    using ObjectList = std::vector<platform::Ref<platform::GameObject>>;

    GameStatus gameStatus = GameStatus::WAITIING;
    platform::Ref<platform::GameObject> level;
    platform::Ref<platform::GameObject> main_ui;
    ObjectList effects;  // torn down at each level entry
    ObjectList players;  // element 0 is the player's runner
    ObjectList soldiers;
    ObjectList bombs;  // torn down at each level entry

    // Advances the status when `status` is higher than the current one and runs the new status's action;
    // any other request is ignored.
    void SetGameStatus(GameStatus status);
    // Lets every runner whose isAI equals `isAI` move.
    void StartGame(bool isAI);
    void EnterGameScene() { EnterLevel(); }
    // Tears the current level down at once and builds the next one in the same frame.
    void EnterLevel();
    void ResetData();

    // Makes the camera of this type the live one: the intro camera cuts in, every other blends over 2 s.
    void SwitchCineCamera(int type);
    platform::VirtualCamera* GetCineCamera(int type) const;
    // The camera brain's blend time for the switches that follow.
    void SetCineBlendTime(float time);

    // Level assembly: the player's runner at the level's start, its stretcher at the runner's hanging point,
    // the rear bearer behind it, and the list of the level's soldiers.
    platform::GameObject* GeneratePlayer();
    platform::GameObject* GenerateStrecher(platform::GameObject* player_obj);
    platform::GameObject* GeneratePet(platform::GameObject* player_obj);
    void InitAllSoldier();

    // How many level entries have begun since start-up; a delayed step of one level checks it so that it
    // never acts on the next one.
    uint64_t levelEntries() const { return levelEntries_; }

    void VisitFields(platform::FieldVisitor& visitor) override;

protected:
    // Collects and orders the cameras and finds the main camera before the service registers, so that
    // nobody reaches a Game without them.
    void OnCreate() override;

private:
    // The map to build for the sequential level `levelId`, storing a random pick above level 5.
    int ChooseMap(int levelId);

    std::vector<platform::Ref<platform::VirtualCamera>> cineCameras;
    platform::Ref<platform::GameObject> mainCamera;
    platform::Ref<platform::Transform> bornPos;
    platform::Ref<platform::GameObject> _pet;
    platform::Ref<platform::GameObject> _stretcher;
    uint64_t levelEntries_ = 0;
};

}  // namespace game
