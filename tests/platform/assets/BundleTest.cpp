// Asset bundles read from real files in a temporary asset folder; a copy of the generated interface texture
// is the image their atlases cut.

#include "AssetFixture.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"

#include <filesystem>

namespace assets_test {
namespace {

// Gives each test its own folder with one real image in it, and one list of errors that Load fills
// and Listed prints. A test that loads more than once has to clear the list in between.
class BundleTest : public ::testing::Test {
protected:
    BundleTest() {
        // copy_file does not create folders, so Resources must exist first. If the build has not
        // generated ui.png, the copy throws and the test fails before its body runs.
        std::filesystem::create_directories(folder.path() / "Resources");
        std::filesystem::copy_file(std::filesystem::path(MEDEVAC_BUILD_ASSETS) / "Resources/ui.png",
                                   folder.path() / "Resources/sheet.png");
    }

    std::unique_ptr<AssetBundle> Load(const std::string& name) {
        return AssetBundle::LoadFromFile(AssetRoot(folder.path()), name, errors);
    }

    std::string Listed() const {
        std::string text;
        for (const AssetError& error : errors) text += error.ToString() + "\n";
        return text;
    }

    AssetFolder folder;
    AssetErrors errors;
};

// Texture paths start from the bundle's own folder, StreamingAssets, hence the step up to reach
// Resources. The two dependencies have no files in the test folder: loading a bundle reports their
// names without looking for them.
const char* const Icons = R"({
  "bundle": "icons",
  "dependencies": ["common", "fonts"],
  "assets": {
    "currency": {"kind": "atlas", "texture": "../Resources/sheet.png", "sprites": [
      {"name": "coin", "rect": [262, 2, 96, 96]}, {"name": "gold_icon", "rect": [196, 164, 64, 64]}]},
    "hint": {"kind": "atlas", "texture": "../Resources/sheet.png", "sprites": [
      {"name": "finger", "rect": [164, 2, 96, 128], "pivot": [0.4, 0.8]}]}
  }
})";

TEST_F(BundleTest, LoadsItsAssetsByNameWithItsDirectDependencies) {
    folder.Write("StreamingAssets/icons", Icons);
    std::unique_ptr<AssetBundle> bundle = Load("icons");
    ASSERT_NE(bundle, nullptr) << Listed();
    EXPECT_EQ(bundle->name(), "icons");
    EXPECT_EQ(bundle->dependencies(), (std::vector<std::string>{"common", "fonts"}));
    // The asset names are the keys of "assets"; the sprites inside an atlas are not assets by
    // name.
    EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"currency", "hint"}));

    // An atlas asset is its texture; all assets give every texture and sprite.
    auto* currency = bundle->LoadAsset<Texture>("currency");
    ASSERT_NE(currency, nullptr);
    // A missing name gives null, but a name that exists with another type throws, so the two
    // mistakes can be told apart.
    EXPECT_EQ(bundle->LoadAsset("absent"), nullptr);
    EXPECT_THROW(bundle->LoadAsset<Sprite>("currency"), AssetCastError);

    std::vector<std::string> names;
    for (Object* object : bundle->LoadAllAssets()) {
        auto* sprite = dynamic_cast<Sprite*>(object);
        names.push_back(sprite ? sprite->name() : "texture");
    }
    // Each atlas gives its texture and then its sprites in file order, before the next atlas
    // begins. That is why coin is at index 1 below.
    EXPECT_EQ(names, (std::vector<std::string>{"texture", "coin", "gold_icon", "texture", "finger"}));
    auto* coin = dynamic_cast<Sprite*>(bundle->LoadAllAssets()[1]);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->rect(), (RectInt{262, 2, 96, 96}));
    // The sprite must share the texture that LoadAsset gave earlier, so repeated calls on one
    // bundle have to hand out the same objects.
    EXPECT_EQ(coin->texture().get(), currency);
}

TEST_F(BundleTest, ABundleMayHoldNothingAndNameNoDependencies) {
    // The key "dependencies" is left out altogether, which counts as an empty list. "assets" may
    // be empty but not absent, as the table of faults below shows.
    folder.Write("StreamingAssets/empty", R"({"bundle": "empty", "assets": {}})");
    std::unique_ptr<AssetBundle> bundle = Load("empty");
    ASSERT_NE(bundle, nullptr) << Listed();
    EXPECT_TRUE(bundle->dependencies().empty());
    EXPECT_TRUE(bundle->LoadAllAssets().empty());
}

// One request for a bundle, the file to put in place for it, and the single fault that must come
// back.
struct BundleFault {
    const char* what;
    const char* name;     // the bundle asked for
    const char* content;  // of StreamingAssets/icons; null for no file
    const char* file;
    const char* pointer;
    const char* message;  // a part of the fault's text
};

// An empty pointer means the fault concerns the file or the request as a whole. The last two rows
// check that a relative image path starts from StreamingAssets: "sheet.png" is looked for there
// and not in Resources, where the image lies.
const BundleFault BundleFaults[] = {
    {"no file", "icons", nullptr, "StreamingAssets/icons", "", "there is no bundle 'icons'"},
    {"no name", "", nullptr, "StreamingAssets/", "", "a bundle needs a name"},
    {"a name leaving the root", "../Resources/sheet", nullptr, "StreamingAssets/../Resources/sheet", "",
     "leaves the asset root"},
    {"malformed JSON", "icons", R"({"bundle": "icons", )", "StreamingAssets/icons", "", "malformed JSON"},
    {"not an object", "icons", "[]", "StreamingAssets/icons", "", "expected {\"bundle\": name"},
    {"another name inside", "icons", R"({"bundle": "other", "assets": {}})", "StreamingAssets/icons", "/bundle",
     "the bundle is named 'other' but its file is 'icons'"},
    {"dependencies not names", "icons", R"({"bundle": "icons", "dependencies": ["a", 3], "assets": {}})",
     "StreamingAssets/icons", "/dependencies", "expected a list of bundle names"},
    {"no assets", "icons", R"({"bundle": "icons"})", "StreamingAssets/icons", "/assets",
     "expected an object of assets by name"},
    {"unknown key", "icons", R"({"bundle": "icons", "assets": {}, "version": 2})", "StreamingAssets/icons", "/version",
     "unknown key 'version' of a bundle"},
    {"a template", "icons", R"({"bundle": "icons", "assets": {"hero": {"name": "Hero"}}})", "StreamingAssets/icons",
     "/assets/hero", "templates stay below Resources/"},
    {"an unknown kind", "icons", R"({"bundle": "icons", "assets": {"x": {"kind": "sound"}}})", "StreamingAssets/icons",
     "/assets/x/kind", "unknown kind of asset \"sound\""},
    // Faults inside an asset name the value from the top of the bundle file.
    {"a rect outside the texture", "icons", R"({"bundle": "icons", "assets": {"hud": {"kind": "atlas",
     "texture": "../Resources/sheet.png", "sprites": [{"name": "a", "rect": [5000, 0, 8, 8]}]}}})",
     "StreamingAssets/icons", "/assets/hud/sprites/0/rect", "outside the texture"},
    {"an image beside the bundle", "icons", R"({"bundle": "icons", "assets": {"hud": {"kind": "atlas",
     "texture": "sheet.png", "sprites": []}}})",
     "StreamingAssets/icons", "/assets/hud/texture", "cannot read the image 'StreamingAssets/sheet.png'"},
};

TEST_F(BundleTest, EveryFaultNamesTheFileAndTheValueAndNothingLoads) {
    for (const BundleFault& fault : BundleFaults) {
        SCOPED_TRACE(fault.what);
        // Rows without content need the file to be absent, so the one from the row before is
        // removed. On the first turn there is nothing to remove, and remove then just returns
        // false.
        std::filesystem::remove(folder.path() / "StreamingAssets/icons");
        if (fault.content) folder.Write("StreamingAssets/icons", fault.content);
        // Load adds to the shared list, so without this the count of one would fail from the
        // second row on.
        errors.clear();
        EXPECT_EQ(Load(fault.name), nullptr);
        ASSERT_EQ(errors.size(), 1u) << Listed();
        // The file is named as it was asked for, so a name with ".." in it appears unshortened.
        EXPECT_EQ(errors[0].file, fault.file);
        EXPECT_EQ(errors[0].pointer, fault.pointer);
        EXPECT_NE(errors[0].message.find(fault.message), std::string::npos) << errors[0].message;
    }
}

}  // namespace
}  // namespace assets_test
