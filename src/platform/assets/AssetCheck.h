#pragma once
// The asset check behind `medevac --check-assets`: loads every template, bundle and scene below the asset
// root, instantiates each template and scene into a throwaway engine, and lists every fault found on the way.

#include "platform/assets/AssetError.h"
#include "platform/assets/AssetPath.h"

#include <functional>
#include <string>
#include <unordered_map>

namespace platform {

class GameObject;

// Where the objects of an instantiated template were written in its file.
class TemplateSource {
public:
    std::string file;  // "Resources/Maps/level1.json"

    // The JSON pointer of the entry that made `object`: its own, or, inside a nested template, that of the
    // instance entry it belongs to. Empty for an object that the file does not name (made at run time).
    std::string PointerOf(const GameObject& object) const;

    void Record(const GameObject& object, std::string pointer) { pointers_[&object] = std::move(pointer); }

private:
    std::unordered_map<const GameObject*, std::string> pointers_;
};

// A check that the game adds to the asset check. It sees each template of `Resources/` once it has been
// instantiated and has run a frame, with the resource path ("Maps/level1") and where its objects stand in
// the file, and adds the faults it finds.
using TemplateCheck =
    std::function<void(const std::string& resourcePath, GameObject& instance, const TemplateSource& source,
                       AssetErrors& errors)>;

// Adds a check to every later CheckAssets, for the rest of the program.
void AddTemplateCheck(TemplateCheck check);

AssetErrors CheckAssets(const AssetRoot& root);

}  // namespace platform
