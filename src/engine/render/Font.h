#pragma once
// Glyph atlases of DejaVu Sans (regular and bold), rasterised by FreeType on demand for any code
// point the font has, at one pixel size per atlas, and the layout of text lines from them.
// Shared by the whole process and safe to use from several threads.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

/// One glyph laid out: a quad in pixels (x right, y up, first baseline at y 0) and its place in
/// an atlas page (uv, v up).
struct GlyphQuad {
    int page = 0;
    glm::vec2 p0, p1;
    glm::vec2 uv0, uv1;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    std::vector<float> lineWidths;  ///< pixels
    float width = 0;                ///< widest line
    float ascender = 0;             ///< top of the first line above its baseline
    float descender = 0;            ///< bottom of a line below its baseline (negative)
    float lineAdvance = 0;          ///< baseline to baseline
    /// Height of the whole block: first line top to last line bottom.
    float height() const {
        return lineWidths.empty() ? 0 : ascender - descender + lineAdvance * static_cast<float>(lineWidths.size() - 1);
    }
};

class FontAtlas {
public:
    /// The atlas of regular or bold DejaVu Sans at that pixel size (clamped to 4..256). Null
    /// with a message in error when the font files cannot be read.
    static FontAtlas* get(bool bold, int pixelSize, std::string* error = nullptr);
    /// Where the fonts are read from: TYCOON_FONT_DIR, else the system's DejaVu folder.
    static std::string fontDirectory();

    ~FontAtlas();
    int pixelSize() const { return pixelSize_; }
    float ascender() const { return ascender_; }
    float descender() const { return descender_; }
    float lineHeight() const { return lineHeight_; }

    /// Lays out text (UTF-8, '\n' breaks lines). With maxWidth > 0 lines also break between
    /// words to fit it. Missing glyphs show as the font's empty box.
    TextLayout layout(std::string_view utf8, TextAlignment alignment = TextAlignment::Left, float lineSpacing = 1.0f,
                      float maxWidth = 0) const;
    /// Pages of the atlas so far (Alpha8 textures); layout() may add glyphs and pages.
    std::vector<std::shared_ptr<Texture>> pages() const;
    /// Glyphs rasterised so far.
    int glyphCount() const;

    struct Impl;

private:
    FontAtlas(std::unique_ptr<Impl> impl, int pixelSize);
    std::unique_ptr<Impl> impl_;
    int pixelSize_;
    float ascender_ = 0, descender_ = 0, lineHeight_ = 0;
};

}  // namespace engine
