#include "engine/render/Texture.h"

#include <atomic>

namespace engine {
namespace {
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
    t->alphaWidth_ = width;
    t->alphaHeight_ = height;
    t->alpha_.assign(static_cast<size_t>(width) * height, 0);
    t->filterMode = FilterMode::Bilinear;
    t->mipmaps = false;
    return t;
}

std::shared_ptr<Texture> Texture::loadPng(const std::filesystem::path& path, std::string* error) {
    Image img;
    if (!engine::loadPng(path, img, error)) return nullptr;
    return fromImage(std::move(img), path.stem().string());
}

void Texture::setImage(Image image) {
    image_ = std::move(image);
    markChanged();
}

}  // namespace engine
