// Materials, their instances, and the render asset files read through the real asset database.

#include "RenderFixture.h"

#include "platform/app/Log.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/render/AssetKinds.h"
#include "platform/render/Screenshot.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace render_test {
namespace {

// Checks how renderers share a material or take their own copy of it, how texture settings are
// reached by property name, and how JSON files become meshes, materials and templates. The file
// tests first write a small asset folder, then start an engine on it and load by path without the
// extension, through Resources or the asset database. Faults are collected in a list and their
// text is compared in full, so a changed wording or a changed place in the file fails a test.
TEST(Material, RendererInstanceIsItsOwnAndMadeOnce) {
    // Declared first, so the engine outlives the material on the stack below it.
    Engine engine;
    Material shared;
    shared.SetName("Paint");
    shared.color = {0, 1, 0, 1};
    GameObject* a = CreatePrimitive(PrimitiveType::Cube, "A");
    GameObject* b = CreatePrimitive(PrimitiveType::Cube, "B");
    a->GetComponent<MeshRenderer>()->SetSharedMaterial(&shared);
    b->GetComponent<MeshRenderer>()->SetSharedMaterial(&shared);

    // The first call copies the shared material and puts the copy in the renderer's slot. Later
    // calls find that copy and return it, and sharedMaterial() now gives it as well.
    Material* own = a->GetComponent<MeshRenderer>()->material();
    ASSERT_NE(own, &shared);
    EXPECT_EQ(a->GetComponent<MeshRenderer>()->material(), own);
    EXPECT_EQ(a->GetComponent<MeshRenderer>()->sharedMaterial(), own);
    EXPECT_EQ(own->color, shared.color);
    EXPECT_EQ(own->name(), "Paint (Instance)");
    // Painting the copy must change neither the source nor the other cube, which still refers to
    // the source.
    own->color = {1, 0, 0, 1};
    EXPECT_EQ(shared.color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(b->GetComponent<MeshRenderer>()->sharedMaterial(), &shared);
}

TEST(Material, NewInstanceCopiesEveryValueAndOneInstanceCanServeAWholeList) {
    Engine engine;
    Material source;
    source.color = {0.2f, 0.4f, 0.6f, 0.8f};
    source.mainTextureOffset = {0.5f, 0.25f};
    source.mainTextureScale = {2, 3};
    // The copy is made without a renderer, so the caller decides which slots it goes into.
    Material* instance = Material::NewInstance(source);
    EXPECT_EQ(instance->color, source.color);
    // The property name _MainTex reaches the same values as the mainTexture fields set on the
    // source.
    EXPECT_EQ(instance->GetTextureOffset("_MainTex"), Vector2(0.5f, 0.25f));
    EXPECT_EQ(instance->GetTextureScale("_MainTex"), Vector2(2, 3));
    // The source's alpha of 0.8 has to arrive with the colour for this to hold.
    EXPECT_TRUE(instance->isTransparent());

    GameObject* platformObject = CreatePrimitive(PrimitiveType::Cube);
    MeshRenderer* renderer = platformObject->GetComponent<MeshRenderer>();
    // The same pointer fills all four slots and must come back from each: handing over a list
    // makes no further copies.
    renderer->SetMaterials({instance, instance, instance, instance});
    ASSERT_EQ(renderer->sharedMaterials.size(), 4u);
    for (const Ref<Material>& entry : renderer->sharedMaterials) EXPECT_EQ(entry.get(), instance);
}

TEST(Material, TextureOffsetByPropertyNameAndUnknownNamesWarn) {
    Engine engine;
    Material material;
    material.SetName("Track");
    material.SetTextureOffset("_MainTex", {0, 1.5f});
    EXPECT_EQ(material.mainTextureOffset, Vector2(0, 1.5f));
    // Capturing starts after the valid call, so the single line expected below belongs to the
    // unknown name.
    LogCapture log;
    material.SetTextureOffset("_BumpMap", {9, 9});
    // The unknown name must leave the main texture's offset as the earlier call set it.
    EXPECT_EQ(material.mainTextureOffset, Vector2(0, 1.5f));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "the material 'Track' has no texture property '_BumpMap'");
}

// A temporary asset folder.
class RenderAssets : public testing::Test {
protected:
    // The process id keeps test programs that run side by side apart, and the counter does the
    // same for the tests within one process.
    RenderAssets() {
        static int counter = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("medevac-render-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root_ / "Resources");
    }
    // Runs after the test's body, so an engine declared there is already gone when its files are
    // deleted.
    ~RenderAssets() override { std::filesystem::remove_all(root_); }

    // An output stream does not create folders, so they are made first. The stream is a temporary
    // that closes at the end of its statement, so the text is on disk before an engine is started.
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << text;
    }
    // Resources/Materials/dot.png, one pixel of (10, 20, 30), written by the engine's own screenshot writer.
    bool WriteDot() {
        // Four bytes for the one pixel: red, green, blue and full alpha.
        std::vector<uint8_t> pixel = {10, 20, 30, 255};
        std::string error;
        std::filesystem::create_directories(root_ / "Resources/Materials");
        return WritePng(root_ / "Resources/Materials/dot.png", 1, 1, pixel, error);
    }
    EngineSettings Settings() {
        EngineSettings settings;
        settings.assetRoot = AssetRoot(root_);
        return settings;
    }

    std::filesystem::path root_;
};

// Follows references through three levels: the template names a mesh and a material, and the
// material names an image. All the files are written before the engine starts.
TEST_F(RenderAssets, TemplateNamesMeshAndMaterialFiles) {
    Write("Resources/Meshes/Cube.json", R"({"kind": "mesh", "primitive": "Cube"})");
    Write("Resources/Meshes/Tri.json",
          R"({"kind": "mesh", "vertices": [0,0,0, 0,1,0, 1,0,0], "uv": [0,0, 0,1, 1,0],
              "subMeshes": [[0,1,2], [2,1,0]]})");
    ASSERT_TRUE(WriteDot());
    // The image is named relative to the material's own folder, so dot.png is found in
    // Resources/Materials.
    Write("Resources/Materials/Mult.json",
          R"({"kind": "material", "color": "#ff8000", "mainTexture": "dot.png", "mainTextureScale": [1, 4]})");
    Write("Resources/Platform.json", R"({"components": [
        {"type": "MeshFilter", "sharedMesh": {"asset": "Meshes/Tri"}},
        {"type": "MeshRenderer", "castShadows": false,
         "sharedMaterials": [{"asset": "Materials/Mult"}, {"asset": "Materials/Mult"}]}]})");
    Engine engine(Settings());
    GameObject* made = Instantiate(Resources::Load<GameObject>("Platform"));
    ASSERT_NE(made, nullptr);
    Mesh* mesh = made->GetComponent<MeshFilter>()->sharedMesh.get();
    ASSERT_NE(mesh, nullptr);
    // The file gives no name, so the mesh takes that of its file.
    EXPECT_EQ(mesh->name(), "Tri");
    EXPECT_EQ(mesh->subMeshCount(), 2);
    // The uv list is flat, two numbers to a vertex, so the second pair belongs to vertex 1.
    EXPECT_EQ(mesh->uv()[1], Vector2(0, 1));
    MeshRenderer* renderer = made->GetComponent<MeshRenderer>();
    EXPECT_FALSE(renderer->castShadows);
    ASSERT_EQ(renderer->sharedMaterials.size(), 2u);
    Material* material = renderer->sharedMaterials[0].get();
    ASSERT_NE(material, nullptr);
    // A reference inside a template and a direct load by path lead to the same object, not to two
    // copies of the file's material.
    EXPECT_EQ(material, Resources::Load<Material>("Materials/Mult"));
    // The green part of #ff8000 is 0x80 = 128, and colours are kept as fractions of 255.
    EXPECT_NEAR(material->color.g, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(material->mainTextureScale, Vector2(1, 4));
    ASSERT_NE(material->mainTexture.get(), nullptr);
    EXPECT_NEAR(material->mainTexture->GetPixel(0, 0).g, 20 / 255.0f, 1e-6f);
    EXPECT_EQ(Resources::Load<Mesh>("Meshes/Cube")->vertexCount(), PrimitiveMesh(PrimitiveType::Cube)->vertexCount());
}

// A renderer's own instance lives while the renderer does and keeps its source's texture loaded; once the
// renderer is gone the sweep releases both, so levels that paint their pieces leave nothing behind.
TEST_F(RenderAssets, AnInstanceKeepsItsTextureWhileUsedAndIsReleasedByTheSweepAfter) {
    ASSERT_TRUE(WriteDot());
    Write("Resources/Materials/Mult.json", R"({"kind": "material", "mainTexture": "dot.png"})");
    Engine engine(Settings());
    GameObject* piece = CreatePrimitive(PrimitiveType::Cube, "Piece");
    MeshRenderer* renderer = piece->GetComponent<MeshRenderer>();
    renderer->SetSharedMaterial(Resources::Load<Material>("Materials/Mult"));
    // The Ref does not keep its object alive: it turns false once the material is released, which
    // the end of the test depends on.
    Ref<Material> own = renderer->material();
    ASSERT_TRUE(own);

    // The renderer now holds its copy, so the material from the file has no user left. The texture
    // has to survive this sweep through the copy alone.
    Resources::UnloadUnusedAssets();
    ASSERT_TRUE(own);
    ASSERT_NE(own->mainTexture.get(), nullptr) << "only the instance refers to the file now";
    EXPECT_NEAR(own->mainTexture->GetPixel(0, 0).g, 20 / 255.0f, 1e-6f);
    // The copy came from no file; the asset database counts such objects separately from the
    // loaded ones.
    EXPECT_EQ(engine.assets().adoptedCount(), 1u);

    // Destroys the object at once, so that the sweep on the next line no longer finds a renderer
    // using the copy.
    DestroyImmediate(piece);
    Resources::UnloadUnusedAssets();
    EXPECT_FALSE(own);
    EXPECT_EQ(engine.assets().adoptedCount(), 0u);
    // The material file and its texture have to be gone too, not just the copy.
    EXPECT_EQ(engine.assets().loadedCount(), 0u);
}

// Each part is scaled first, then turned, then moved, as an object's transform would do. The box
// names no sub-mesh and lands in 0, while the ball asks for 1.
TEST_F(RenderAssets, MeshOfPartsPlacesEachPartLikeAnObject) {
    Write("Resources/Meshes/Arm.json", R"({"kind": "mesh", "parts": [
        {"primitive": "Cube", "position": [0, 0.5, 0], "scale": [0.2, 1, 0.2]},
        {"primitive": "Sphere", "position": [0, 1, 0], "rotation": [0, 0, 90], "scale": [0.4, 0.2, 0.2],
         "subMesh": 1}]})");
    Engine engine(Settings());
    AssetErrors errors;
    auto* arm = dynamic_cast<Mesh*>(engine.assets().Load("Meshes/Arm", errors));
    ASSERT_NE(arm, nullptr) << (errors.empty() ? "" : errors[0].ToString());
    EXPECT_EQ(arm->name(), "Arm");
    ASSERT_EQ(arm->subMeshCount(), 2);
    EXPECT_EQ(arm->GetTriangles(0).size(), PrimitiveMesh(PrimitiveType::Cube)->GetTriangles(0).size());
    EXPECT_EQ(arm->GetTriangles(1).size(), PrimitiveMesh(PrimitiveType::Sphere)->GetTriangles(0).size());
    // The ball, turned to stand 0.4 tall, is centred on the top of the 1-long box; both are 0.2 wide.
    EXPECT_LT(glm::distance(arm->bounds().center, Vector3(0, 0.6f, 0)), 1e-4f);
    // Extents are half sizes. The box reaches from 0 to 1 and the ball from 0.8 to 1.2, so
    // together they are 1.2 tall: half of that is 0.6, and half of the width of 0.2 is 0.1.
    EXPECT_LT(glm::distance(arm->bounds().extents, Vector3(0.1f, 0.6f, 0.1f)), 1e-4f);
}

// A broken material named by many renderers: the first fault about it carries its own fault, the rest only
// name it.
TEST_F(RenderAssets, AnAssetThatDoesNotLoadGivesItsCauseOnce) {
    Write("Resources/Materials/Red.json", R"({"kind": "material", "colour": "#ff0000"})");
    Write("Resources/Platform.json", R"({"components": [{"type": "MeshRenderer",
         "sharedMaterials": [{"asset": "Materials/Red"}, {"asset": "Materials/Red"}, {"asset": "Materials/Red"}]}]})");
    Engine engine(Settings());
    AssetErrors errors;
    // A reference that cannot be resolved fails the whole template; it is not loaded with empty
    // slots.
    EXPECT_EQ(engine.assets().Load("Platform", errors), nullptr);
    // One error for each reference, although all three name the same file. Its own fault stands in
    // brackets after the first alone.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].ToString(), "Resources/Platform.json: /components/0/sharedMaterials/0: no asset at 'Materials/Red' "
                                    "(Resources/Materials/Red.json: unknown field 'colour' of a material)");
    EXPECT_EQ(errors[1].ToString(), "Resources/Platform.json: /components/0/sharedMaterials/1: no asset at 'Materials/Red'");
    EXPECT_EQ(errors[2].ToString(), "Resources/Platform.json: /components/0/sharedMaterials/2: no asset at 'Materials/Red'");
}

// The header's size is checked before decoding: a small file may claim an image of gigabytes.
TEST_F(RenderAssets, AnImageWiderThanTheLimitIsRefusedBeforeItIsDecoded) {
    // One pixel past the limit, the smallest width that must be refused.
    const int wide = Texture::MaxSide + 1;
    // Four bytes to a pixel, 4097 * 4 = 16388 in all; the width is widened to size_t before it is
    // multiplied.
    std::vector<uint8_t> row(static_cast<size_t>(wide) * 4, 200);
    std::string error;
    ASSERT_TRUE(WritePng(root_ / "Resources/wide.png", wide, 1, row, error)) << error;
    Write("Resources/Thing.json", R"({"kind": "material", "mainTexture": "wide.png"})");
    Engine engine(Settings());
    AssetErrors errors;
    EXPECT_EQ(engine.assets().Load("Thing", errors), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(), "Resources/Thing.json: /mainTexture: the image 'Resources/wide.png' is 4097 x 1 "
                                    "pixels; a side may have at most 4096");
}

// The text of an asset file and the complete message expected for it.
struct BadFile {
    std::string text;
    std::string fault;
};

class BadRenderAsset : public RenderAssets, public testing::WithParamInterface<BadFile> {};

// Every case is written to the same path, which is why all the expected messages begin with
// Resources/Thing.json.
TEST_P(BadRenderAsset, IsRefusedWithTheFileAndThePlace) {
    Write("Resources/Thing.json", GetParam().text);
    Engine engine(Settings());
    AssetErrors errors;
    EXPECT_EQ(engine.assets().Load("Thing", errors), nullptr);
    // Stops here if nothing was reported, since the next line reads the first error. Further
    // errors are allowed and not compared.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].ToString(), GetParam().fault);
}

// The place in a message is a path into the JSON that counts from 0, so /parts/1 is the second
// part. An unknown field is reported at the object that holds it, which for the top level means no
// path at all. Two cases sit right on a limit: index 3 in a mesh whose vertices are 0 to 2, and
// sub-mesh 16 where 15 is the last. In the final case the image path starts from Resources, so its
// first step up only reaches the asset root and the second leaves it, which is why the message
// shows a single '..'.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadRenderAsset,
    testing::Values(
        BadFile{R"({"kind": "mesh", "primitive": "Cone"})",
                "Resources/Thing.json: /primitive: expected one of Sphere, Capsule, Cylinder, Cube, Plane, Quad"},
        BadFile{R"({"kind": "mesh", "vertices": [0,0,0, 1,1], "triangles": []})",
                "Resources/Thing.json: /vertices: expected x, y, z for every vertex"},
        BadFile{R"({"kind": "mesh", "vertices": [0,0,0, 1,1,1, 0,1,0], "triangles": [0, 1, 3]})",
                "Resources/Thing.json: /triangles: the index 3 names no vertex (the mesh has 3)"},
        BadFile{R"({"kind": "mesh", "vertices": [0,0,0, 1,1,1, 0,1,0], "subMeshes": [[0, 1, 2], [0, 1]]})",
                "Resources/Thing.json: /subMeshes/1: expected vertex indices, three for every triangle"},
        BadFile{R"({"kind": "mesh", "vertices": [0,0,0]})",
                "Resources/Thing.json: a mesh needs triangles, subMeshes or a primitive"},
        BadFile{R"({"kind": "mesh", "parts": []})", "Resources/Thing.json: /parts: expected a list of parts"},
        BadFile{R"({"kind": "mesh", "parts": [{"primitive": "Cube"}, {"primitive": "Cone"}]})",
                "Resources/Thing.json: /parts/1/primitive: expected one of Sphere, Capsule, Cylinder, Cube, Plane, Quad"},
        BadFile{R"({"kind": "mesh", "parts": [{"primitive": "Cube", "subMesh": 16}]})",
                "Resources/Thing.json: /parts/0/subMesh: expected a sub-mesh from 0 to 15"},
        BadFile{R"({"kind": "mesh", "parts": [{"primitive": "Cube", "scale": 2}]})",
                "Resources/Thing.json: /parts/0/scale: expected [x, y, z]"},
        BadFile{R"({"kind": "mesh", "parts": [{"primitive": "Cube", "size": [1, 1, 1]}]})",
                "Resources/Thing.json: /parts/0: unknown field 'size' of a mesh part"},
        BadFile{R"({"kind": "mesh", "parts": [{"primitive": "Cube"}], "triangles": [0, 1, 2]})",
                "Resources/Thing.json: a mesh of parts lists no vertices or triangles"},
        BadFile{R"({"kind": "material", "colour": "#ffffff"})",
                "Resources/Thing.json: unknown field 'colour' of a material"},
        BadFile{R"({"kind": "material", "color": "red"})",
                "Resources/Thing.json: /color: expected a colour: [r, g, b], [r, g, b, a] or \"#rrggbb\""},
        BadFile{R"({"kind": "material", "mainTexture": "../../outside.png"})",
                "Resources/Thing.json: /mainTexture: the path '../outside.png' leaves the asset root"}));

}  // namespace
}  // namespace render_test
