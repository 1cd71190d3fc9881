#pragma once
// A sprite stretched over the element's rectangle, tinted by its colour; without a sprite, a rectangle of
// plain colour. Templates name the sprite by `spriteName` in the atlas `atlas`, looked up at creation.

#include "platform/assets/Sprite.h"
#include "platform/ui/Graphic.h"

#include <string>

namespace platform {

class Image final : public Graphic {
    PLATFORM_COMPONENT(Image)

public:
    Ref<Sprite> sprite;
    std::string atlas = "ui";
    std::string spriteName;

    // Sizes the element to the sprite's size in pixels (one canvas unit a pixel); nothing without a sprite.
    void SetNativeSize();

    void Fill(OverlayList& list, float alpha) override;
    void VisitFields(FieldVisitor& visitor) override;

protected:
    void OnCreate() override;
};

}  // namespace platform
