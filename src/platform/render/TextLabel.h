#pragma once
// Text drawn in the world: one quad a glyph, cut from the font's texture, in the plane of the object's x and
// y axes and read from its -z side (where the built-in quad faces). Unlit and see-through, so it keeps its
// colour under any light. `fontSize` is the height of a line's letters in the object's own units; the
// alignment places the text around the object's origin (MiddleCenter: centred on it).

#include "platform/render/Bounds.h"
#include "platform/render/Font.h"
#include "platform/render/FontLayout.h"
#include "platform/render/RenderService.h"

#include <string>
#include <vector>

namespace platform {

class TextLabel final : public RenderComponent<TextLabel>, public InstanceSource {
    PLATFORM_COMPONENT(TextLabel)

public:
    std::string text;
    Ref<Font> font;  // none: the default font
    float fontSize = 1;
    Color color{1, 1, 1, 1};
    TextAnchor alignment = TextAnchor::MiddleCenter;
    float lineSpacing = 1;

    // The glyphs of the current text in the object's own space; empty without a font.
    const std::vector<GlyphQuad>& glyphs() const;
    // The world-space box around every glyph; an empty box at the object's position without any.
    Bounds bounds() const;

    void AddInstances(const FrameEnvironment& environment, DrawList& drawList) const override;
    void VisitFields(FieldVisitor& visitor) override;

private:
    const Font* ShownFont() const;

    mutable TextLayoutCache layout_;
};

}  // namespace platform
