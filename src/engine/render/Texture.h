#pragma once
// A picture for the GPU: its pixels stay in memory and the renderer uploads them (again after
// markChanged). A texture may instead be made on demand from a source (the glyph pages, the
// popups' pictures): its pixels are made the first time something asks for them, let go once
// uploaded and made again when asked for again (a new glyph, another GL context), so a picture
// nobody shows costs no memory. Texture coordinate (0, 0) is the picture's bottom-left corner.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Clamp, Repeat };
/// Rgba8: colour pictures. Alpha8: one coverage channel in the red byte (glyph atlases).
enum class TextureFormat { Rgba8, Alpha8 };

class Texture {
public:
    Texture();
    /// A colour texture of that picture.
    static std::shared_ptr<Texture> fromImage(Image image, std::string name = {});
    /// A one-channel coverage texture of that size, all zero (glyph atlases).
    static std::shared_ptr<Texture> alpha(int width, int height, std::string name = {});
    /// A colour texture of that size painted from a source (setImageSource): nothing is painted
    /// before something asks for its pixels.
    static std::shared_ptr<Texture> painted(int width, int height, std::function<void(Image&)> paint, std::string name = {});
    /// Loads a PNG; null with a message in error when it cannot be read.
    static std::shared_ptr<Texture> loadPng(const std::filesystem::path& path, std::string* error = nullptr);

    std::string name;
    FilterMode filterMode = FilterMode::Trilinear;
    WrapMode wrapMode = WrapMode::Clamp;
    /// Anisotropic filtering level 1..16 used when quality settings enable it per texture.
    int anisoLevel = 1;
    bool mipmaps = true;
    TextureFormat format = TextureFormat::Rgba8;

    int width() const { return sized() ? width_ : image_.width; }
    int height() const { return sized() ? height_ : image_.height; }
    /// The colour picture (painted by the source first when it has one and it was let go).
    const Image& image() const;
    /// The pixels to change in place (a texture without a source); call markChanged() after.
    Image& pixels() { return image_; }
    /// Sets the picture by hand (a source it had is dropped).
    void setImage(Image image);
    void markChanged() { ++version_; }
    /// The coverage bytes of an Alpha8 texture, width * height, row 0 at the top (made from
    /// the source first when it has one and they were let go).
    std::vector<std::uint8_t>& alphaPixels();
    const std::vector<std::uint8_t>& alphaPixels() const;
    /// Makes the coverage bytes from fill (given width * height zeros) whenever they are asked
    /// for; such a texture changes only through its source (markChanged when it has).
    void setAlphaSource(std::function<void(std::vector<std::uint8_t>&)> fill);
    /// Makes the colour picture, width x height, by painting into a transparent one whenever it
    /// is asked for; such a texture changes only through its source (markChanged when it has).
    void setImageSource(int width, int height, std::function<void(Image&)> paint);
    /// With a source: lets the pixels go until they are asked for again (the renderer, once it
    /// holds its copy). Without one: nothing.
    void releasePixels() const;
    /// The pixels can be made again from a source, so a copy of them may be dropped.
    bool hasSource() const { return static_cast<bool>(alphaSource_) || static_cast<bool>(imageSource_); }
    /// Whether the pixels are in memory now (always, for a texture without a source).
    bool holdsPixels() const { return hasSource() ? !(alpha_.empty() && image_.pixels.empty()) : true; }

    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }

private:
    // Coverage textures and pictures from a source know their size without their pixels.
    bool sized() const { return format == TextureFormat::Alpha8 || imageSource_ != nullptr; }
    mutable Image image_;
    mutable std::vector<std::uint8_t> alpha_;
    std::function<void(std::vector<std::uint8_t>&)> alphaSource_;
    std::function<void(Image&)> imageSource_;
    int width_ = 0, height_ = 0;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
};

}  // namespace engine
