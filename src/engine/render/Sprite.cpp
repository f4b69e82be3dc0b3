/*
 * Builds sprites over shared textures and keeps the named ones in a vector sorted by path, guarded
 * by one mutex. Loading a directory turns each readable PNG into a texture, then a full-size
 * sprite, and passes it to add(), while lookups search or scan the sorted vector. They hand out
 * raw pointers, valid only as long as the entry or another owner still holds the sprite.
 */
#include "engine/render/Sprite.h"

#include <algorithm>

namespace engine {

std::shared_ptr<Sprite> Sprite::create(std::string name, std::shared_ptr<Texture> texture) {
    // Measured before texture is moved away below; a null texture gives a 0 x 0 rect.
    Rect r{0, 0, texture ? static_cast<float>(texture->width()) : 0.0f,
           texture ? static_cast<float>(texture->height()) : 0.0f};
    return create(std::move(name), std::move(texture), r);
}

std::shared_ptr<Sprite> Sprite::create(std::string name, std::shared_ptr<Texture> texture, Rect rect, glm::vec2 pivot,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    // size() divides by this, so zero or a negative value falls back to 100: a rect 200 pixels
    // wide is then 2 units wide.
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return s;
}

SpriteRegistry& SpriteRegistry::instance() {
    static SpriteRegistry registry;
    return registry;
}

void SpriteRegistry::add(std::string path, std::shared_ptr<Sprite> sprite) {
    std::lock_guard lock(mutex_);
    // Finds the entry with this path or the place where it belongs, so inserting there keeps the
    // order that find() relies on.
    auto it = std::lower_bound(sprites_.begin(), sprites_.end(), path,
                               [](const auto& e, const std::string& p) { return e.first < p; });
    if (it != sprites_.end() && it->first == path) it->second = std::move(sprite);
    else sprites_.insert(it, {std::move(path), std::move(sprite)});
}

Sprite* SpriteRegistry::find(std::string_view path) const {
    std::lock_guard lock(mutex_);
    auto it = std::lower_bound(sprites_.begin(), sprites_.end(), path,
                               [](const auto& e, std::string_view p) { return e.first < p; });
    return it != sprites_.end() && it->first == path ? it->second.get() : nullptr;
}

std::vector<Sprite*> SpriteRegistry::folder(std::string_view folder) const {
    std::string prefix(folder);
    // The slash keeps "Flags" from matching "FlagsOld/Earth"; an empty folder stays empty and
    // selects the paths without a slash.
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    std::lock_guard lock(mutex_);
    std::vector<Sprite*> out;
    // Direct children only: for "Flags/", "Flags/Earth" is taken but "Flags/Old/Earth" is not.
    for (const auto& [path, sprite] : sprites_)
        if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
            path.find('/', prefix.size()) == std::string::npos)
            out.push_back(sprite.get());
    return out;
}

int SpriteRegistry::loadDirectory(const std::filesystem::path& dir, std::string_view prefix, std::string* error) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".png") files.push_back(entry.path());
    if (ec) {
        if (error) *error = "cannot list " + dir.string() + ": " + ec.message();
        return 0;
    }
    // Directory iteration has no specified order; sorting makes the order of loading and of the
    // failure messages repeatable.
    std::sort(files.begin(), files.end());
    int loaded = 0;
    std::string failures;
    for (const auto& f : files) {
        std::string why;
        auto tex = Texture::loadPng(f, &why);
        if (!tex) {
            failures += (failures.empty() ? "" : "; ") + why;
            continue;
        }
        std::string stem = f.stem().string();
        std::string path = prefix.empty() ? stem : std::string(prefix) + (prefix.back() == '/' ? "" : "/") + stem;
        // add() takes the mutex itself, so it must not be held here.
        add(path, Sprite::create(stem, std::move(tex)));
        ++loaded;
    }
    if (error) *error = failures;
    return loaded;
}

void SpriteRegistry::clear() {
    std::lock_guard lock(mutex_);
    sprites_.clear();
}

}  // namespace engine
