#include "platform/render/Material.h"

#include "platform/app/Engine.h"
#include "platform/app/Log.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

namespace {

// Materials made at run time; they live as long as the engine.
class MaterialInstances final : public EngineService {
public:
    explicit MaterialInstances(Engine&) {
        defaultMaterial_.SetName("Default-Material");
    }
    Material* Adopt(std::unique_ptr<Material> material) {
        owned_.push_back(std::move(material));
        return owned_.back().get();
    }
    Material* defaultMaterial() { return &defaultMaterial_; }

private:
    Material defaultMaterial_;
    std::vector<std::unique_ptr<Material>> owned_;
};

}  // namespace

Material* Material::NewInstance(const Material& source) {
    auto copy = std::make_unique<Material>();
    copy->SetName(source.name() + " (Instance)");
    copy->color = source.color;
    copy->mainTexture = source.mainTexture;
    copy->mainTextureOffset = source.mainTextureOffset;
    copy->mainTextureScale = source.mainTextureScale;
    return Engine::Current().service<MaterialInstances>().Adopt(std::move(copy));
}

Material* Material::Default() { return Engine::Current().service<MaterialInstances>().defaultMaterial(); }

bool Material::Known(std::string_view name) const {
    if (HasProperty(name)) return true;
    Log::Warning("the material '" + this->name() + "' has no texture property '" + std::string(name) + "'");
    return false;
}

Texture* Material::GetTexture(std::string_view name) const { return Known(name) ? mainTexture.get() : nullptr; }

void Material::SetTexture(std::string_view name, Texture* texture) {
    if (Known(name)) mainTexture = texture;
}

Vector2 Material::GetTextureOffset(std::string_view name) const { return Known(name) ? mainTextureOffset : Vector2{0, 0}; }

void Material::SetTextureOffset(std::string_view name, const Vector2& offset) {
    if (Known(name)) mainTextureOffset = offset;
}

Vector2 Material::GetTextureScale(std::string_view name) const { return Known(name) ? mainTextureScale : Vector2{1, 1}; }

void Material::SetTextureScale(std::string_view name, const Vector2& scale) {
    if (Known(name)) mainTextureScale = scale;
}

}  // namespace platform
