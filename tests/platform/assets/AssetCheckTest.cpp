#include "AssetFixture.h"

#include "platform/assets/AssetCheck.h"

namespace assets_test {
namespace {

// Warns as it comes alive, as a component would that misses something it needs.
class Complainer : public Behaviour {
    PLATFORM_COMPONENT(Complainer)

protected:
    void OnCreate() override { throw std::runtime_error("no camera to follow"); }
};

}  // namespace
}  // namespace assets_test

PLATFORM_REGISTER_COMPONENT(assets_test::Complainer)

namespace assets_test {
namespace {

TEST(AssetCheck, ListsEveryFaultOfEveryFile) {
    AssetFolder folder;
    folder.Write("ProjectSettings.json", R"({"tags": ["Untagged"]})");
    folder.Write("Resources/Good.json", R"({"components": [{"type": "Lamp"}]})");
    folder.Write("Resources/Maps/level1.json", R"({"components": [{"type": "Crate", "DropSoldir": 1}]})");
    folder.Write("Resources/Noisy.json", R"({"components": [{"type": "Complainer"}]})");
    folder.Write("Scenes/Main.json", R"({"objects": [{"name": "A", "tag": "Player"}]})");
    folder.Write("StreamingAssets/extra", R"({"bundle": "extra", "assets": {}, "dependencies": [7]})");
    AssetErrors errors = CheckAssets(AssetRoot(folder.path()));
    std::vector<std::string> faults;
    for (const AssetError& error : errors) faults.push_back(error.ToString());
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "Resources/Maps/level1.json: /components/0: unknown field 'DropSoldir' of Crate",
                          "Resources/Noisy.json: while instantiating: exception in OnCreate of Complainer on "
                          "'Noisy(Clone)': no camera to follow",
                          "StreamingAssets/extra: /dependencies: expected a list of bundle names",
                          "Scenes/Main.json: /objects/0/tag: unknown tag 'Player'"}));
}

TEST(AssetCheck, TheShippedAssetsAreSound) {
    AssetErrors errors = CheckAssets(AssetRoot(MEDEVAC_BUILD_ASSETS));
    for (const AssetError& error : errors) ADD_FAILURE() << error.ToString();
}

}  // namespace
}  // namespace assets_test
