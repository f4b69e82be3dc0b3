#include "engine/render/TextMesh.h"

namespace engine {

TextLayout TextMesh::layoutLocal() const {
    FontAtlas* atlas = FontAtlas::get(bold, kTextMeshRasterSize);
    if (!atlas) return {};
    const float scale = lineHeight() / atlas->lineHeight();
    TextLayout lay = atlas->layout(text, alignment, lineSpacing, maxWidth > 0 ? maxWidth / scale : 0.0f);
    const float w = lay.width, h = lay.height();
    // The block's top-left corner is (0, ascender) in layout pixels.
    float ox = 0, oy = lay.ascender;
    switch (anchor) {
        case Anchor::UpperLeft: case Anchor::MiddleLeft: case Anchor::LowerLeft: ox = 0; break;
        case Anchor::UpperCenter: case Anchor::MiddleCenter: case Anchor::LowerCenter: ox = w * 0.5f; break;
        default: ox = w; break;
    }
    switch (anchor) {
        case Anchor::UpperLeft: case Anchor::UpperCenter: case Anchor::UpperRight: break;
        case Anchor::MiddleLeft: case Anchor::MiddleCenter: case Anchor::MiddleRight: oy -= h * 0.5f; break;
        default: oy -= h; break;
    }
    for (GlyphQuad& q : lay.quads) {
        q.p0 = (q.p0 - glm::vec2(ox, oy)) * scale;
        q.p1 = (q.p1 - glm::vec2(ox, oy)) * scale;
    }
    lay.width *= scale;
    lay.ascender *= scale;
    lay.descender *= scale;
    lay.lineAdvance *= scale;
    for (float& lw : lay.lineWidths) lw *= scale;
    return lay;
}

}  // namespace engine
