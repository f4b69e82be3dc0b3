#pragma once
// Pictures of emoji from the colour emoji font (Noto Color Emoji), for pictures made in code:
// a sequence of code points (a flag's two regional indicators, a face) is shaped into the one
// glyph the font draws for it and that glyph's colour bitmap is scaled into a picture.
//
// Nothing is read before the first picture is asked for; the font is then mapped, not loaded,
// and release() lets it go again. Shared by the whole process and safe to use from several
// threads.
#include <string>
#include <string_view>

#include "engine/render/Image.h"

namespace engine {

class ColorEmoji {
public:
    static ColorEmoji& instance();
    /// Where the font is read from: TYCOON_EMOJI_FONT, else the system's Noto Color Emoji.
    static std::string fontPath();

    ColorEmoji(const ColorEmoji&) = delete;
    ColorEmoji& operator=(const ColorEmoji&) = delete;

    /// Paints the picture of the sequence (UTF-8) into out, as large as fits its size, centred,
    /// keeping its shape, over what out holds. False, and out unchanged, when the font cannot be
    /// read or draws the sequence as anything but one colour glyph (a flag it does not have comes
    /// out as two letters).
    bool paint(std::string_view utf8, Image& out);
    /// Whether the font draws the sequence as one colour glyph.
    bool has(std::string_view utf8);
    /// Closes the font until the next picture.
    void release();

    struct Impl;

private:
    ColorEmoji();
    ~ColorEmoji();
    Impl* impl_;
};

}  // namespace engine
