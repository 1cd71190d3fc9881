#pragma once
// What a surface looks like: a main colour and a main texture, "_MainTex", placed by an offset and a scale
// of its coordinates. The colour's alpha below 1 draws the surface see-through.
//
// Material files are assets of kind "material":
//
//   {"kind": "material", "color": "#ff8800", "mainTexture": "track.png",
//    "mainTextureOffset": [0, 0], "mainTextureScale": [1, 1]}
//
// The texture is a PNG file named relative to the material file's folder.

#include "platform/assets/Asset.h"
#include "platform/assets/Texture.h"
#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

#include <string_view>

namespace platform {

class Material : public Asset {
public:
    static constexpr std::string_view MainTexture = "_MainTex";

    Material() = default;

    // A new material with this one's values, kept by the asset database while anything refers to it.
    static Material* NewInstance(const Material& source);
    // The engine's plain white material.
    static Material* Default();

    Color color{1, 1, 1, 1};
    Ref<Texture> mainTexture;
    Vector2 mainTextureOffset{0, 0};
    Vector2 mainTextureScale{1, 1};

    // The texture properties by name; only "_MainTex" exists, and another name is warned about and ignored
    // (reads give the defaults).
    bool HasProperty(std::string_view name) const { return name == MainTexture; }
    Texture* GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, Texture* texture);
    Vector2 GetTextureOffset(std::string_view name) const;
    void SetTextureOffset(std::string_view name, const Vector2& offset);
    Vector2 GetTextureScale(std::string_view name) const;
    void SetTextureScale(std::string_view name, const Vector2& scale);

    bool isTransparent() const { return color.a < 1; }

    void VisitFields(FieldVisitor& visitor) override;

private:
    bool Known(std::string_view name) const;
};

}  // namespace platform
