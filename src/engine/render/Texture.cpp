/*
 * Makes textures from finished pixels or from callbacks that produce them on demand. A callback
 * makes its buffer disposable: releasePixels() drops it, and the next read through image() or
 * alphaPixels() allocates it at the stored size and fills it again. Pixels without a callback are
 * kept, as nothing here could rebuild them.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace engine {
namespace {
// Atomic, so textures created on several threads at once still get different ids.
std::atomic<std::uint64_t> g_nextTextureId{1};
}

Texture::Texture() : id_(g_nextTextureId.fetch_add(1)) {}

std::shared_ptr<Texture> Texture::fromImage(Image image, std::string name) {
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    t->image_ = std::move(image);
    return t;
}

std::shared_ptr<Texture> Texture::alpha(int width, int height, std::string name) {
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    t->format = TextureFormat::Alpha8;
    t->width_ = width;
    t->height_ = height;
    t->alpha_.assign(static_cast<size_t>(width) * height, 0);
    t->filterMode = FilterMode::Bilinear;
    t->mipmaps = false;
    return t;
}

std::shared_ptr<Texture> Texture::painted(int width, int height, std::function<void(Image&)> paint, std::string name) {
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    // Negative sizes become 0; paint is only stored here and first runs when image() is called.
    t->setImageSource(std::max(width, 0), std::max(height, 0), std::move(paint));
    return t;
}

std::shared_ptr<Texture> Texture::loadPng(const std::filesystem::path& path, std::string* error) {
    Image img;
    if (!engine::loadPng(path, img, error)) return nullptr;
    return fromImage(std::move(img), path.stem().string());
}

std::vector<std::uint8_t>& Texture::alphaPixels() {
    return const_cast<std::vector<std::uint8_t>&>(std::as_const(*this).alphaPixels());
}

const std::vector<std::uint8_t>& Texture::alphaPixels() const {
    // An empty buffer means "not filled yet"; it is zeroed first, so the callback may write only
    // the pixels it needs.
    if (alphaSource_ && alpha_.empty()) {
        alpha_.assign(static_cast<size_t>(width_) * height_, 0);
        alphaSource_(alpha_);
    }
    return alpha_;
}

void Texture::setAlphaSource(std::function<void(std::vector<std::uint8_t>&)> fill) {
    alphaSource_ = std::move(fill);
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(alpha_);
    markChanged();
}

const Image& Texture::image() const {
    if (imageSource_ && image_.pixels.empty()) {
        image_ = Image(width_, height_, 0, 0, 0, 0);
        imageSource_(image_);
    }
    return image_;
}

void Texture::setImageSource(int width, int height, std::function<void(Image&)> paint) {
    imageSource_ = std::move(paint);
    width_ = width;
    height_ = height;
    image_ = Image();
    markChanged();
}

void Texture::releasePixels() const {
    if (alphaSource_) std::vector<std::uint8_t>().swap(alpha_);
    if (imageSource_) image_ = Image();
}

void Texture::setImage(Image image) {
    // Without this, releasePixels() would drop the new image and image() would paint the old one
    // again.
    imageSource_ = nullptr;
    image_ = std::move(image);
    markChanged();
}

}  // namespace engine
