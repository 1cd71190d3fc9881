/*
 * Builds mesh and material assets from JSON documents and registers a loader for each kind with
 * the asset database. A mesh comes from one built-in shape, from a list of placed shapes merged
 * together, or from plain vertices and triangle lists; a material may bring a PNG texture as a
 * second asset. Faults go into the caller's error list with a JSON pointer to the place, and
 * reading mostly goes on after one so that a single load reports several. The list may hold
 * earlier entries, so the code compares its size with the size at the start instead of testing
 * whether it is empty.
 */
#include "platform/render/AssetKinds.h"

#include "platform/assets/JsonFieldReader.h"
#include "platform/render/Material.h"
#include "platform/render/MeshParts.h"
#include "platform/render/Primitives.h"

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <limits>

namespace platform {

using nlohmann::json;

namespace {

// The comma expression runs both registrations while static variables are initialised; `true` only
// gives the variable its value.
[[maybe_unused]] const bool registered =
    (AssetDatabase::RegisterKind("mesh", LoadMeshFile), AssetDatabase::RegisterKind("material", LoadMaterialFile),
     true);

// The file name part of a path, extension included: "Props/Tree" gives "Tree".
std::string LastStep(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Gives nothing if the value is not a list or an element is no index; an empty list is valid and
// gives no indices.
std::optional<std::vector<uint32_t>> ReadIndices(const json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<uint32_t> indices;
    for (const json& element : value) {
        // The range is checked in 64 bits before the narrowing read, so 4294967296 is refused and
        // does not wrap to 0. A number written as 3.0 is not an integer here.
        if (!element.is_number_integer() || element.get<int64_t>() < 0 ||
            element.get<int64_t>() > std::numeric_limits<uint32_t>::max())
            return std::nullopt;
        indices.push_back(element.get<uint32_t>());
    }
    return indices;
}

// A renderer has a material for each sub-mesh; far more than a figure's colours is a mistake.
constexpr int MaxPartSubMeshes = 16;

// Reads one mesh document and is used for a single Read, since the fault count it compares with is
// taken at construction.
class MeshFileReader {
public:
    MeshFileReader(const AssetFile& file, AssetErrors& errors) : file_(file), errors_(errors) {}

    std::unique_ptr<Mesh> Read() {
        const json& document = file_.document;
        for (auto& [key, value] : document.items())
            if (key != "kind" && key != "primitive" && key != "vertices" && key != "uv" && key != "triangles" &&
                key != "subMeshes" && key != "parts")
                Fault(JsonPointer("", key), "unknown key '" + key + "' of a mesh");
        // The first of these keys that is present decides the form, and the vertex code below runs
        // only without both.
        if (document.contains("primitive")) return ReadPrimitive(document["primitive"]);
        if (document.contains("parts")) return ReadParts(document["parts"]);

        std::vector<float> numbers, uvNumbers;
        // The field reader asks for a list of references to fill; nothing here reads it
        // afterwards.
        std::vector<PendingReference> unused;
        JsonFieldReader fields(document, "", file_.fileName, errors_, unused, nullptr);
        fields.Field("vertices", numbers);
        fields.Field("uv", uvNumbers);
        if (numbers.size() % 3 != 0) Fault("/vertices", "expected x, y, z for every vertex");
        // Rounds down after a fault, so the indices can still be checked: 10 numbers are reported
        // and count as 3 vertices.
        size_t count = numbers.size() / 3;
        if (!uvNumbers.empty() && uvNumbers.size() != count * 2) Fault("/uv", "expected u, v for every vertex");
        std::vector<std::vector<uint32_t>> subMeshes = ReadSubMeshes(document, count);
        // Nothing is built after a new fault. The code below relies on this: it takes the numbers
        // in threes and pairs and trusts each index to name a vertex.
        if (errors_.size() != faultsAtStart_) return nullptr;

        auto mesh = std::make_unique<Mesh>();
        mesh->SetName(LastStep(file_.path));
        std::vector<Vector3> vertices(count);
        for (size_t i = 0; i < count; ++i) vertices[i] = {numbers[i * 3], numbers[i * 3 + 1], numbers[i * 3 + 2]};
        mesh->SetVertices(std::move(vertices));
        if (!uvNumbers.empty()) {
            std::vector<Vector2> uv(count);
            for (size_t i = 0; i < count; ++i) uv[i] = {uvNumbers[i * 2], uvNumbers[i * 2 + 1]};
            mesh->SetUV(std::move(uv));
        }
        // A list that could not be read would have ended the load above, so none was skipped and
        // each position is the sub-mesh number of the document.
        for (size_t i = 0; i < subMeshes.size(); ++i) mesh->SetTriangles(std::move(subMeshes[i]), static_cast<int>(i));
        return mesh;
    }

private:
    void Fault(std::string pointer, std::string message) {
        errors_.push_back({file_.fileName, std::move(pointer), std::move(message)});
    }

    std::unique_ptr<Mesh> ReadPrimitive(const json& value) {
        std::optional<PrimitiveType> type =
            value.is_string() ? PrimitiveTypeNamed(value.get<std::string>()) : std::nullopt;
        if (!type) {
            Fault("/primitive", "expected one of Sphere, Capsule, Cylinder, Cube, Plane, Quad");
            return nullptr;
        }
        // Two keys leave room for `kind` and `primitive`; a third is a fault.
        if (file_.document.size() > 2) Fault("", "a primitive mesh lists no vertices or triangles");
        auto mesh = MakePrimitiveMesh(*type);
        mesh->SetName(LastStep(file_.path));
        return mesh;
    }

    // Built-in shapes, each placed like an object and put into one sub-mesh.
    std::unique_ptr<Mesh> ReadParts(const json& list) {
        if (file_.document.size() > 2) Fault("", "a mesh of parts lists no vertices or triangles");
        if (!list.is_array() || list.empty()) {
            Fault("/parts", "expected a list of parts");
            return nullptr;
        }
        // Indexed by the value of PrimitiveType and filled on first use, so ten cubes share one
        // mesh. The parts hold plain pointers into it, so it has to live until they are merged.
        std::array<std::unique_ptr<Mesh>, 6> shapes;  // one of each built-in shape the parts use
        std::vector<MeshPart> parts;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string pointer = "/parts/" + std::to_string(i);
            const json& entry = list[i];
            if (!entry.is_object()) {
                Fault(pointer, "expected a part");
                continue;
            }
            const json* name = entry.contains("primitive") ? &entry["primitive"] : nullptr;
            std::optional<PrimitiveType> named =
                name && name->is_string() ? PrimitiveTypeNamed(name->get<std::string>()) : std::nullopt;
            // The fault does not end this part yet: its other fields are still read, so their
            // faults are reported in the same load.
            if (!named)
                Fault(JsonPointer(pointer, "primitive"),
                      "expected one of Sphere, Capsule, Cylinder, Cube, Plane, Quad");
            Vector3 position{0, 0, 0}, scale{1, 1, 1};
            Quaternion rotation{1, 0, 0, 0};
            int subMesh = 0;
            std::vector<PendingReference> unused;
            JsonFieldReader fields(entry, pointer, file_.fileName, errors_, unused, nullptr, {"primitive"});
            fields.Field("position", position);
            fields.Field("rotation", rotation);
            fields.Field("scale", scale);
            fields.Field("subMesh", subMesh);
            fields.ReportUnknownFields("a mesh part");
            // Sub-mesh 15 is the last one allowed. A part with a worse number is still added
            // below, and the fault check before the merge keeps it from being used.
            if (subMesh < 0 || subMesh >= MaxPartSubMeshes)
                Fault(JsonPointer(pointer, "subMesh"),
                      "expected a sub-mesh from 0 to " + std::to_string(MaxPartSubMeshes - 1));
            if (!named) continue;
            // `named` is set at this point, so the fallback to Cube is never taken.
            const PrimitiveType type = named.value_or(PrimitiveType::Cube);
            std::unique_ptr<Mesh>& shape = shapes[static_cast<size_t>(type)];
            if (!shape) shape = MakePrimitiveMesh(type);
            parts.push_back({shape.get(), math::TRS(position, rotation, scale), subMesh});
        }
        // Has to come before the merge, because parts with faults may be in the list.
        if (errors_.size() != faultsAtStart_) return nullptr;
        auto mesh = MergeMeshParts(parts);
        mesh->SetName(LastStep(file_.path));
        return mesh;
    }

    // Gathers the triangle lists with their JSON pointers first, then checks them in one loop, so
    // that `triangles` is handled as a mesh with a single sub-mesh. After a fault the result may
    // lack lists or hold bad indices, and Read then drops it.
    std::vector<std::vector<uint32_t>> ReadSubMeshes(const json& document, size_t vertexCount) {
        std::vector<std::vector<uint32_t>> lists;
        std::vector<std::pair<std::string, const json*>> sources;
        if (document.contains("triangles") && document.contains("subMeshes"))
            Fault("", "a mesh gives either triangles or subMeshes, not both");
        if (document.contains("triangles")) sources.emplace_back("/triangles", &document["triangles"]);
        if (document.contains("subMeshes")) {
            const json& all = document["subMeshes"];
            if (!all.is_array()) Fault("/subMeshes", "expected a list of triangle lists");
            // Fault does not leave the function, so the loop tests the type again: other JSON
            // values have a size as well, 1 for a string, but cannot be indexed by number.
            for (size_t i = 0; all.is_array() && i < all.size(); ++i)
                sources.emplace_back("/subMeshes/" + std::to_string(i), &all[i]);
        }
        // An empty `subMeshes` list ends here too, as it adds no source.
        if (sources.empty()) Fault("", "a mesh needs triangles, subMeshes or a primitive");
        for (auto& [pointer, list] : sources) {
            std::optional<std::vector<uint32_t>> indices = ReadIndices(*list);
            if (!indices || indices->size() % 3 != 0) {
                Fault(pointer, "expected vertex indices, three for every triangle");
                continue;
            }
            // Valid indices run from 0 to the vertex count less one, so 4 is refused with 4
            // vertices. One fault per list is enough, hence the break.
            for (uint32_t index : *indices)
                if (index >= vertexCount) {
                    Fault(pointer, "the index " + std::to_string(index) + " names no vertex (the mesh has " +
                                       std::to_string(vertexCount) + ")");
                    break;
                }
            lists.push_back(std::move(*indices));
        }
        return lists;
    }

    // Both are references, so the file and the error list must outlive the reader.
    const AssetFile& file_;
    AssetErrors& errors_;
    // Members are initialised in the order of declaration, so this one must stay below `errors_`,
    // whose size it reads.
    size_t faultsAtStart_ = errors_.size();
};

// `relative` joined to the folder of `fileName`; a path that climbs out keeps its "..", which the root refuses.
std::string NextTo(std::string_view fileName, std::string_view relative) {
    // For "Art/Wood.json", "wood.png" gives "Art/wood.png", "../wood.png" gives "wood.png" and
    // "../../wood.png" gives "../wood.png".
    return (std::filesystem::path(fileName).parent_path() / relative).lexically_normal().generic_string();
}

}  // namespace

// Gives one mesh, or an empty list when the reader returns none.
std::vector<std::unique_ptr<Asset>> LoadMeshFile(const AssetFile& file, AssetErrors& errors) {
    std::vector<std::unique_ptr<Asset>> assets;
    if (auto mesh = MeshFileReader(file, errors).Read()) assets.push_back(std::move(mesh));
    return assets;
}

// Reads the plain fields, then the texture, and only then looks at the faults, so that a bad
// colour and a missing image are reported together. On success the material comes first and its
// texture, if it has one, second.
std::vector<std::unique_ptr<Asset>> LoadMaterialFile(const AssetFile& file, AssetErrors& errors) {
    size_t faults = errors.size();
    auto material = std::make_unique<Material>();
    material->SetName(LastStep(file.path));
    std::vector<PendingReference> unused;
    JsonFieldReader fields(file.document, "", file.fileName, errors, unused, nullptr, {"kind", "mainTexture"});
    fields.Field("color", material->color);
    fields.Field("mainTextureOffset", material->mainTextureOffset);
    fields.Field("mainTextureScale", material->mainTextureScale);
    fields.ReportUnknownFields("a material");

    std::unique_ptr<Texture> texture;
    // A material without this key is valid and simply has no texture; once the key is there,
    // failing to get an image is a fault.
    if (const json* name = file.document.contains("mainTexture") ? &file.document["mainTexture"] : nullptr) {
        std::string error;
        if (name->is_string() && !name->get_ref<const std::string&>().empty())
            texture = Texture::LoadPng(file.root, NextTo(file.fileName, name->get_ref<const std::string&>()), error);
        else
            error = "expected the file name of a PNG image";
        if (!texture) errors.push_back({file.fileName, "/mainTexture", error});
    }
    // Returning here also frees a texture that did load, as the local pointer still owns it.
    if (errors.size() != faults) return {};
    // Must come before the move below, which empties `texture`. The image itself stays where it is
    // when its owner moves, so the material's pointer remains good as long as the caller keeps the
    // texture asset.
    material->mainTexture = texture.get();
    std::vector<std::unique_ptr<Asset>> assets;
    assets.push_back(std::move(material));
    if (texture) assets.push_back(std::move(texture));
    return assets;
}

}  // namespace platform
