/*
 * Turns a parsed template or scene document into objects in the storage scene. Both entry points
 * drive one TreeBuilder, which walks the JSON recursively, makes each object before its components
 * and children, and gathers faults and object references on the way. References are resolved only
 * after the walk, because a path may lead to an object further down the file. The result is all or
 * nothing: one fault makes the entry point destroy what it built.
 */
#include "platform/assets/TemplateLoader.h"

#include "platform/assets/JsonFieldReader.h"
#include "platform/assets/JsonText.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace platform {

using nlohmann::json;

namespace {

// Keys outside these two sets are faults, so a misspelt key is reported rather than ignored. A key
// added to the format has to be added here as well as read below.
const std::set<std::string> ObjectKeys = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                          "components", "children"};
const std::set<std::string> InstanceKeys = {"template", "name", "tag", "layer", "active", "position", "rotation",
                                            "scale", "components", "children", "overrides"};

// Objects above `transform`, itself included; 0 for none.
size_t DepthOf(const Transform* transform) {
    // Counts up the parent chain: a root gives 1, its child 2. A null parent gives 0, so the depth
    // of a new object is DepthOf(parent) + 1.
    size_t depth = 0;
    for (; transform; transform = transform->parent()) ++depth;
    return depth;
}

// Levels of objects from `transform` down to its deepest descendant, itself included.
size_t HeightOf(const Transform& transform) {
    // A leaf gives 1. A root with two children, one of them with a child of its own, gives max(1,
    // 2) + 1 = 3.
    size_t height = 0;
    for (size_t i = 0; i < transform.childCount(); ++i) height = std::max(height, HeightOf(*transform.GetChild(i)));
    return height + 1;
}

const std::string TooDeep = "objects nest deeper than " + std::to_string(kMaxTemplateDepth) + " levels";

// Builds one file's tree. Faults are collected and building goes on, so that one run reports them all.
class TreeBuilder {
public:
    // The context and the error list are held by reference and must outlive the builder; the file
    // name is copied.
    TreeBuilder(std::string_view file, const TemplateContext& context, AssetErrors& errors)
        : file_(file), context_(context), errors_(errors), world_(World::Current()) {}

    // The null parent makes the entry a root. A null result always comes with a fault.
    GameObject* BuildRoot(const json& description, const std::string& pointer, std::string_view defaultName) {
        return BuildEntry(description, pointer, nullptr, defaultName);
    }

    // Points every collected reference at its target; `find` turns a reference's path into an object.
    template <class Find>
    void ResolveReferences(Find&& find) {
        // Call this once the whole tree is built. A path searched earlier could miss an object
        // that comes later in the file.
        for (const PendingReference& reference : references_) {
            Transform* target = find(reference.path);
            Object* match = nullptr;
            if (target) {
                GameObject* object = target->gameObject();
                // The object itself is tried first, then its components in order, and the first
                // one the field accepts wins. So a path names only an object, and the field's kind
                // decides which part of it is meant.
                if (reference.accepts(object)) {
                    match = object;
                } else {
                    for (const auto& component : object->components())
                        if (reference.accepts(component.get())) {
                            match = component.get();
                            break;
                        }
                }
            }
            // The handle is written straight into the place the field reader recorded, so the
            // component that holds the field must still be alive here. The two messages tell a
            // wrong path from an object of the wrong kind.
            if (match)
                *reference.handle = match->handle();
            else
                Fault(reference.pointer, target ? "'" + reference.path + "' has nothing of the field's kind"
                                                : "no object '" + reference.path + "' to refer to");
        }
        references_.clear();
    }

    // Compares with the count at construction, so faults the caller had already gathered in the
    // same list do not make this build fail.
    bool failed() const { return errors_.size() != faultsAtStart_; }

private:
    void Fault(const std::string& pointer, std::string message) {
        errors_.push_back({file_, pointer, std::move(message)});
    }

    // Handles one entry of either form and recurses through AddChildren. Null means that nothing
    // was built for the entry and that its fault is recorded; the caller goes on with the entries
    // beside it.
    GameObject* BuildEntry(const json& entry, const std::string& pointer, Transform* parent,
                           std::string_view defaultName) {
        if (!entry.is_object()) {
            Fault(pointer, "expected an object");
            return nullptr;
        }
        // The new object would sit one level below its parent: a parent at level 63 may still have
        // a child, one at level 64 may not. Checking before anything is created also bounds the
        // recursion.
        if (DepthOf(parent) >= kMaxTemplateDepth) {
            Fault(pointer, TooDeep);
            return nullptr;
        }
        // Has to come before the key check, since an instance allows "template" and "overrides",
        // which a plain object does not.
        if (entry.contains("template")) return BuildInstance(entry, pointer, parent);
        for (auto& [key, value] : entry.items())
            if (!ObjectKeys.contains(key)) Fault(JsonPointer(pointer, key), "unknown key '" + key + "' of an object");

        // A name of the wrong type leaves the default in place, and the object is still built so
        // that faults deeper in the entry are found too.
        std::string name(defaultName);
        if (auto it = entry.find("name"); it != entry.end()) {
            if (it->is_string())
                name = it->get<std::string>();
            else
                Fault(JsonPointer(pointer, "name"), "expected text");
        }
        GameObject* object = world_.CreateObject(name, &context_.storage);
        if (parent) object->transform()->SetParent(parent, false);
        ApplyObjectKeys(*object, entry, pointer);
        AddComponents(*object, entry, pointer);
        AddChildren(*object, entry, pointer);
        return object;
    }

    // Builds an entry that copies another template and then changes the copy. The loaded source is
    // only read, so other instances of it are not affected.
    GameObject* BuildInstance(const json& entry, const std::string& pointer, Transform* parent) {
        for (auto& [key, value] : entry.items())
            if (!InstanceKeys.contains(key))
                Fault(JsonPointer(pointer, key), "unknown key '" + key + "' of a template instance");
        const json& path = entry["template"];
        if (!path.is_string()) {
            Fault(JsonPointer(pointer, "template"), "expected the template's path");
            return nullptr;
        }
        // The nested template's faults go into a list of their own. Only the first is quoted,
        // inside one fault that points at the place in this file where the template is used.
        AssetErrors nested;
        GameObject* source = context_.loadTemplate(path.get<std::string>(), nested);
        if (!source) {
            std::string why = nested.empty() ? "no template at '" + path.get<std::string>() + "'"
                                             : "the template '" + path.get<std::string>() + "' does not load: " +
                                                   nested.front().ToString();
            Fault(JsonPointer(pointer, "template"), why);
            return nullptr;
        }
        // The whole copy has to fit: under a parent at level 60, a template of 4 levels is
        // accepted and one of 5 refused. The per-entry check does not see these objects, because
        // Instantiate makes them all at once.
        if (DepthOf(parent) + HeightOf(*source->transform()) > kMaxTemplateDepth) {
            Fault(JsonPointer(pointer, "template"), TooDeep);
            return nullptr;
        }
        // A copy of the nested template, made inside the storage scene under a holder when it has no parent.
        GameObject* holder = parent ? nullptr : world_.CreateObject("holder", &context_.storage);
        GameObject* instance = world_.Instantiate(source, parent ? parent : holder->transform(), false);
        if (holder) {
            // The copy must leave the holder before the holder is destroyed, or it would go with
            // it.
            instance->transform()->SetParent(nullptr, false);
            world_.DestroyImmediate(holder);
        }
        // Whatever name the copy came with, it takes the template's own, unless the entry gives
        // another.
        instance->SetName(source->name());
        if (auto it = entry.find("name"); it != entry.end()) {
            if (it->is_string())
                instance->SetName(it->get<std::string>());
            else
                Fault(JsonPointer(pointer, "name"), "expected text");
        }
        ApplyObjectKeys(*instance, entry, pointer);
        // Overrides come before this entry's own components and children, so their paths and types
        // are looked up in what the template supplied, not in what the entry adds next to it.
        ApplyOverrides(*instance, entry, pointer);
        AddComponents(*instance, entry, pointer);
        AddChildren(*instance, entry, pointer);
        return instance;
    }

    // Shared by plain objects and instances. Tag, layer and active state are touched only when
    // their key is present, so an instance keeps the template's values for the rest.
    void ApplyObjectKeys(GameObject& object, const json& entry, const std::string& pointer) {
        if (auto it = entry.find("tag"); it != entry.end()) {
            if (!it->is_string())
                Fault(JsonPointer(pointer, "tag"), "expected a tag name");
            else if (!context_.settings.HasTag(it->get<std::string>()))
                Fault(JsonPointer(pointer, "tag"), "unknown tag '" + it->get<std::string>() + "'");
            else
                object.SetTag(it->get<std::string>());
        }
        if (auto it = entry.find("layer"); it != entry.end()) {
            // Layers are given by name only. A number or any other type becomes -1 and so ends in
            // the same fault as an unknown name.
            int layer = it->is_string() ? context_.settings.NameToLayer(it->get<std::string>()) : -1;
            if (layer < 0)
                Fault(JsonPointer(pointer, "layer"), "unknown layer " + JsonExcerpt(*it));
            else
                object.SetLayer(layer);
        }
        if (auto it = entry.find("active"); it != entry.end()) {
            if (it->is_boolean())
                object.SetActive(it->get<bool>());
            else
                Fault(JsonPointer(pointer, "active"), "expected true or false");
        }
        // The placement is read like the fields of a component.
        std::vector<PendingReference> none;
        // Only the three placement keys are copied, so the reader is not shown the entry's other
        // keys. The contains test is needed because operator[] on a const json object must not be
        // given a missing key.
        json placement = json::object();
        for (const char* key : {"position", "rotation", "scale"})
            if (entry.contains(key)) placement[key] = entry[key];
        // The variables start from the current transform because all three are written back below,
        // whichever keys the entry has.
        Vector3 position = object.transform()->localPosition();
        Quaternion rotation = object.transform()->localRotation();
        Vector3 scale = object.transform()->localScale();
        // A placement refers to no objects or assets, hence the throwaway reference list and the
        // null asset loader.
        JsonFieldReader reader(placement, pointer, file_, errors_, none, nullptr);
        reader.Field("position", position);
        reader.Field("rotation", rotation);
        reader.Field("scale", scale);
        object.transform()->SetLocalPosition(position);
        object.transform()->SetLocalRotation(rotation);
        object.transform()->SetLocalScale(scale);
    }

    // Also serves overrides, which carry a "components" list of the same shape. A faulty item is
    // skipped and the rest are still added, so one run reports them all.
    void AddComponents(GameObject& object, const json& entry, const std::string& pointer) {
        auto it = entry.find("components");
        if (it == entry.end()) return;
        std::string listPointer = JsonPointer(pointer, "components");
        if (!it->is_array()) {
            Fault(listPointer, "expected a list of components");
            return;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const json& component = (*it)[i];
            std::string at = listPointer + "/" + std::to_string(i);
            if (!component.is_object() || !component.contains("type") || !component["type"].is_string()) {
                Fault(at, "expected a component with its \"type\"");
                continue;
            }
            const std::string& type = component["type"].get_ref<const std::string&>();
            std::unique_ptr<Component> created = ComponentRegistry::Create(type);
            if (!created) {
                // "Transform" gets a message of its own, since an author may well list it as a
                // component although its values are keys of the object.
                Fault(JsonPointer(at, "type"), type == "Transform" ? "the Transform is set with position, rotation and scale"
                                                                   : "unknown component type '" + type + "'");
                continue;
            }
            Component* added = object.AddComponent(std::move(created));
            // The fields lie beside "type" in the same JSON object, so "type" is passed as
            // reserved: it picks the component and is not one of its fields.
            if (added) ReadFields(*added, component, at, {"type"});
        }
    }

    void AddChildren(GameObject& object, const json& entry, const std::string& pointer) {
        auto it = entry.find("children");
        if (it == entry.end()) return;
        std::string listPointer = JsonPointer(pointer, "children");
        if (!it->is_array()) {
            Fault(listPointer, "expected a list of objects");
            return;
        }
        // A null result can be ignored: the fault is already recorded, and a child that was built
        // is attached to its parent by then.
        for (size_t i = 0; i < it->size(); ++i)
            BuildEntry((*it)[i], listPointer + "/" + std::to_string(i), object.transform(), "GameObject");
    }

    // Changes objects inside the copy. Each override stands alone, so a faulty one is reported and
    // the next still applied.
    void ApplyOverrides(GameObject& instance, const json& entry, const std::string& pointer) {
        auto it = entry.find("overrides");
        if (it == entry.end()) return;
        std::string listPointer = JsonPointer(pointer, "overrides");
        if (!it->is_array()) {
            Fault(listPointer, "expected a list of overrides");
            return;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const json& change = (*it)[i];
            std::string at = listPointer + "/" + std::to_string(i);
            // Either fields of a component that is there, or components to add, or both.
            const bool setsFields =
                change.is_object() && change.value("component", json()).is_string() && change.contains("fields");
            const bool addsComponents = change.is_object() && change.contains("components");
            // A missing "path" counts as "", the instance's root. The type is checked first
            // because value("path", "") below throws when the key holds something other than text.
            if ((!setsFields && !addsComponents) || !change.value("path", json("")).is_string() ||
                (setsFields && !change["fields"].is_object())) {
                Fault(at, "expected {\"path\": ..., \"component\": type, \"fields\": {...}} or "
                          "{\"path\": ..., \"components\": [...]}");
                continue;
            }
            std::string path = change.value("path", "");
            Transform* target = path.empty() ? instance.transform() : instance.transform()->Find(path);
            if (!target) {
                Fault(JsonPointer(at, "path"), "no object '" + path + "' in the instance");
                continue;
            }
            // Components are added before fields are set, so one override can add a component and
            // then set fields on that type.
            if (addsComponents) AddComponents(*target->gameObject(), change, at);
            if (!setsFields) continue;
            const std::string type = change["component"].get<std::string>();
            Component* component = nullptr;
            // The loop does not stop at a match: when the object has several components of the
            // type, the last one gets the fields.
            for (const auto& candidate : target->gameObject()->components())
                if (type == candidate->TypeName()) component = candidate.get();
            if (!component) {
                Fault(JsonPointer(at, "component"), "no " + type + " on '" + path + "'");
                continue;
            }
            ReadFields(*component, change["fields"], JsonPointer(at, "fields"), {});
        }
    }

    // The component offers its fields to the reader, which takes their values from the JSON and
    // puts references to objects into references_ for later. Unknown fields can be reported only
    // after VisitFields, when the component has named the ones it has.
    void ReadFields(Component& component, const json& values, const std::string& pointer,
                    std::set<std::string> reserved) {
        JsonFieldReader reader(values, pointer, file_, errors_, references_, context_.loadAsset, std::move(reserved));
        component.VisitFields(reader);
        reader.ReportUnknownFields(component.TypeName());
    }

    std::string file_;
    const TemplateContext& context_;
    AssetErrors& errors_;
    World& world_;
    // Must stay declared after errors_: members are initialised in the order of declaration, and
    // this one reads the list through that reference.
    size_t faultsAtStart_ = errors_.size();
    std::vector<PendingReference> references_;
};

}  // namespace

GameObject* BuildTemplate(std::string_view file, const json& document, std::string_view defaultName,
                          const TemplateContext& context, AssetErrors& errors) {
    // A template stays and every copy reads it: it lies together, outside the pool.
    object_pool::Unpooled unpooled;
    TreeBuilder builder(file, context, errors);
    GameObject* root = builder.BuildRoot(document, "", defaultName);
    // Without a root there is nothing to search, and the fault that prevented it already makes
    // failed() true.
    if (root) {
        // Paths start below the root: "" is the root itself.
        builder.ResolveReferences([root](const std::string& path) {
            return path.empty() ? root->transform() : root->transform()->Find(path);
        });
    }
    // Asked only after the references are resolved, since a path that leads nowhere is a fault
    // too.
    if (builder.failed()) {
        if (root) World::Current().DestroyImmediate(root);
        return nullptr;
    }
    return root;
}

std::vector<GameObject*> BuildSceneObjects(std::string_view file, const json& document,
                                           const TemplateContext& context, AssetErrors& errors) {
    // Checked before a builder exists, so nothing has to be undone. The empty pointer stands for
    // the whole document.
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
        errors.push_back({std::string(file), "", "expected {\"objects\": [...]}"});
        return {};
    }
    std::vector<GameObject*> roots;
    const json& objects = document["objects"];
    TreeBuilder builder(file, context, errors);
    // A root that fails is left out of the list and the later ones are still built, so their
    // faults are reported in the same run.
    for (size_t i = 0; i < objects.size(); ++i)
        if (GameObject* root = builder.BuildRoot(objects[i], "/objects/" + std::to_string(i), "GameObject"))
            roots.push_back(root);
    // In a scene, a path starts with the name of one of its roots: "Canvas/Panel".
    builder.ResolveReferences([&roots](const std::string& path) -> Transform* {
        // "Canvas/Panel" splits at 6 into the root "Canvas" and the rest "Panel". Without a slash,
        // substr takes the whole path and the root itself is the target.
        size_t slash = path.find('/');
        std::string first = path.substr(0, slash);
        // The first root with the name decides. If the rest of the path is not found below it,
        // later roots of the same name are not tried.
        for (GameObject* root : roots) {
            if (root->name() != first) continue;
            return slash == std::string::npos ? root->transform() : root->transform()->Find(path.substr(slash + 1));
        }
        return nullptr;
    });
    if (builder.failed()) {
        // One fault anywhere discards every root, including those that built without one.
        for (GameObject* root : roots) World::Current().DestroyImmediate(root);
        return {};
    }
    return roots;
}

}  // namespace platform
