#pragma once
// The pieces every scene builder makes its objects from: flat materials, the interface's rounded
// rectangle, and a builder that hangs named objects (empty, drawn, text, picture slots) under a
// parent at a local position, all on the layer it was made for. The interface's builders use
// kUiLayer (GameLook.h), the board's the default layer. The colours are in Palette.h.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/TextMesh.h"
#include "scenes/Palette.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
class MeshRenderer;
class Scene;
class Transform;
}  // namespace engine

namespace scenes::kit {

/// The layer of the board's objects: the default one, drawn by the board cameras.
inline constexpr int kBoardLayer = 0;

/// An unlit material of one colour, drawn from both sides, see-through when its alpha is below 1.
std::shared_ptr<engine::Material> flat(const glm::vec4& color);

/// A rounded rectangle in the xy plane facing -z (the interface camera), or its outline when
/// thickness > 0: the shape of the panels, popups and buttons.
std::shared_ptr<engine::Mesh> roundedRect(glm::vec2 size, float radius, float thickness = 0.0f);

/// What an object hangs under: a transform, an object, or nothing (a root).
struct Parent {
    Parent(engine::Transform* transform) : transform(transform) {}   ///< a root when null
    Parent(engine::Transform& transform) : transform(&transform) {}  ///< under this transform
    Parent(engine::GameObject& object);                              ///< under this object
    engine::Transform* transform = nullptr;                          ///< null for a root
};

/// How a text reads; the defaults are the interface's usual bold light text, centred.
struct TextStyle {
    /// A line's height, then weight, colour and the point of the text that sits at its place.
    TextStyle(float height, bool bold = true, const glm::vec4& color = palette::kPanelText,
              engine::TextMesh::Anchor anchor = engine::TextMesh::Anchor::MiddleCenter)
        : height(height), bold(bold), color(color), anchor(anchor) {}
    float height;                     ///< world height of a line (the text's characterSize)
    bool bold;                        ///< bold face
    glm::vec4 color;                  ///< colour with alpha
    engine::TextMesh::Anchor anchor;  ///< the point of the text at the object's position
};

/// A label that may hold a player's name (or another text of any length) keeps on one line
/// within width: a longer text shrinks a little, and one still too long ends in an ellipsis.
/// Every label that can show a name is fitted this way, so a long name reads the same everywhere.
engine::TextMesh& fitted(engine::TextMesh& label, float width);

class Builder;
/// Makes button (an object with its collider and its parts as children) answer the pointer: a
/// plate of size and corner radius over its face lightens it under the mouse and darkens it while
/// held, and the parts grow or dip a little. Every button of the interface is made pressable.
engine::GameObject& pressable(const Builder& ui, engine::GameObject& button, glm::vec2 size, float radius);

/// Makes the named objects of one builder in one scene, each on the builder's layer.
class Builder {
public:
    /// Objects made in scene on layer (kBoardLayer, or kUiLayer for the interface).
    explicit Builder(engine::Scene& scene, int layer = kBoardLayer) : scene_(scene), layer_(layer) {}
    /// The scene the objects are made in.
    engine::Scene& scene() const { return scene_; }

    /// An empty object under parent at local position at.
    engine::GameObject& child(Parent parent, std::string name, glm::vec3 at = glm::vec3(0.0f)) const;
    /// An object drawing mesh with material.
    engine::GameObject& shape(Parent parent, std::string name, glm::vec3 at, std::shared_ptr<const engine::Mesh> mesh,
                              std::shared_ptr<engine::Material> material) const;
    /// An object drawing mesh in a flat material of color of its own.
    engine::GameObject& shape(Parent parent, std::string name, glm::vec3 at, std::shared_ptr<const engine::Mesh> mesh,
                              const glm::vec4& color) const;
    /// A text object in style, saying content.
    engine::TextMesh& text(Parent parent, std::string name, glm::vec3 at, const TextStyle& style,
                           const std::string& content = {}) const;
    /// A text object as the engine makes it, for a screen that styles it itself.
    engine::TextMesh& text(Parent parent, std::string name, glm::vec3 at = glm::vec3(0.0f)) const;
    /// A renderer without mesh or material, which its screen fills with a picture when it has one.
    engine::MeshRenderer& picture(Parent parent, std::string name, glm::vec3 at = glm::vec3(0.0f)) const;

private:
    engine::Scene& scene_;  ///< where the objects are made
    int layer_;             ///< the layer every object gets
};

}  // namespace scenes::kit
