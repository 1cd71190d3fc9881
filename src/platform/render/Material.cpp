/*
 * Copies materials, supplies the default one and routes access by property name to the single main
 * texture. Each named getter and setter goes through Known first, so the name check and its
 * warning sit in one place. NewInstance and Default both need a current engine.
 */
#include "platform/render/Material.h"

#include "platform/app/Engine.h"
#include "platform/app/Log.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/scene/Fields.h"

#include <memory>
#include <string>

namespace platform {

namespace {

// The engine's plain white material, for as long as the engine runs.
class DefaultMaterial final : public EngineService {
public:
    explicit DefaultMaterial(Engine&) { material_.SetName("Default-Material"); }
    Material* material() { return &material_; }

private:
    Material material_;
};

}  // namespace

// Copies field by field, so a field added to Material must be added here too.
Material* Material::NewInstance(const Material& source) {
    auto copy = std::make_unique<Material>();
    copy->SetName(source.name() + " (Instance)");
    copy->color = source.color;
    copy->mainTexture = source.mainTexture;
    copy->mainTextureOffset = source.mainTextureOffset;
    copy->mainTextureScale = source.mainTextureScale;
    // The database takes over ownership; the caller gets a plain pointer and must not delete it.
    return static_cast<Material*>(Engine::Current().assets().Adopt(std::move(copy)));
}

Material* Material::Default() { return Engine::Current().service<DefaultMaterial>().material(); }

// Only the texture is visited; the colour, offset and scale are not.
void Material::VisitFields(FieldVisitor& visitor) { visitor.Field("mainTexture", mainTexture); }

bool Material::Known(std::string_view name) const {
    if (HasProperty(name)) return true;
    Log::Warning("the material '" + this->name() + "' has no texture property '" + std::string(name) + "'");
    return false;
}

// Null means either an unknown name or no texture set; only the first logs a warning.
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
