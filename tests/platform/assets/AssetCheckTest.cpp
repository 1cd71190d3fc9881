/*
 * Writes small asset folders with known faults, runs CheckAssets over them and compares the
 * resulting list of fault texts as a whole, order included. Each fault reads as the file, a JSON
 * pointer where there is one, and a message. The first three tests build their folder in a
 * temporary place, while the last one runs the same check over the build's own assets. Crate and
 * Lamp come from the fixture, and Complainer is added here for a fault that shows up once a
 * template is instantiated.
 */
#include "AssetFixture.h"

#include "platform/assets/AssetCheck.h"

namespace assets_test {
namespace {

// Warns as it comes alive, as a component would that misses something it needs.
class Complainer : public Behaviour {
    PLATFORM_COMPONENT(Complainer)

protected:
    // The text thrown here comes back at the end of the expected fault for Noisy.json, after the
    // component and the object's name.
    void OnCreate() override { throw std::runtime_error("no camera to follow"); }
};

}  // namespace
}  // namespace assets_test

// The registration stands at global scope, so the namespaces are closed before it and opened again
// after it. Without it the type name "Complainer" in Noisy.json would be an unknown component
// type.
PLATFORM_REGISTER_COMPONENT(assets_test::Complainer)

namespace assets_test {
namespace {

TEST(AssetCheck, ListsEveryFaultOfEveryFile) {
    AssetFolder folder;
    folder.Write("ProjectSettings.json", R"({"tags": ["Untagged"]})");
    folder.Write("Resources/Good.json", R"({"components": [{"type": "Lamp"}]})");
    // Crate::VisitFields names no field "DropSoldir", so the key cannot be matched.
    folder.Write("Resources/Maps/level1.json", R"({"components": [{"type": "Crate", "DropSoldir": 1}]})");
    folder.Write("Resources/Noisy.json", R"({"components": [{"type": "Complainer"}]})");
    // "Player" is a fault because this folder's settings list "Untagged" as the one tag.
    folder.Write("Scenes/Main.json", R"({"objects": [{"name": "A", "tag": "Player"}]})");
    folder.Write("StreamingAssets/extra", R"({"bundle": "extra", "assets": {}, "dependencies": [7]})");
    AssetErrors errors = CheckAssets(AssetRoot(folder.path()));
    std::vector<std::string> faults;
    for (const AssetError& error : errors) faults.push_back(error.ToString());
    // Good.json must add no line. The scene's fault comes last, although its path sorts before
    // StreamingAssets.
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "Resources/Maps/level1.json: /components/0: unknown field 'DropSoldir' of Crate",
                          "Resources/Noisy.json: while instantiating: exception in OnCreate of Complainer on "
                          "'Noisy(Clone)': no camera to follow",
                          "StreamingAssets/extra: /dependencies: expected a list of bundle names",
                          "Scenes/Main.json: /objects/0/tag: unknown tag 'Player'"}));
}

TEST(AssetCheck, ChecksTheFirstSceneAndWhatTheBundlesNeed) {
    AssetFolder folder;
    folder.Write("ProjectSettings.json", R"({"firstScene": "Start"})");
    // a and b exist but need each other, whereas c needs a bundle with no file, so the two kinds
    // of dependency fault stay apart.
    folder.Write("StreamingAssets/a", R"({"bundle": "a", "assets": {}, "dependencies": ["b"]})");
    folder.Write("StreamingAssets/b", R"({"bundle": "b", "assets": {}, "dependencies": ["a"]})");
    folder.Write("StreamingAssets/c", R"({"bundle": "c", "assets": {}, "dependencies": ["gone"]})");
    AssetErrors errors = CheckAssets(AssetRoot(folder.path()));
    std::vector<std::string> faults;
    for (const AssetError& error : errors) faults.push_back(error.ToString());
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "ProjectSettings.json: /firstScene: there is no scene file 'Scenes/Start.json'",
                          "StreamingAssets/c: /dependencies: needs the bundle 'gone', which is missing",
                          "StreamingAssets/b: /dependencies: the bundles need each other in a cycle: a -> b -> a"}));
}

// Entries that are not plain files are faults of their own names, and a font's fault shows after another's.
TEST(AssetCheck, NamesLinksByTheirOwnNames) {
    AssetFolder folder;
    folder.Write("ProjectSettings.json", "{}");
    folder.Write("Scenes/Main.json", R"({"objects": []})");
    folder.Write("Resources/A.json", R"({"components": [{"type": "Nothing"}]})");
    // The path "." is taken from the font's own folder, so it names a folder instead of a font
    // file.
    folder.Write("Resources/Fonts/Face.json", R"({"kind": "font", "file": "."})");
    // The link's target is its own name, so following it never ends.
    std::filesystem::create_directory_symlink("Loop", folder.path() / "Resources/Loop");
    std::filesystem::create_symlink("/etc/hostname", folder.path() / "Resources/Outside.json");
    AssetErrors errors = CheckAssets(AssetRoot(folder.path()));
    std::vector<std::string> faults;
    for (const AssetError& error : errors) faults.push_back(error.ToString());
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "Resources/Loop: cannot be looked at: Too many levels of symbolic links",
                          "Resources/A.json: /components/0/type: unknown component type 'Nothing'",
                          "Resources/Fonts/Face.json: /file: cannot read '" + (folder.path() / "Resources/Fonts/").string() +
                              "': it is a folder",
                          "Resources/Outside.json: the path 'Resources/Outside.json' leaves the asset root"}));
}

TEST(AssetCheck, TheShippedAssetsAreSound) {
    AssetErrors errors = CheckAssets(AssetRoot(MEDEVAC_BUILD_ASSETS));
    // Each fault becomes a failure of its own, so one run shows them all.
    for (const AssetError& error : errors) ADD_FAILURE() << error.ToString();
}

}  // namespace
}  // namespace assets_test
