#include "engine/render/TextMesh.h"

#include <algorithm>
#include <string>
#include <vector>

namespace engine {

namespace {
// Where each code point of UTF-8 text starts (a byte that is not a continuation byte).
std::vector<size_t> codePointStarts(const std::string& s) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
    return starts;
}
}  // namespace

TextMesh::Fit TextMesh::fit() const {
    Fit f{text, 1.0f};
    FontAtlas* atlas = fitWidth > 0 ? FontAtlas::get(bold, kTextMeshRasterSize) : nullptr;
    if (!atlas) return f;
    const float unit = lineHeight() / atlas->lineHeight();
    const auto width = [&](const std::string& s, float scale) {
        return atlas->layout(s, alignment, lineSpacing, maxWidth > 0 ? maxWidth / (unit * scale) : 0.0f).width * unit * scale;
    };
    const TextLayout full = atlas->layout(text, alignment, lineSpacing, maxWidth > 0 ? maxWidth / unit : 0.0f);
    const float w = full.width * unit;
    if (w <= fitWidth) return f;
    f.scale = std::max(std::clamp(minFitScale, 0.05f, 1.0f), fitWidth / w);
    if (full.lineWidths.size() != 1 || width(text, f.scale) <= fitWidth) return f;
    // The longest start of the line that fits with the ellipsis after it, cut between code points.
    static const std::string kEllipsis = "\u2026";
    const std::vector<size_t> starts = codePointStarts(text);
    size_t lo = 0, hi = starts.size();  // keep starts[0..lo) surely fits; hi surely does not
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (width(text.substr(0, starts[mid]) + kEllipsis, f.scale) <= fitWidth) lo = mid;
        else hi = mid;
    }
    std::string kept = lo < starts.size() ? text.substr(0, starts[lo]) : text;
    while (!kept.empty() && kept.back() == ' ') kept.pop_back();
    f.text = kept + kEllipsis;
    return f;
}

TextLayout TextMesh::layoutLocal() const {
    FontAtlas* atlas = FontAtlas::get(bold, kTextMeshRasterSize);
    if (!atlas) return {};
    // Most texts are never fitted: they are laid out as they are, without a copy.
    const Fit shown = fitWidth > 0 ? fit() : Fit{};
    const std::string& drawn = fitWidth > 0 ? shown.text : text;
    const float scale = lineHeight() / atlas->lineHeight() * shown.scale;
    TextLayout lay = atlas->layout(drawn, alignment, lineSpacing, maxWidth > 0 ? maxWidth / scale : 0.0f);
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
