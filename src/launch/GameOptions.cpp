#include "launch/GameOptions.h"

#include "core/DataManager.h"
#include "core/GameLaunch.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/scene/World.h"

namespace launch {

bool ApplyGameOptions(const platform::LaunchOptions& options, std::string& error) {
    if (!options.level && !options.map) return true;
    // The bootstrap registered itself when the scene was built; a scene without one has no levels.
    game::GameLaunch* launch = platform::FindObjectOfType<game::GameLaunch>();
    if (!launch) {
        error = std::string(options.level ? "--level" : "--map") + ": the scene has no game to start";
        return false;
    }
    if (options.map) {
        std::string path = "Maps/level" + std::to_string(*options.map);
        if (!platform::Resources::Load<platform::GameObject>(path)) {
            error = "--map " + std::to_string(*options.map) + ": there is no map '" + path + "'";
            return false;
        }
        launch->TestOpen = true;
        launch->levelId = *options.map;
    }
    if (options.level) {
        if (game::DataManager* data = game::DataManager::Instance()) data->SetLevelId(*options.level);
    }
    return true;
}

}  // namespace launch
