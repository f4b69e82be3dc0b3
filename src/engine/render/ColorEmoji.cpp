/*
 * Paints colour emoji into images, using HarfBuzz to turn a character sequence into one glyph and
 * FreeType to load that glyph's bitmap. The font is opened on first need and stays open until
 * release. One shared instance serves all callers, and its mutex guards the font handles. paint
 * crops the bitmap to its drawn part, scales it to fit the image and blends it over what is
 * already there.
 */
#include "engine/render/ColorEmoji.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include "engine/core/Log.h"

namespace engine {

// These methods take no lock themselves: has, paint and release hold the mutex around their calls.
struct ColorEmoji::Impl {
    std::mutex mutex;
    bool tried = false;  // opening failed once: not again until release()
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;

    bool open() {
        // A non-null face means the font is fully open, since a failed attempt closes it again.
        if (face) return true;
        if (tried) return false;
        tried = true;
        const std::string path = fontPath();
        if (FT_Init_FreeType(&library) != 0) {
            // Reset so that a later close does not free a library that never started.
            library = nullptr;
            log::error("emoji: FreeType did not start");
            return false;
        }
        if (FT_New_Face(library, path.c_str(), 0, &face) != 0 || !FT_HAS_COLOR(face)) {
            log::warning("emoji: no colour emoji font at " + path + "; pictures are drawn without it");
            close();
            // close has just cleared the flag, so it is set again; otherwise each request would
            // search for the font and log the warning anew.
            tried = true;
            return false;
        }
        // A bitmap font: take its largest strike, scaled down per picture.
        if (face->num_fixed_sizes > 0) {
            int best = 0;
            for (int i = 1; i < face->num_fixed_sizes; ++i)
                if (face->available_sizes[i].height > face->available_sizes[best].height) best = i;
            FT_Select_Size(face, best);
        } else {
            // A scalable font has no strikes to choose from, so it gets a fixed height of 128
            // pixels; width 0 means the same as the height.
            FT_Set_Pixel_Sizes(face, 0, 128);
        }
        // Shaping reads the font's own tables from the mapped file; FreeType keeps its face.
        hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
        hb_face_t* hbFace = hb_face_create(blob, 0);
        font = hb_font_create(hbFace);
        // HarfBuzz objects are reference counted: the font keeps the face and the face keeps the
        // blob, so only the local references are dropped here.
        hb_face_destroy(hbFace);
        hb_blob_destroy(blob);
        return true;
    }

    // The face goes before the library that owns it. Nulling the handles makes a second call
    // harmless, and clearing tried lets the next request open the font again.
    void close() {
        if (font) hb_font_destroy(font);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
        font = nullptr;
        face = nullptr;
        library = nullptr;
        tried = false;
    }

    // The one glyph the font draws for the sequence, or 0.
    unsigned glyphOf(std::string_view utf8) {
        if (utf8.empty() || !open()) return 0;
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf8(buffer, utf8.data(), static_cast<int>(utf8.size()), 0, static_cast<int>(utf8.size()));
        // Sets direction, script and language from the text, which hb_shape needs.
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        // After shaping, codepoint holds a glyph index, not a character. A sequence the font
        // cannot join comes out as several glyphs and counts as not drawable, as does glyph 0, the
        // missing-glyph entry. The value is read before the buffer that owns info is destroyed.
        const unsigned glyph = count == 1 ? info[0].codepoint : 0;
        hb_buffer_destroy(buffer);
        return glyph;
    }
};

namespace {

// The straight-alpha colour of out's pixel with a premultiplied colour (0..1) laid over it.
void over(std::uint8_t* px, const float premultiplied[4]) {
    const float a = premultiplied[3];
    const float da = static_cast<float>(px[3]) / 255.0f;
    const float outA = a + da * (1.0f - a);
    // Both layers are fully transparent here, and the division by outA below would fail.
    if (outA <= 0.0f) {
        px[0] = px[1] = px[2] = px[3] = 0;
        return;
    }
    for (int c = 0; c < 3; ++c) {
        // Dividing by outA returns to straight alpha. A premultiplied 0.5 grey with alpha 0.5 over
        // opaque black gives outA 1 and a value of 0.5, stored as 128.
        const float v = (premultiplied[c] + static_cast<float>(px[c]) / 255.0f * da * (1.0f - a)) / outA;
        px[c] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }
    px[3] = static_cast<std::uint8_t>(std::lround(std::clamp(outA, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

ColorEmoji& ColorEmoji::instance() {
    // Never destroyed: threads may still ask for pictures while the process ends.
    static ColorEmoji* emoji = new ColorEmoji();
    return *emoji;
}

std::string ColorEmoji::fontPath() {
    const char* file = std::getenv("TYCOON_EMOJI_FONT");
    // A variable that is set but empty counts as unset. The path is read when the font is opened,
    // so a change has no effect while a face is open.
    return file && *file ? file : "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
}

ColorEmoji::ColorEmoji() : impl_(new Impl) {}
ColorEmoji::~ColorEmoji() {
    impl_->close();
    delete impl_;
}

// May open the font as a side effect, so the first call can be slow.
bool ColorEmoji::has(std::string_view utf8) {
    std::lock_guard lock(impl_->mutex);
    return impl_->glyphOf(utf8) != 0;
}

void ColorEmoji::release() {
    std::lock_guard lock(impl_->mutex);
    impl_->close();
}

// Each check that returns false comes before the first write, so a failed call leaves the image as
// it was.
bool ColorEmoji::paint(std::string_view utf8, Image& out) {
    if (out.empty()) return false;
    // Held to the end, because the bitmap lives in the face's single glyph slot and the next
    // FT_Load_Glyph would overwrite it.
    std::lock_guard lock(impl_->mutex);
    const unsigned glyph = impl_->glyphOf(utf8);
    if (glyph == 0) return false;
    FT_Face face = impl_->face;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_COLOR) != 0) return false;
    const FT_Bitmap& bm = face->glyph->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_BGRA || bm.width == 0 || bm.rows == 0) return false;
    const int bw = static_cast<int>(bm.width), bh = static_cast<int>(bm.rows);
    // Rows are stepped by pitch, since a row may take more bytes than width * 4.
    const auto src = [&](int x, int y) { return bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch + x * 4; };

    // The drawn part only: the font's bitmaps carry empty margins.
    int x0 = bw, y0 = bh, x1 = -1, y1 = -1;
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
            if (src(x, y)[3] > 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return false;
    const int cw = x1 - x0 + 1, ch = y1 - y0 + 1;
    // The smaller ratio keeps the proportions. A drawn part of 136 x 128 in a 64 x 64 image gives
    // 0.47, so the picture is 64 x 60 and is centred with 2 rows free above and below.
    const double scale = std::min(static_cast<double>(out.width) / cw, static_cast<double>(out.height) / ch);
    const int dw = std::max(1, static_cast<int>(std::lround(cw * scale)));
    const int dh = std::max(1, static_cast<int>(std::lround(ch * scale)));
    const int ox = (out.width - dw) / 2, oy = (out.height - dh) / 2;
    const double sx = static_cast<double>(cw) / dw, sy = static_cast<double>(ch) / dh;

    // Each picture pixel is the average of the bitmap's area under it (premultiplied BGRA).
    for (int y = 0; y < dh; ++y) {
        const double fy0 = y * sy, fy1 = (y + 1) * sy;
        for (int x = 0; x < dw; ++x) {
            const double fx0 = x * sx, fx1 = (x + 1) * sx;
            double acc[4] = {0, 0, 0, 0}, area = 0;
            // The bound yy < ch matters when rounding pushes fy1 slightly past the last row; xx <
            // cw does the same for columns.
            for (int yy = static_cast<int>(fy0); yy < static_cast<int>(std::ceil(fy1)) && yy < ch; ++yy) {
                const double wy = std::min<double>(yy + 1, fy1) - std::max<double>(yy, fy0);
                for (int xx = static_cast<int>(fx0); xx < static_cast<int>(std::ceil(fx1)) && xx < cw; ++xx) {
                    // The weight is the overlap of the source pixel with the area. At sx = 2.125
                    // the first picture pixel takes columns 0 and 1 whole and an eighth of column
                    // 2.
                    const double w = wy * (std::min<double>(xx + 1, fx1) - std::max<double>(xx, fx0));
                    const std::uint8_t* p = src(x0 + xx, y0 + yy);
                    // Swaps the bitmap's blue-first order into the red-first order of the image.
                    acc[0] += w * p[2];
                    acc[1] += w * p[1];
                    acc[2] += w * p[0];
                    acc[3] += w * p[3];
                    area += w;
                }
            }
            if (area <= 0) continue;
            const float premultiplied[4] = {static_cast<float>(acc[0] / area / 255.0), static_cast<float>(acc[1] / area / 255.0),
                                            static_cast<float>(acc[2] / area / 255.0), static_cast<float>(acc[3] / area / 255.0)};
            over(out.at(ox + x, oy + y), premultiplied);
        }
    }
    return true;
}

}  // namespace engine
