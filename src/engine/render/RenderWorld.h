#pragma once
// What one engine has to draw: its running cameras, lights and renderers (each registers itself
// while it runs), and the ambient light. The Renderer reads it every frame.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Engine;
class Camera;
class Light;
class MeshRenderer;
class SpriteRenderer;
class TextMesh;

class RenderWorld {
public:
    explicit RenderWorld(Engine&) {}
    static RenderWorld& of(Engine& engine);

    /// Light every lit surface gets regardless of the light's direction: ambientLight on faces
    /// turned up, ambientGroundLight on faces turned down, blended between.
    glm::vec3 ambientLight{0.35f, 0.35f, 0.35f};
    glm::vec3 ambientGroundLight{0.35f, 0.35f, 0.35f};

    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<MeshRenderer*>& meshRenderers() const { return meshes_; }
    const std::vector<SpriteRenderer*>& spriteRenderers() const { return sprites_; }
    const std::vector<TextMesh*>& textMeshes() const { return texts_; }

    void add(Camera* c) { cameras_.push_back(c); }
    void remove(Camera* c) { erase(cameras_, c); }
    void add(Light* l) { lights_.push_back(l); }
    void remove(Light* l) { erase(lights_, l); }
    void add(MeshRenderer* r) { meshes_.push_back(r); }
    void remove(MeshRenderer* r) { erase(meshes_, r); }
    void add(SpriteRenderer* r) { sprites_.push_back(r); }
    void remove(SpriteRenderer* r) { erase(sprites_, r); }
    void add(TextMesh* t) { texts_.push_back(t); }
    void remove(TextMesh* t) { erase(texts_, t); }

private:
    template <class T>
    static void erase(std::vector<T*>& v, T* p) {
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] == p) {
                v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> meshes_;
    std::vector<SpriteRenderer*> sprites_;
    std::vector<TextMesh*> texts_;
};

}  // namespace engine
