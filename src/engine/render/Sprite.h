#pragma once
// A picture cut from a texture, shown by a SpriteRenderer, and the process-wide catalogue of
// named sprites ("Flags/Earth", "Characters/3") that scenes and the game look up by path.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite {
public:
    /// A sprite of the whole texture, or of rect (pixels, origin at the bottom-left).
    static std::shared_ptr<Sprite> create(std::string name, std::shared_ptr<Texture> texture);
    static std::shared_ptr<Sprite> create(std::string name, std::shared_ptr<Texture> texture, Rect rect,
                                          glm::vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);

    std::string name;                 ///< the picture's own name ("Earth"), not its path
    std::shared_ptr<Texture> texture;
    Rect rect;                        ///< the part of the texture, in pixels
    glm::vec2 pivot{0.5f, 0.5f};      ///< the point placed at the object's origin, 0..1 of rect
    float pixelsPerUnit = 100.0f;     ///< texture pixels per world unit

    /// Size in world units.
    glm::vec2 size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
};

/// Named sprites of the whole process (they are read-only pictures, shared by every engine).
class SpriteRegistry {
public:
    static SpriteRegistry& instance();

    /// Registers a sprite under a path such as "Flags/Earth", replacing an earlier one.
    void add(std::string path, std::shared_ptr<Sprite> sprite);
    /// The sprite at that path, or null.
    Sprite* find(std::string_view path) const;
    /// The sprites of a folder ("Flags" or "Flags/"), ordered by path.
    std::vector<Sprite*> folder(std::string_view folder) const;
    /// Loads every .png of a directory as prefix/<file stem>, ordered by name; returns how many
    /// loaded. Unreadable files are skipped and named in error.
    int loadDirectory(const std::filesystem::path& dir, std::string_view prefix, std::string* error = nullptr);
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, std::shared_ptr<Sprite>>> sprites_;  // sorted by path
};

}  // namespace engine
