#pragma once
// Sets a component's public fields from a JSON object of field values (internal to the asset loaders).
// References to objects are only collected here: they resolve once the whole tree they point into is built.

#include "platform/assets/AssetError.h"
#include "platform/scene/Fields.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace platform {

// A reference field waiting for its target: a path from the root of the file that set it.
struct PendingReference {
    Handle* handle;
    bool (*accepts)(Object* candidate);
    std::string path;
    std::string pointer;  // JSON path of the value, for faults
};

// The asset at a resource path, for asset references; null when there is none, with `cause` set to why the
// first time that path is asked for (and left empty after, so that a cause is told once).
using AssetLoader = std::function<Object*(std::string_view path, std::string& cause)>;

class JsonFieldReader final : public FieldVisitor {
public:
    // `values` holds the fields by name; keys in `reserved` are not fields (such as "type").
    JsonFieldReader(const nlohmann::json& values, std::string pointer, std::string file, AssetErrors& errors,
                    std::vector<PendingReference>& references, AssetLoader loadAsset,
                    std::set<std::string> reserved = {});

    // Faults for every key that named no field; call after the component has listed its fields.
    void ReportUnknownFields(const char* typeName);

    void Field(const char* name, bool& value) override;
    void Field(const char* name, int& value) override;
    void Field(const char* name, float& value) override;
    void Field(const char* name, std::string& value) override;
    void Field(const char* name, Vector2& value) override;
    void Field(const char* name, Vector3& value) override;
    void Field(const char* name, Quaternion& value) override;
    void Field(const char* name, Color& value) override;
    void Field(const char* name, std::vector<float>& value) override;
    void Field(const char* name, std::vector<std::string>& value) override;
    void Field(const char* name, EnumSlot value) override;
    void Field(const char* name, RefSlot value) override;
    void Field(const char* name, RefListSlot value) override;

private:
    const nlohmann::json* Find(const char* name);
    void Fault(const char* name, const std::string& message);
    // Reads one reference value: sets the handle now (assets, null) or queues it (objects).
    void ReadReference(const nlohmann::json& value, const std::string& pointer, Handle& handle,
                       bool (*accepts)(Object*));

    const nlohmann::json& values_;
    std::string pointer_;
    std::string file_;
    AssetErrors& errors_;
    std::vector<PendingReference>& references_;
    AssetLoader loadAsset_;
    std::set<std::string> reserved_;
    std::set<std::string> seen_;
};

// "/children/4" + "components" -> "/children/4/components"; keys are escaped as JSON pointers require.
std::string JsonPointer(const std::string& parent, const std::string& key);

}  // namespace platform
