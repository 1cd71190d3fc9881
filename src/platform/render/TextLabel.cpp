/*
 * Lays out the label's text through a cache and submits one textured quad for each glyph to the
 * draw list. Both the bounds and the instances start from the same cached glyph boxes in object
 * space, which the transform then carries into the world.
 */
#include "platform/render/TextLabel.h"

#include "platform/render/Primitives.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Transform.h"

namespace platform {

PLATFORM_REGISTER_COMPONENT(TextLabel)

namespace {

// The quad primitive spans -0.5 to 0.5: this places it on the glyph's box.
Matrix4 GlyphMatrix(const GlyphQuad& glyph) {
    // A box from (1, 0) to (3, 1) gives scale (2, 1) and centre (2, 0.5), so the quad's left edge
    // lands at 2 - 0.5 * 2 = 1.
    Vector2 centre = (glyph.min + glyph.max) * 0.5f, size = glyph.max - glyph.min;
    Matrix4 m(1);
    m[0][0] = size.x;
    m[1][1] = size.y;
    m[3] = Vector4(centre, 0, 1);
    return m;
}

// The glyph's rectangle as the world shader's texture placement: scale and offset with v from the bottom.
Vector4 TexturePlacement(const GlyphQuad& glyph) {
    Vector2 scale = glyph.uvMax - glyph.uvMin;
    // Glyph v runs from the top, so the offset is flipped: v from 0 to 0.25 becomes scale 0.25 at
    // offset 0.75.
    return {scale.x, scale.y, glyph.uvMin.x, 1 - glyph.uvMax.y};
}

}  // namespace

const Font* TextLabel::ShownFont() const {
    if (const Font* chosen = font.get()) return chosen;
    return DefaultFont();
}

const std::vector<GlyphQuad>& TextLabel::glyphs() const {
    return layout_.Get(ShownFont(), text, {fontSize, alignment, lineSpacing, false}, {});
}

Bounds TextLabel::bounds() const {
    const std::vector<GlyphQuad>& quads = glyphs();
    if (quads.empty()) return {transform()->position(), {0, 0, 0}};
    Vector2 low = quads.front().min, high = quads.front().max;
    for (const GlyphQuad& quad : quads) {
        low = glm::min(low, quad.min);
        high = glm::max(high, quad.max);
    }
    return Bounds::FromMinMax({low, 0}, {high, 0}).Transformed(transform()->localToWorldMatrix());
}

void TextLabel::AddInstances(const FrameEnvironment&, DrawList& drawList) const {
    const std::vector<GlyphQuad>& quads = glyphs();
    // The look below dereferences the font, which relies on there being no glyphs when there is no
    // font.
    if (quads.empty()) return;
    const DrawLook look{PrimitiveMesh(PrimitiveType::Quad), 0, ShownFont()->texture().get(), true, true};
    const Matrix4& toWorld = transform()->localToWorldMatrix();
    for (const GlyphQuad& quad : quads) {
        Matrix4 model = toWorld * GlyphMatrix(quad);
        // Each glyph has its own box, so a long label can be culled in part.
        Bounds box = Bounds::FromMinMax({quad.min, 0}, {quad.max, 0}).Transformed(toWorld);
        drawList.Add(look, {model, color, TexturePlacement(quad)}, box);
    }
}

void TextLabel::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("text", text);
    visitor.Field("font", font);
    visitor.Field("fontSize", fontSize);
    visitor.Field("color", color);
    visitor.Field("alignment", alignment);
    visitor.Field("lineSpacing", lineSpacing);
}

}  // namespace platform
