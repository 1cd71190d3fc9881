/*
 * Runs a level from teardown to settlement. Entering a level destroys the old content, puts the
 * status back to the start, then loads the overlay and a map and spawns the actors in an order
 * where later ones use earlier ones. From there status requests drive the rest: they switch
 * cameras and music, start the runners and finally raise GAME_OVER on the event bus. The entry
 * counter ties the delayed settlement to the level that asked for it.
 */
#include "core/Game.h"

#include "core/BehaviourExtensions.h"
#include "core/CultureCompare.h"
#include "core/DataManager.h"
#include "core/EventManager.h"
#include "core/GameLaunch.h"
#include "core/ResManager.h"
#include "core/TransformExtensions.h"
#include "effects/Sounds.h"
#include "platform/app/Log.h"
#include "platform/app/Random.h"
#include "platform/app/Trace.h"
#include "platform/device/Device.h"
#include "platform/render/CameraBrain.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/World.h"
#include "platform/ui/RectTransform.h"
#include "runners/PlayerCharactor.h"
#include "ui/MainUI.h"

#include <algorithm>
#include <string>

PLATFORM_REGISTER_COMPONENT(game::Game)

namespace game {

namespace {

constexpr int IntroCamera = 0, RaceCamera = 1;
constexpr float CameraBlend = 2;     // seconds, every switch but the one to the intro camera
constexpr float SettleDelay = 1;     // seconds from the end of the run to the settlement
constexpr int FixedMapCount = 5;     // levels 1 to 5 play their own map, later levels a random one

// Destruction is immediate because the next level is built in the same frame and must not meet
// objects of the old one. References that no longer lead to a live object are skipped.
template <class T>
void DestroyNow(const platform::Ref<T>& target) {
    if (T* alive = target.get()) platform::DestroyImmediate(alive);
}

}  // namespace

void Game::OnCreate() {
    for (platform::VirtualCamera* camera : platform::FindObjectsOfType<platform::VirtualCamera>())
        cineCameras.emplace_back(camera);
    // The sorted position is the camera type used everywhere else, so renaming a camera can change
    // its role. Digits compare one by one: a name ending in 10 comes before one ending in 2.
    std::sort(cineCameras.begin(), cineCameras.end(), [](const auto& a, const auto& b) {
        return CultureCompare(a->gameObject()->name(), b->gameObject()->name()) < 0;
    });
    mainCamera = platform::GameObject::Find("Main Camera");
    SingletonCreate();
}

void Game::SetGameStatus(GameStatus status) {
    // A repeated request stops here, so a second SETTLE does not raise GAME_OVER again. Steps may
    // be skipped: a request for SETTLE during GAMING passes.
    if (gameStatus >= status) return;
    platform::Trace::Event("status", {{"from", platform::EnumName(gameStatus)}, {"to", platform::EnumName(status)}});
    // Stored before the action runs, so code called from the action sees the new status and cannot
    // start the same action again.
    gameStatus = status;
    switch (status) {
    case GameStatus::WAITIING:
        SwitchCineCamera(IntroCamera);
        Sounds::StartMusic();
        break;
    case GameStatus::GAMING:
        SwitchCineCamera(RaceCamera);
        StartGame(false);
        StartGame(true);
        break;
    case GameStatus::READY_SETTLE:
        // A level entered meanwhile has its own status: the settlement belongs to this level only.
        BehaviourExtensions::Delay(*this, SettleDelay, [this, entry = levelEntries_] {
            if (entry == levelEntries_) SetGameStatus(GameStatus::SETTLE);
        });
        break;
    case GameStatus::SETTLE:
        Sounds::StopMusic();
        if (EventManager* bus = EventManager::Instance()) bus->Emit(CTEventType::GAME_OVER, {int32_t{1}});
        break;
    case GameStatus::NONE: break;
    }
}

void Game::StartGame(bool isAI) {
    for (const auto& player : players) {
        platform::GameObject* runnerObject = player.get();
        if (!runnerObject) continue;
        // PlayerCharactor is tried first, then the base type; an object with neither is passed
        // over.
        Charactor* runner = runnerObject->GetComponent<PlayerCharactor>();
        if (!runner) runner = runnerObject->GetComponent<Charactor>();
        if (runner && runner->isAI == isAI) runner->StartGame();
    }
}

void Game::EnterLevel() {
    // Counted before anything else, so that a settlement still pending from the previous level no
    // longer matches and does nothing.
    ++levelEntries_;
    ResetData();
    // Must follow ResetData: only from NONE does the forward-only check let WAITIING through. The
    // intro camera and the music start here, before the map exists.
    SetGameStatus(GameStatus::WAITIING);

    ResManager* resources = ResManager::Instance();
    DataManager* data = DataManager::Instance();
    if (!resources || !data) return;  // shutting down

    // A missing overlay does not stop the level; the map is still built without it.
    if (auto* overlay = resources->LoadAsset<platform::GameObject>("GUI/main_ui", "main_ui")) {
        platform::GameObject* copy = platform::Instantiate(overlay);
        copy->SetName(overlay->name());
        main_ui = copy;
        if (platform::GameObject* canvas = platform::GameObject::Find("Canvas"))
            copy->transform()->SetParent(canvas->transform(), false);
        // The overlay's rectangle turns with its transform.
        if (platform::RectTransformOf(*copy)) copy->transform()->SetLocalEulerAngles({0, 0, 0});
        copy->AddComponent<MainUI>();
    }

    int n = data->LevelId();
    // Reports the sequential number, not the map: level 12 is reported as 12 even when it plays
    // map 4.
    platform::Device::analytics().LevelStarted(std::to_string(n));
    int map = ChooseMap(n);

    std::string levelPath = "Maps/level" + std::to_string(map);
    auto* levelTemplate = resources->LoadAsset<platform::GameObject>(levelPath, "level" + std::to_string(map));
    if (!levelTemplate) {
        platform::Log::Warning("The level template '" + levelPath + "' is missing: level " + std::to_string(n) +
                               " cannot be built");
        return;
    }
    // The maps come round again at random: a map once read stays loaded, so that entering it later copies
    // it without reading and building its file again.
    levelTemplate->SetHideFlags(levelTemplate->hideFlags() | platform::HideFlags::DontUnloadUnusedAsset);
    platform::GameObject* built = platform::Instantiate(levelTemplate);
    built->SetName(levelTemplate->name());
    level = built;
    platform::Trace::Event("level", {{"level", int64_t{n}}, {"map", int64_t{map}}});

    bornPos = TransformExtensions::GetChildByName(built->transform(), "BornPos");
    if (!bornPos) throw platform::MissingReference("the level '" + levelPath + "' has no 'BornPos'");
    // The order matters: the stretcher is placed at the runner's hanging point and stored in the
    // runner, and GeneratePet then reads it from there to give the rear bearer its grips.
    platform::GameObject* player = GeneratePlayer();
    _stretcher = GenerateStrecher(player);
    _pet = GeneratePet(player);
    InitAllSoldier();

    // Camera types the scene lacks come back null and are left out.
    for (int type = 0; type < 4; ++type) {
        if (platform::VirtualCamera* camera = GetCineCamera(type)) {
            camera->follow = player->transform();
            camera->lookAt = player->transform();
        }
    }
}

// Levels up to 5 map to themselves. Above that one of the other fixed maps is drawn: after map 3
// the candidates are 1, 2, 4 and 5, and index 2 picks map 4. Excluding one map leaves at least
// four, so the list is never empty.
int Game::ChooseMap(int levelId) {
    int map = levelId;
    DataManager& data = *DataManager::Instance();
    std::vector<int> candidates;
    for (int candidate = 1; candidate <= FixedMapCount; ++candidate)
        if (candidate != data.LastLevelId()) candidates.push_back(candidate);
    if (levelId > FixedMapCount) {
        map = candidates[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(candidates.size())))];
        data.SetLastLevelId(map);
    }
    // Applied last, so in a test run above level 5 the random pick is still stored, not the test
    // map.
    if (GameLaunch* launch = GameLaunch::Instance(); launch && launch->TestOpen) map = launch->levelId;
    return map;
}

void Game::ResetData() {
    if (DataManager* data = DataManager::Instance()) data->reset();
    platform::Resources::UnloadUnusedAssets();
    // Straight to NONE, past the only-forward rule: a new level starts over.
    if (Game* registered = Game::Instance(); registered && registered->gameStatus != GameStatus::NONE) {
        platform::Trace::Event("status", {{"from", platform::EnumName(registered->gameStatus)}, {"to", "NONE"}});
        registered->gameStatus = GameStatus::NONE;
    }
    for (ObjectList* list : {&effects, &players, &soldiers, &bombs})
        for (const auto& object : *list) DestroyNow(object);
    // Without clearing, dead references would stay in front and players[0] would not be the new
    // runner.
    for (ObjectList* list : {&players, &effects, &soldiers, &bombs}) list->clear();
    DestroyNow(_stretcher);
    DestroyNow(_pet);
    DestroyNow(main_ui);
    DestroyNow(level);
}

void Game::SwitchCineCamera(int type) {
    // All cameras go off before the chosen one goes on, so none of the others stays active beside
    // it. A type without a camera leaves them all off.
    for (const auto& camera : cineCameras)
        if (camera) camera->gameObject()->SetActive(false);
    if (platform::VirtualCamera* chosen = GetCineCamera(type)) chosen->gameObject()->SetActive(true);
    float blend = CameraBlend;
    if (type == RaceCamera) {
        if (!players.empty() && players[0]) players[0]->transform()->SetForward({0, 0, 1});
    } else if (type == IntroCamera) {
        blend = 0;
        // The cut needs a blend of 0 now; two seconds later the usual 2 comes back. A race begun
        // after one second does not depend on this, as its own switch sets 2 below.
        BehaviourExtensions::Delay(*this, CameraBlend, [this] { SetCineBlendTime(CameraBlend); });
    }
    SetCineBlendTime(blend);
    platform::Trace::Event("camera", {{"type", int64_t{type}}, {"blend", double{blend}}});
}

// Gives null for an index outside the list as well as for a camera that is gone, so callers test
// the result.
platform::VirtualCamera* Game::GetCineCamera(int type) const {
    if (type < 0 || static_cast<size_t>(type) >= cineCameras.size()) return nullptr;
    return cineCameras[static_cast<size_t>(type)].get();
}

void Game::SetCineBlendTime(float time) {
    // Without a main camera or a brain on it, the request has no effect.
    if (platform::GameObject* camera = mainCamera.get())
        if (auto* brain = camera->GetComponent<platform::CameraBrain>()) brain->SetDefaultBlend(time);
}

void Game::VisitFields(platform::FieldVisitor& visitor) {
    SceneSingleton::VisitFields(visitor);
    visitor.Field("gameStatus", gameStatus);
    visitor.Field("level", level);
    visitor.Field("main_ui", main_ui);
    visitor.Field("effects", effects);
    visitor.Field("players", players);
    visitor.Field("soldiers", soldiers);
    visitor.Field("bombs", bombs);
    visitor.Field("cineCameras", cineCameras);
    visitor.Field("mainCamera", mainCamera);
    visitor.Field("bornPos", bornPos);
    visitor.Field("_pet", _pet);
    visitor.Field("_stretcher", _stretcher);
}

}  // namespace game
