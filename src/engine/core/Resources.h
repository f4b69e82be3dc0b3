#pragma once
// Prepared objects the engine makes by path ("Other/Confetti"), the way named sprites are found
// in the sprite registry: each path has a builder that makes the object in a scene. A path is
// only ever a key of this table; nothing is read from disk by name. Shared by the whole
// process (builders must work in any engine) and safe to use from several threads.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class GameObject;
class Scene;

class ResourceRegistry {
public:
    /// Makes the resource's object (a root of the scene) and returns it.
    using Builder = std::function<GameObject&(Scene&)>;

    static ResourceRegistry& instance();

    /// Registers a builder under a path, replacing an earlier one.
    void add(std::string path, Builder build);
    void remove(std::string_view path);
    bool has(std::string_view path) const;
    /// A new copy of the resource at path in scene; null, with a log line, when no resource has
    /// that path (the line shows the path's first 64 bytes, control bytes escaped).
    GameObject* instantiate(std::string_view path, Scene& scene) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, Builder>> builders_;  // sorted by path
};

}  // namespace engine
