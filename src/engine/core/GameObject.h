#pragma once
// A scene object: a name, a tag, a layer, an active flag, a transform and components. All
// behaviour lives in components. Objects are owned by their scene; destroy() takes effect at
// the end of the frame, but a destroyed object leaves every query at once.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class Engine;

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    Engine& engine() const;

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active.
    bool activeInHierarchy() const;
    /// Shows or hides the object and its subtree; components get onEnable/onDisable.
    void setActive(bool active);
    /// True from destroy() on.
    bool isDestroyed() const { return destroyed_; }
    /// True for a template (made by Scene::createTemplate) and everything below it.
    bool isTemplate() const;

    /// Adds a component; it gets awake() and onEnable() at once when the object is running.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        unsigned mask = 0;
        if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) mask |= Component::kUpdate;
        if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) mask |= Component::kFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::onGUI), void (Component::*)()>) mask |= Component::kGui;
        c->callbacks_ = mask;
        if constexpr (std::is_copy_constructible_v<T>) {
            c->cloner_ = [](const Component& src) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(src));
            };
        }
        attach(std::move(c));
        return ref;
    }
    /// The first component of type T on this object, or null.
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    /// Every component of type T on this object.
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// The first T on this object or a descendant, depth first in hierarchy order.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (Transform* ch : transform_.children())
            if (auto* t = ch->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    /// Every T on this object and its descendants, in hierarchy order.
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    /// The first T on this object or an ancestor.
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->transform_.parent() ? &o->transform_.parent()->gameObject() : nullptr)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    friend class Component;
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : getComponents<T>()) out.push_back(t);
        for (Transform* ch : transform_.children()) ch->gameObject().collectInChildren<T>(out, includeInactive);
    }
    void attach(std::unique_ptr<Component> c);

    Transform transform_;
    Scene* scene_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    bool template_ = false;  // a template root is never part of the running scene
};

}  // namespace engine
