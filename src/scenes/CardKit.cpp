#include "scenes/CardKit.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/l10n/TextTranslaterScript.h"
#include "scenes/GameLook.h"
#include "scenes/Kit.h"

namespace scenes::cards {

using engine::GameObject;
using engine::TextMesh;
using glm::vec2;
using glm::vec3;
using glm::vec4;

TextMesh& say(TextMesh& t, Words words) {
    t.text = words.english;
    t.gameObject().addComponent<tycoon::TextTranslaterScript>().text = words.russian;
    return t;
}

GameObject& child(engine::Scene& scene, GameObject& parent, std::string name, vec3 at) {
    return kit::Builder(scene, kUiLayer).child(parent, std::move(name), at);
}

GameObject& shape(engine::Scene& scene, GameObject& parent, std::string name, vec3 at, vec2 size, float radius, const vec4& color,
                  float thickness) {
    return kit::Builder(scene, kUiLayer).shape(parent, std::move(name), at, kit::roundedRect(size, radius, thickness), color);
}

TextMesh& text(engine::Scene& scene, GameObject& parent, std::string name, vec3 at, float height, bool bold, const vec4& color,
               TextMesh::Anchor anchor) {
    return kit::Builder(scene, kUiLayer).text(parent, std::move(name), at, {height, bold, color, anchor});
}

TextMesh& paragraph(engine::Scene& scene, GameObject& parent, std::string name, float y, float height, bool bold, const vec4& color,
                    float width) {
    TextMesh& t = text(scene, parent, std::move(name), {0, y, 0}, height, bold, color);
    t.maxWidth = width - 0.07f;
    t.alignment = engine::TextAlignment::Center;
    return t;
}

GameObject& button(engine::Scene& scene, GameObject& parent, std::string name, vec3 at, vec2 size, Words label, const vec4& fill) {
    GameObject& b = child(scene, parent, std::move(name), at);
    b.addComponent<engine::BoxCollider>().setSize({size.x, size.y, 0.02f});
    shape(scene, b, "Plate", {0, 0, 0.002f}, size, 0.012f, fill);
    say(text(scene, b, "Label", vec3(0.0f), kButtonHeight * 0.5f), label);
    return b;
}

GameObject& card(engine::Scene& scene, GameObject& parent, std::string name, float height, float width) {
    GameObject& root = child(scene, parent, std::move(name));
    root.setActive(false);
    root.transform().setPosition({kUiOriginX, 0.0f, -0.1f});
    shape(scene, root, "Shadow", {0.008f, -0.01f, 0.012f}, {width + 0.01f, height + 0.01f}, kCorner + 0.005f, {0, 0, 0, 0.45f});
    shape(scene, root, "Background", {0, 0, 0.010f}, {width, height}, kCorner, palette::kPanel);
    shape(scene, root, "Edge", {0, 0, 0.009f}, {width, height}, kCorner, palette::kPanelEdge, 0.0025f);
    return root;
}

}  // namespace scenes::cards
