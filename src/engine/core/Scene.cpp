/*
 * Creates objects, links them into the hierarchy and hands their ownership in and out. The object
 * list owns them, while the roots and each parent's children are plain pointers that must be kept
 * in step with it.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

Scene::~Scene() {
    // Children first, so no object outlives the parent its transform points at.
    roots_.clear();
    while (!objects_.empty()) objects_.pop_back();
}

GameObject& Scene::createObject(std::string name, Transform* parent) {
    // A child joins its parent's scene, even when this is called on another one.
    Scene& home = parent ? parent->gameObject().scene() : *this;
    auto obj = std::make_unique<GameObject>(home, std::move(name));
    GameObject& ref = *obj;
    home.objects_.push_back(std::move(obj));
    if (parent) {
        ref.transform_.parent_ = parent;
        parent->children_.push_back(&ref.transform_);
    } else {
        home.roots_.push_back(&ref.transform_);
    }
    return ref;
}

GameObject& Scene::createTemplate(std::string name) {
    GameObject& obj = createObject(std::move(name));
    obj.template_ = true;
    return obj;
}

GameObject* Scene::find(std::string_view name, bool includeInactive) const {
    for (const auto& o : objects_) {
        if (o->isDestroyed() || o->name != name) continue;
        // Including inactive objects still leaves out templates and everything below them.
        if (includeInactive ? !o->isTemplate() : o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

// Only ownership moves here and in release: the roots and the object's own scene pointer are left
// to the caller.
void Scene::adopt(std::unique_ptr<GameObject> object) { objects_.push_back(std::move(object)); }

std::unique_ptr<GameObject> Scene::release(GameObject* object) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == object; });
    // An object this scene does not own gives null and changes nothing.
    if (it == objects_.end()) return nullptr;
    std::unique_ptr<GameObject> out = std::move(*it);
    objects_.erase(it);
    return out;
}

}  // namespace engine
