/*
 * Rasterises glyphs the first time a text needs them, packs them into atlas pages and turns text
 * into positioned quads. FontAtlas::get finds or makes the calling thread's atlas for a weight and
 * size; layout then splits the text into lines, asks Impl::glyph for each character and aligns the
 * lines in a second pass. Impl::glyph fills the pages row by row and keeps each bitmap in
 * PageGlyphs, from which a page's texture is repainted. Though layout is const it can add glyphs
 * and pages, so fetch pages() after it.
 */
#include "engine/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "engine/render/Utf8.h"

namespace engine {

namespace {
// FreeType is safe to use from several threads only with one library per thread, so every
// thread keeps its own library and atlases.
struct ThreadFonts {
    FT_Library library = nullptr;
    std::map<std::pair<bool, int>, std::unique_ptr<FontAtlas>> atlases;
    std::string error;
    ~ThreadFonts() {
        atlases.clear();  // faces go before their library
        if (library) FT_Done_FreeType(library);
    }
};
// Owns the atlases, so a pointer from FontAtlas::get dies with the thread that asked for it and
// must not be used on another.
thread_local ThreadFonts t_fonts;

constexpr int kPadding = 2;  // empty pixels around each glyph so filtering does not bleed

// One 1024 page holds the Latin and Cyrillic glyphs of the 64 px 3D text; a 2048 page kept four
// times the memory twice (its pixels and the GL copy with its mipmaps) for the same pictures.
int pageSizeFor(int pixelSize) { return pixelSize >= 24 ? 1024 : 512; }

// The glyphs' own bitmaps of one page, from which the page is made whenever it is needed: once
// uploaded the page's pixels are let go (a 1024 page is 1 MB, its glyphs a fraction of that).
struct PageGlyphs {
    struct Bitmap {
        int x = 0, y = 0, w = 0, h = 0;
        std::vector<std::uint8_t> rows;
    };
    int size = 0;
    std::vector<Bitmap> bitmaps;

    // Writes only the glyphs' own rectangles. The page must already hold size * size bytes; what
    // lies between the glyphs stays as the caller left it.
    void paint(std::vector<std::uint8_t>& page) const {
        for (const Bitmap& b : bitmaps)
            for (int row = 0; row < b.h; ++row)
                std::copy_n(b.rows.begin() + static_cast<std::ptrdiff_t>(row) * b.w, b.w,
                            page.begin() + static_cast<std::ptrdiff_t>(b.y + row) * size + b.x);
    }
};
}  // namespace

struct FontAtlas::Impl {
    struct Glyph {
        FT_UInt index = 0;
        int page = 0;
        int x = 0, y = 0, w = 0, h = 0;  // in the page, rows from the top
        float left = 0, top = 0;          // bitmap offset from the pen, y up
        float advance = 0;
    };
    FT_Face face = nullptr;
    int pageSize = 512;
    // References into an unordered_map survive later insertions, which lets layout() keep pointers
    // to glyphs while it adds more.
    std::unordered_map<char32_t, Glyph> glyphs;
    std::vector<std::shared_ptr<Texture>> pages;
    std::vector<std::shared_ptr<PageGlyphs>> pageGlyphs;  // shared with each page's source
    // Next free spot on the last page, and the height of its current row; earlier pages are not
    // filled further.
    int penX = 0, penY = 0, rowHeight = 0;

    ~Impl() {
        if (face) FT_Done_Face(face);
    }

    void newPage() {
        auto glyphsOfPage = std::make_shared<PageGlyphs>();
        glyphsOfPage->size = pageSize;
        auto page = Texture::alpha(pageSize, pageSize, "glyphs");
        // The source shares ownership of the glyph list, so a page someone still holds can be
        // repainted after the atlas is gone.
        page->setAlphaSource([glyphsOfPage](std::vector<std::uint8_t>& px) { glyphsOfPage->paint(px); });
        pages.push_back(std::move(page));
        pageGlyphs.push_back(std::move(glyphsOfPage));
        penX = penY = rowHeight = 0;
    }

    const Glyph& glyph(char32_t cp) {
        auto it = glyphs.find(cp);
        if (it != glyphs.end()) return it->second;
        Glyph g;
        g.index = FT_Get_Char_Index(face, cp);
        if (FT_Load_Glyph(face, g.index, FT_LOAD_DEFAULT) == 0 &&
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bm = slot->bitmap;
            // FreeType gives advances in 1/64 pixel: 832 means 13 pixels.
            g.advance = static_cast<float>(slot->advance.x) / 64.0f;
            g.left = static_cast<float>(slot->bitmap_left);
            g.top = static_cast<float>(slot->bitmap_top);
            g.w = static_cast<int>(bm.width);
            g.h = static_cast<int>(bm.rows);
            if (g.w > 0 && g.h > 0 && g.w + 2 * kPadding <= pageSize && g.h + 2 * kPadding <= pageSize) {
                if (pages.empty()) newPage();
                // Starts a new row when the padded glyph would cross the right edge: on a 512 page
                // with the pen at 500, a glyph 10 wide needs 500 + 10 + 4 = 514.
                if (penX + g.w + 2 * kPadding > pageSize) {
                    penX = 0;
                    penY += rowHeight;
                    rowHeight = 0;
                }
                if (penY + g.h + 2 * kPadding > pageSize) newPage();
                g.page = static_cast<int>(pages.size()) - 1;
                g.x = penX + kPadding;
                g.y = penY + kPadding;
                PageGlyphs::Bitmap b{g.x, g.y, g.w, g.h, std::vector<std::uint8_t>(static_cast<size_t>(g.w) * g.h)};
                for (int row = 0; row < g.h; ++row) {
                    // Rows in FreeType's bitmap lie pitch bytes apart, which can differ from the
                    // width, so they are copied one by one into tightly packed rows.
                    const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
                    std::copy(src, src + g.w, b.rows.begin() + static_cast<std::ptrdiff_t>(row) * g.w);
                }
                pageGlyphs.back()->bitmaps.push_back(std::move(b));
                // The page is painted afresh from its glyphs when it is next asked for.
                pages.back()->releasePixels();
                pages.back()->markChanged();
                penX += g.w + 2 * kPadding;
                rowHeight = std::max(rowHeight, g.h + 2 * kPadding);
            } else {
                // Without a bitmap (a space) or too big for a page: the zero size makes layout()
                // skip the quad, while the advance still moves the pen.
                g.w = g.h = 0;
            }
        }
        // Glyphs that failed to load are remembered too, with zero size and advance, so they are
        // not tried again.
        return glyphs.emplace(cp, g).first->second;
    }
};

std::string FontAtlas::fontDirectory() {
    const char* dir = std::getenv("TYCOON_FONT_DIR");
    return dir && *dir ? dir : "/usr/share/fonts/truetype/dejavu";
}

FontAtlas* FontAtlas::get(bool bold, int pixelSize, std::string* error) {
    // Clamped before the key is made, so sizes 2 and 4 share one atlas.
    pixelSize = std::clamp(pixelSize, 4, 256);
    auto key = std::make_pair(bold, pixelSize);
    auto it = t_fonts.atlases.find(key);
    if (it != t_fonts.atlases.end()) return it->second.get();
    if (!t_fonts.library && FT_Init_FreeType(&t_fonts.library) != 0) {
        t_fonts.library = nullptr;
        if (error) *error = "FreeType could not start";
        return nullptr;
    }
    const std::string file = fontDirectory() + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
    auto impl = std::make_unique<Impl>();
    if (FT_New_Face(t_fonts.library, file.c_str(), 0, &impl->face) != 0) {
        // A null face keeps ~Impl from freeing one that was never opened. Nothing is stored on
        // failure, so a later call tries again.
        impl->face = nullptr;
        if (error) *error = "cannot read the font " + file;
        return nullptr;
    }
    // Must come before the FontAtlas constructor, which reads the metrics of the size set here.
    FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(pixelSize));
    impl->pageSize = pageSizeFor(pixelSize);
    std::unique_ptr<FontAtlas> atlas(new FontAtlas(std::move(impl), pixelSize));
    FontAtlas* raw = atlas.get();
    t_fonts.atlases.emplace(key, std::move(atlas));
    return raw;
}

FontAtlas::FontAtlas(std::unique_ptr<Impl> impl, int pixelSize) : impl_(std::move(impl)), pixelSize_(pixelSize) {
    const FT_Size_Metrics& m = impl_->face->size->metrics;
    ascender_ = static_cast<float>(m.ascender) / 64.0f;
    descender_ = static_cast<float>(m.descender) / 64.0f;
    lineHeight_ = static_cast<float>(m.height) / 64.0f;
}

FontAtlas::~FontAtlas() = default;

std::vector<std::shared_ptr<Texture>> FontAtlas::pages() const { return impl_->pages; }
int FontAtlas::glyphCount() const { return static_cast<int>(impl_->glyphs.size()); }

TextLayout FontAtlas::layout(std::string_view utf8, TextAlignment alignment, float lineSpacing, float maxWidth) const {
    TextLayout out;
    out.ascender = ascender_;
    out.descender = descender_;
    out.lineAdvance = lineHeight_ * lineSpacing;
    const std::u32string text = decodeUtf8(utf8);
    const bool kerning = FT_HAS_KERNING(impl_->face);

    struct Placed {
        const Impl::Glyph* g;
        float x;
    };
    auto advanceOf = [&](char32_t cp) { return cp == U'\t' ? impl_->glyph(U' ').advance * 4 : impl_->glyph(cp).advance; };

    // Breaks the text into lines of code points (by '\n', then by width between words).
    std::vector<std::u32string> lines;
    std::u32string current;
    for (char32_t cp : text) {
        if (cp == U'\r') continue;
        if (cp == U'\n') {
            lines.push_back(std::move(current));
            // A moved-from string has unspecified contents, so it is cleared before the next line.
            current.clear();
        } else {
            current.push_back(cp);
        }
    }
    // Also pushed when empty, so an empty text still counts as one line.
    lines.push_back(std::move(current));
    if (maxWidth > 0) {
        std::vector<std::u32string> wrapped;
        for (const auto& line : lines) {
            std::u32string rest = line;
            while (!rest.empty()) {
                float w = 0;
                size_t lastSpace = std::u32string::npos, i = 0;
                for (; i < rest.size(); ++i) {
                    if (rest[i] == U' ') lastSpace = i;
                    w += advanceOf(rest[i]);
                    // The first character is accepted however wide it is, so every pass takes
                    // something off rest and the loop ends.
                    if (w > maxWidth && i > 0) break;
                }
                if (i >= rest.size()) {
                    wrapped.push_back(rest);
                    break;
                }
                // Cuts at the last space, or inside the word if there is none past the start. With
                // 10 pixel characters and maxWidth 50, "hello world" overflows at the space, index
                // 5: "hello" is cut off, the space is dropped and "world" remains.
                size_t cut = lastSpace != std::u32string::npos && lastSpace > 0 ? lastSpace : i;
                wrapped.push_back(rest.substr(0, cut));
                size_t next = cut;
                while (next < rest.size() && rest[next] == U' ') ++next;
                rest.erase(0, next);
            }
            // The loop above adds nothing for an empty line, so blank lines are kept here.
            if (line.empty()) wrapped.emplace_back();
        }
        lines = std::move(wrapped);
    }

    std::vector<std::vector<Placed>> placed(lines.size());
    for (size_t l = 0; l < lines.size(); ++l) {
        float pen = 0;
        FT_UInt prev = 0;
        for (char32_t cp : lines[l]) {
            const Impl::Glyph& g = impl_->glyph(cp == U'\t' ? U' ' : cp);
            // Index 0 stands for the line's start or a missing glyph; neither is kerned.
            if (kerning && prev && g.index) {
                FT_Vector d;
                if (FT_Get_Kerning(impl_->face, prev, g.index, FT_KERNING_DEFAULT, &d) == 0)
                    pen += static_cast<float>(d.x) / 64.0f;
            }
            placed[l].push_back({&g, pen});
            pen += advanceOf(cp);
            prev = g.index;
        }
        out.lineWidths.push_back(pen);
        out.width = std::max(out.width, pen);
    }

    for (size_t l = 0; l < lines.size(); ++l) {
        float shift = 0;
        // Needs the widest line, hence the second pass: in a block 100 wide, a line of 60 shifts
        // by 20 centred or 40 to the right.
        if (alignment == TextAlignment::Center) shift = (out.width - out.lineWidths[l]) * 0.5f;
        else if (alignment == TextAlignment::Right) shift = out.width - out.lineWidths[l];
        const float baseline = -out.lineAdvance * static_cast<float>(l);
        for (const Placed& p : placed[l]) {
            const Impl::Glyph& g = *p.g;
            if (g.w == 0 || g.h == 0) continue;
            GlyphQuad q;
            q.page = g.page;
            // p0 is the bottom-left corner: with top 10 and height 12 the glyph reaches 2 pixels
            // below the baseline.
            q.p0 = {shift + p.x + g.left, baseline + g.top - static_cast<float>(g.h)};
            q.p1 = {q.p0.x + static_cast<float>(g.w), baseline + g.top};
            const auto size = static_cast<float>(impl_->pageSize);
            // Page rows count from the top but v runs up, so the glyph's bottom row gives the
            // smaller v: y 2 and h 12 on a 512 page give 1 - 14/512.
            q.uv0 = {static_cast<float>(g.x) / size, 1.0f - static_cast<float>(g.y + g.h) / size};
            q.uv1 = {static_cast<float>(g.x + g.w) / size, 1.0f - static_cast<float>(g.y) / size};
            out.quads.push_back(q);
        }
    }
    return out;
}

}  // namespace engine
