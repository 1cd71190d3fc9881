/*
 * Draws a sprite, or a plain tinted rectangle when there is none, as one quad over the laid-out
 * rectangle. The sprite is either set directly or found by atlas and name on creation.
 */
#include "platform/ui/Image.h"

#include "platform/app/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/AtlasSprite.h"

namespace platform {

PLATFORM_REGISTER_COMPONENT(Image)

void Image::OnCreate() {
    Graphic::OnCreate();
    // A sprite already set wins over the names, and an empty name is a plain image, not worth a
    // warning.
    if (sprite || spriteName.empty()) return;
    sprite = AtlasSprite(atlas, spriteName);
    if (!sprite)
        Log::Warning("the image of '" + gameObject()->name() + "' finds no sprite '" + spriteName +
                     "' in the atlas '" + atlas + "'");
}

void Image::SetNativeSize() {
    Sprite* shown = sprite.get();
    RectTransform* rect = rectTransform();
    if (!shown || !rect) return;
    rect->SetSize(shown->nativeSize());
}

void Image::Fill(OverlayList& list, float alpha) {
    RectTransform* rect = rectTransform();
    if (!rect) return;
    Sprite* shown = sprite.get();
    const Texture* texture = shown ? shown->texture().get() : nullptr;
    // The full range stands when there is no texture to measure.
    Vector2 uvMin{0, 0}, uvMax{1, 1};
    if (texture) {
        const RectInt& r = shown->rect();
        const Vector2 size{static_cast<float>(texture->width()), static_cast<float>(texture->height())};
        // Pixels to fractions of the texture: a sprite at x 64, 32 wide, in a texture 256 wide
        // spans u 0.25 to 0.375.
        uvMin = Vector2{static_cast<float>(r.x), static_cast<float>(r.y)} / size;
        uvMax = Vector2{static_cast<float>(r.x + r.width), static_cast<float>(r.y + r.height)} / size;
    }
    list.AddQuad(texture, ScreenCorners(rect->laidOutRect()), uvMin, uvMax, Tint(alpha));
}

void Image::VisitFields(FieldVisitor& visitor) {
    Graphic::VisitFields(visitor);
    visitor.Field("sprite", sprite);
    visitor.Field("atlas", atlas);
    visitor.Field("spriteName", spriteName);
}

}  // namespace platform
