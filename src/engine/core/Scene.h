#pragma once
// A scene: the objects built for it by code, owned here. A scene is live once activated: only
// then do its objects get callbacks. Templates are roots that never take part in the scene;
// copies of them made with Engine::instantiate do.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class GameObject;
class Transform;

class Scene {
public:
    Scene(Engine& engine, std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    Engine& engine() const { return *engine_; }
    bool isLive() const { return live_; }

    /// A new active object, a root of this scene or a child of parent.
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    /// A template root: never active itself, only copied (children may be added to it).
    GameObject& createTemplate(std::string name);
    /// Root objects in order (templates included).
    const std::vector<Transform*>& roots() const { return roots_; }
    /// The first object of that name in creation order (destroyed ones excluded).
    GameObject* find(std::string_view name, bool includeInactive = false) const;
    /// Every object of this scene, in creation order.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

private:
    friend class Engine;
    friend class Transform;
    friend class GameObject;
    void adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> release(GameObject* object);

    Engine* engine_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    bool live_ = false;
};

/// A scene load that runs in the background; with activation held back it does not finish
/// until allowSceneActivation is set.
struct AsyncLoad {
    std::string sceneName;
    bool allowSceneActivation = true;
    bool isDone = false;
    float progress = 0.0f;  ///< 0.9 once built and waiting for activation, 1 when done
};

}  // namespace engine
