#pragma once
// The physics world of one engine (placeholder until the Bullet world lands).
namespace engine {
class Engine;
class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine) : engine_(&engine) {}
    /// Advances the world by one fixed step and delivers trigger contacts.
    void step(float dt) { (void)dt; (void)engine_; }
private:
    Engine* engine_;
};
}  // namespace engine
