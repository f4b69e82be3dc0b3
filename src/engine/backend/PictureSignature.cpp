/*
 * Folds the state behind a frame into 64-bit values that can be compared from one frame to the
 * next. pictureSignature covers the scene and guiSignature the GUI requests, each with a fresh
 * Hasher. The window backend skips drawing while neither has changed and nothing else asks for a
 * redraw. Addresses are hashed along with contents, so a value means something only within one run
 * of the program.
 */
#include "engine/backend/PictureSignature.h"

#include <cstring>
#include <string>
#include <type_traits>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Gui.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// FNV-1a over the bytes of each value.
class Hasher {
public:
    // Each byte is mixed in before the multiplication, so order counts: the same values added in
    // another order give another result. The product wraps at 64 bits by design of the hash.
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 0x100000001b3ull;
    }
    template <class T>
    void add(const T& v) {
        // The raw bytes of the value are hashed, so a type that owns memory elsewhere or has
        // padding needs an overload of its own. Floats compare by bits: 0.0 and -0.0 differ, which
        // costs at most a needless redraw.
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
    void add(const std::string& s) {
        // The length goes first so that neighbouring strings cannot run together: "ab", "c" and
        // "a", "bc" hash differently.
        add(s.size());
        bytes(s.data(), s.size());
    }
    void add(const Rect& r) {
        add(r.x);
        add(r.y);
        add(r.width);
        add(r.height);
    }
    void placement(const Component& c) {
        add(c.gameObject().layer);
        add(c.transform().localToWorldMatrix());
    }
    // The pixels are not read; a change to them has to show through version(). A null pointer is
    // hashed too, so gaining or losing a texture counts.
    void texture(const Texture* t) {
        add(t);
        if (t) {
            add(t->version());
            add(t->filterMode);
            add(t->wrapMode);
            add(t->anisoLevel);
        }
    }
    void material(const Material* m) {
        add(m);
        if (!m) return;
        add(m->color);
        texture(m->mainTexture.get());
        add(m->textureScale);
        add(m->textureOffset);
        add(m->lit);
        add(m->specular);
        add(m->shininess);
        add(m->transparent);
        add(m->doubleSided);
        add(m->renderQueue);
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

}  // namespace

// Each object's address goes in ahead of its fields, so swapping an object for an equal one, or
// reordering a list, counts as a change.
std::uint64_t pictureSignature(Engine& engine) {
    Hasher h;
    const Screen& screen = Screen::of(engine);
    h.add(screen.width);
    h.add(screen.height);
    const QualitySettings& q = QualitySettings::of(engine);
    h.add(q.antiAliasing);
    h.add(q.anisotropicFiltering);
    const RenderWorld& world = RenderWorld::of(engine);
    h.add(world.ambientLight);
    h.add(world.ambientGroundLight);
    for (const Camera* c : world.cameras()) {
        h.add(c);
        h.placement(*c);
        h.add(c->orthographic);
        h.add(c->fieldOfView);
        h.add(c->orthographicSize);
        h.add(c->nearClipPlane);
        h.add(c->farClipPlane);
        h.add(c->depth);
        h.add(c->cullingMask);
        h.add(c->clearFlags);
        h.add(c->backgroundColor);
        h.add(c->rect);
    }
    for (const Light* l : world.lights()) {
        h.add(l);
        h.placement(*l);
        h.add(l->color);
        h.add(l->intensity);
        h.add(l->cullingMask);
    }
    for (const MeshRenderer* r : world.meshRenderers()) {
        h.add(r);
        h.placement(*r);
        h.add(r->mesh.get());
        h.material(r->sharedMaterial());
    }
    for (const SpriteRenderer* r : world.spriteRenderers()) {
        h.add(r);
        h.placement(*r);
        h.add(r->sprite);
        // The sprite's fields are hashed besides the sprite itself, so editing a shared sprite in
        // place is noticed.
        if (r->sprite) {
            h.texture(r->sprite->texture.get());
            h.add(r->sprite->rect);
            h.add(r->sprite->pivot);
            h.add(r->sprite->pixelsPerUnit);
        }
        h.add(r->color);
        h.add(r->flipX);
        h.add(r->flipY);
        h.add(r->sortingOrder);
    }
    for (const TextMesh* t : world.textMeshes()) {
        h.add(t);
        h.placement(*t);
        h.add(t->text);
        h.add(t->color);
        h.add(t->characterSize);
        h.add(t->fontSize);
        h.add(t->bold);
        h.add(t->anchor);
        h.add(t->alignment);
        h.add(t->lineSpacing);
        h.add(t->maxWidth);
        h.add(t->fitWidth);
        h.add(t->minFitScale);
        h.add(t->shadow);
        h.add(t->shadowColor);
        h.add(t->shadowOffset);
    }
    // The open text entry is drawn as a panel over the frame.
    if (auto entry = Input::of(engine).textEntryToDraw()) {
        h.add(true);
        h.add(entry->text);
    }
    return h.value();
}

// Reads the commands under the current frame number, so it belongs after the frame has run, as the
// window backend calls it. The commands' order counts, and a frame with none gives the hash's
// starting value.
std::uint64_t guiSignature(Engine& engine) {
    Hasher h;
    for (const GuiCommand& c : GuiFrame::of(engine).commands(engine.time().frameCount)) {
        h.add(c.kind);
        h.add(c.rect);
        h.add(c.text);
        h.add(c.color);
        h.add(c.fontSize);
    }
    return h.value();
}

}  // namespace engine
