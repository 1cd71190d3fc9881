/*
 * Turns the live scenes into one JSON document and hands its text to ReplaceFileDurably.
 * WriteSceneDump makes one TreeWriter, which recurses from each living root through its living
 * children and lets a fresh FieldWriter visit each component other than the transform. Reference
 * fields are looked up through their handles, so a destroyed target comes out as null. The JSON
 * type keeps keys in insertion order, so the order in which the code sets them is the order in the
 * file.
 */
#include "platform/scene/SceneDump.h"

#include "platform/app/Engine.h"
#include "platform/assets/Asset.h"
#include "platform/device/DurableFile.h"

#include <nlohmann/json.hpp>

namespace platform {

namespace {

using json = nlohmann::ordered_json;

json Array(const Vector3& v) { return json::array({v.x, v.y, v.z}); }

// Names from the root down to `object`, joined with "/".
std::string PathOf(const GameObject& object) {
    // Built from the leaf upwards by putting each ancestor in front: for C under B under A it
    // grows "C", "B/C", "A/B/C".
    std::string path = object.name();
    for (Transform* up = object.transform()->parent(); up; up = up->parent())
        path = up->gameObject()->name() + "/" + path;
    return path;
}

// A reference field's value: see the header for the forms.
json Reference(const Handle& handle) {
    // A stale or default handle resolves to null, every cast of null fails, and the function falls
    // through to the JSON null. A component is swapped for its owner first, so that it takes the
    // same path as a game object.
    Object* target = Object::Resolve(handle);
    if (auto* component = dynamic_cast<Component*>(target)) target = component->gameObject();
    if (auto* object = dynamic_cast<GameObject*>(target))
        return object->scene()->isLive() ? json(PathOf(*object)) : json{{"template", PathOf(*object)}};
    if (auto* asset = dynamic_cast<Asset*>(target)) return json{{"asset", asset->name()}};
    return nullptr;
}

// Reads every field a component lists into a JSON object by field name.
class FieldWriter final : public FieldVisitor {
public:
    // Starts as an object, so a component that lists no fields gives {} and not null.
    json fields = json::object();

    void Field(const char* name, bool& value) override { fields[name] = value; }
    void Field(const char* name, int& value) override { fields[name] = value; }
    // The JSON library writes NaN and infinity as null, so a null can come from a number as well
    // as from a reference.
    void Field(const char* name, float& value) override { fields[name] = value; }
    void Field(const char* name, std::string& value) override { fields[name] = value; }
    void Field(const char* name, Vector2& value) override { fields[name] = json::array({value.x, value.y}); }
    void Field(const char* name, Vector3& value) override { fields[name] = Array(value); }
    void Field(const char* name, Quaternion& value) override { fields[name] = Array(math::EulerAngles(value)); }
    void Field(const char* name, Color& value) override {
        fields[name] = json::array({value.r, value.g, value.b, value.a});
    }
    void Field(const char* name, std::vector<float>& value) override { fields[name] = value; }
    void Field(const char* name, std::vector<std::string>& value) override { fields[name] = value; }
    void Field(const char* name, EnumSlot value) override {
        // With three names, 0 to 2 are written as names, while 3 or -1 stays a number and does not
        // index past the table.
        int number = value.get(value.field);
        if (number >= 0 && static_cast<size_t>(number) < value.nameCount)
            fields[name] = value.names[number];
        else
            fields[name] = number;
    }
    void Field(const char* name, RefSlot value) override { fields[name] = Reference(*value.handle); }
    void Field(const char* name, RefListSlot value) override {
        // Dead or unset elements keep their place as null, so positions match the component's own
        // list; an empty list gives [].
        json list = json::array();
        for (size_t i = 0, n = value.size(value.list); i < n; ++i) list.push_back(Reference(value.at(value.list, i)));
        fields[name] = std::move(list);
    }
};

class TreeWriter {
public:
    explicit TreeWriter(const ProjectSettings& project) : project_(project) {}

    // Runs on across all calls of WriteObject, so after the last root it is the total for the
    // dump.
    size_t count = 0;

    json WriteObject(const GameObject& object) {
        ++count;
        const Transform& transform = *object.transform();
        json written = {{"path", PathOf(object)},
                        {"name", object.name()},
                        {"tag", object.tag()},
                        {"layer", Layer(object.layer())},
                        {"active", object.activeSelf()},
                        {"position", Array(transform.position())},
                        {"rotation", Array(transform.eulerAngles())},
                        {"scale", Array(transform.localScale())}};
        json& components = written["components"] = json::array();
        // A destroyed component can still sit in the list, hence the check. The transform is told
        // apart by its address.
        for (const auto& component : object.components())
            if (component.get() != &transform && component->IsAlive()) components.push_back(WriteComponent(*component));
        // The ordered JSON object stores its members in a vector, so adding this key may move the
        // earlier ones. The `components` reference must not be used from here on.
        json& children = written["children"] = json::array();
        for (Transform* child : transform.children())
            if (child->gameObject()->IsAlive()) children.push_back(WriteObject(*child->gameObject()));
        return written;
    }

private:
    // The range test comes before the lookup, so a negative layer or one equal to LayerCount comes
    // out as its number.
    json Layer(int layer) const {
        if (layer >= 0 && layer < ProjectSettings::LayerCount && !project_.layers[layer].empty())
            return project_.layers[layer];
        return layer;
    }

    // Takes a non-const component because VisitFields hands out its fields by reference;
    // FieldWriter just reads them.
    static json WriteComponent(Component& component) {
        FieldWriter writer;
        component.VisitFields(writer);
        return {{"type", component.TypeName()}, {"enabled", component.enabled()}, {"fields", std::move(writer.fields)}};
    }

    // Held by reference, so the settings must outlive the writer.
    const ProjectSettings& project_;
};

}  // namespace

std::optional<size_t> WriteSceneDump(Engine& engine, const std::filesystem::path& path, std::string& error) {
    TreeWriter writer(engine.projectSettings());
    json objects = json::array();
    for (Scene* scene : engine.world().liveScenes())
        for (GameObject* root : scene->roots())
            if (root->IsAlive()) objects.push_back(writer.WriteObject(*root));
    json dump = {{"time", engine.time().time}, {"frame", engine.time().frameCount}, {"objects", std::move(objects)}};
    // The replace handler swaps invalid UTF-8 in names and strings for the replacement character;
    // the default handler would throw and lose the whole dump.
    if (!ReplaceFileDurably(path, dump.dump(2, ' ', false, json::error_handler_t::replace) + "\n", error))
        return std::nullopt;
    return writer.count;
}

}  // namespace platform
