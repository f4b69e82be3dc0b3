/*
 * Activity and template status are worked out on demand by walking up the parent chain, while a
 * change of the active flag and a new component are passed on to the engine.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), transform_(*this), scene_(&scene) {}

GameObject::~GameObject() { engine().forgetWatchedMove(transform_); }

Engine& GameObject::engine() const { return scene_->engine(); }

bool GameObject::isTemplate() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (t->gameObject().template_) return true;
    return false;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        const GameObject& o = t->gameObject();
        // One inactive or template ancestor decides it: an object whose own flag is true still
        // yields false below it.
        if (!o.activeSelf_ || o.template_) return false;
    }
    return true;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    engine().refreshSubtree(*this);
}

void GameObject::attach(std::unique_ptr<Component> c) {
    // The owner must be set before the engine hears of the component.
    c->object_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    engine().componentAttached(ref);
}

}  // namespace engine
