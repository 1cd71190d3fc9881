/*
 * Turns the string into glyph quads through a layout cache and adds them to the overlay list as
 * tinted, textured quads. Drawing uses the rectangle of the last layout, while `glyphs()` works
 * out the current one.
 */
#include "platform/ui/Text.h"

#include "platform/scene/ComponentRegistry.h"

namespace platform {

PLATFORM_REGISTER_COMPONENT(Text)

const Font* Text::ShownFont() const {
    if (const Font* chosen = font.get()) return chosen;
    return DefaultFont();
}

const std::vector<GlyphQuad>& Text::GlyphsIn(const Rect& box) {
    return layout_.Get(ShownFont(), text, {fontSize, alignment, lineSpacing, wrap}, {box.min, box.size});
}

// Without a rectangle the text is laid out in an empty box at the origin.
const std::vector<GlyphQuad>& Text::glyphs() {
    RectTransform* rect = rectTransform();
    return GlyphsIn(rect ? rect->rect() : Rect{});
}

void Text::Fill(OverlayList& list, float alpha) {
    RectTransform* rect = rectTransform();
    if (!rect) return;
    const std::vector<GlyphQuad>& quads = GlyphsIn(rect->laidOutRect());
    if (quads.empty()) return;
    const Texture* texture = ShownFont()->texture().get();
    const Color tint = Tint(alpha);
    // Glyphs come as two corners but `Rect` takes a corner and a size: from 10 to 25 becomes 10
    // and 15.
    for (const GlyphQuad& quad : quads)
        list.AddQuad(texture, ScreenCorners({quad.min, quad.max - quad.min}), quad.uvMin, quad.uvMax, tint);
}

void Text::VisitFields(FieldVisitor& visitor) {
    Graphic::VisitFields(visitor);
    visitor.Field("text", text);
    visitor.Field("font", font);
    visitor.Field("fontSize", fontSize);
    visitor.Field("alignment", alignment);
    visitor.Field("lineSpacing", lineSpacing);
    visitor.Field("wrap", wrap);
}

}  // namespace platform
