#pragma once
// Text in the element's rectangle, in the font's glyphs tinted by its colour: `fontSize` canvas units high,
// placed in the rectangle by `alignment`, broken between words at the rectangle's width when `wrap` is set.

#include "platform/render/Font.h"
#include "platform/render/FontLayout.h"
#include "platform/ui/Graphic.h"

#include <string>

namespace platform {

class Text final : public Graphic {
    PLATFORM_COMPONENT(Text)

public:
    std::string text;
    Ref<Font> font;  // none: the default font
    float fontSize = 40;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    bool wrap = true;

    // The glyphs in the element's own space, as last drawn or laid out now.
    const std::vector<GlyphQuad>& glyphs();

    void Fill(OverlayList& list, float alpha) override;
    void VisitFields(FieldVisitor& visitor) override;

private:
    const Font* ShownFont() const;
    const std::vector<GlyphQuad>& GlyphsIn(const Rect& box);

    TextLayoutCache layout_;
};

}  // namespace platform
