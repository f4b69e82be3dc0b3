#pragma once
// The pieces of the game scene's popups, on the interface layer in the look of the players'
// panels: authored texts in both languages, plates, texts, buttons and the popup's card. z grows
// away from the interface camera, so backgrounds sit at larger z.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/TextMesh.h"
#include "scenes/Palette.h"
#include "scenes/PopupImages.h"

namespace engine {
class GameObject;
class MeshRenderer;
class Scene;
}  // namespace engine

namespace tycoon {
class PriceDetailsScript;
}

namespace scenes::cards {

inline constexpr float kCardWidth = 0.56f;
inline constexpr float kCorner = 0.018f;
inline constexpr float kButtonHeight = 0.062f;
inline constexpr float kInset = kCardWidth / 2.0f - 0.04f;          ///< where left and right texts end
inline constexpr glm::vec4 kStrip{0.043f, 0.055f, 0.078f, 1.0f};  ///< the darker strip of a card
/// A square's picture across a card (fitPopupImage), and the way down from its middle to the
/// middle of its part under a country's colour band, where the country's name is written.
inline constexpr float kPictureWidth = kCardWidth - 0.06f;
inline constexpr float kPictureBandShift = kPictureWidth / kPopupImageAspect * 0.14f;

/// An authored text in both languages: the English one, replaced by the Russian one in Russian
/// when its object first shows.
struct Words {
    const char* english;
    const char* russian;
};

/// t says words.
engine::TextMesh& say(engine::TextMesh& t, Words words);
/// An empty object on the interface layer.
engine::GameObject& child(engine::Scene& scene, engine::GameObject& parent, std::string name, glm::vec3 at = glm::vec3(0.0f));
/// A rounded plate (or its outline, thickness > 0) of one colour.
engine::GameObject& shape(engine::Scene& scene, engine::GameObject& parent, std::string name, glm::vec3 at, glm::vec2 size,
                          float radius, const glm::vec4& color, float thickness = 0.0f);
engine::TextMesh& text(engine::Scene& scene, engine::GameObject& parent, std::string name, glm::vec3 at, float height,
                       bool bold = true, const glm::vec4& color = palette::kPanelText,
                       engine::TextMesh::Anchor anchor = engine::TextMesh::Anchor::MiddleCenter);
/// Centred text that wraps within a card of width.
engine::TextMesh& paragraph(engine::Scene& scene, engine::GameObject& parent, std::string name, float y, float height, bool bold,
                            const glm::vec4& color = palette::kPanelText, float width = kCardWidth);
/// A touchable button: a rounded plate with its label, named as InputManager reports it. A label
/// without Russian words is a caption its screen writes (and translates) itself.
engine::GameObject& button(engine::Scene& scene, engine::GameObject& parent, std::string name, glm::vec3 at, glm::vec2 size,
                           Words label, const glm::vec4& fill = palette::kPanelEdge);
/// A key of the keyboard that presses button as a touch would (keys as the engine names them),
/// shown on it: under its label, or beside it on a button at least three times as wide as high.
engine::GameObject& withKey(engine::Scene& scene, engine::GameObject& button, glm::vec2 size, Words keyName, std::string keys);
/// A popup's card: hidden before its component is added (so the component first wakes when the
/// popup is shown), in front of the panels over the middle of the board, with a soft shadow and
/// the panels' edge.
engine::GameObject& card(engine::Scene& scene, engine::GameObject& parent, std::string name, float height, float width = kCardWidth);

/// The coloured band across the top of a card of width whose top edge is at top.
engine::GameObject& band(engine::Scene& scene, engine::GameObject& root, float top, float width, const glm::vec4& color);

/// The slot of a square's picture across a card, its middle at y (the popup gives it the
/// square's popupImage).
engine::MeshRenderer& picture(engine::Scene& scene, engine::GameObject& parent, float y);

/// A seat's pawn on a popup: the screen gives the slot the seat's pawn material, and the disc
/// shows it in that material's colour (the pawns' own materials are lit, and the interface camera
/// has no light).
class PawnDisc : public engine::Component {
public:
    engine::MeshRenderer* slot = nullptr;
    engine::MeshRenderer* disc = nullptr;
    void update() override;
};
/// A pawn slot with its disc under parent at at.
engine::MeshRenderer& pawnSlot(engine::Scene& scene, engine::GameObject& parent, std::string name, glm::vec3 at,
                               float diameter = 0.042f);

/// A row of a price table: the label at the left, the amount (returned) at the right.
engine::TextMesh& row(engine::Scene& scene, engine::GameObject& table, Words label, float y, float height = 0.028f);

/// The price tables of a land, a transport and a company, one over the other from top down.
struct PriceTables {
    tycoon::PriceDetailsScript* land = nullptr;
    tycoon::PriceDetailsScript* transport = nullptr;
    tycoon::PriceDetailsScript* company = nullptr;
};
/// The three price tables under root, their first rows at top.
PriceTables priceTables(engine::Scene& scene, engine::GameObject& root, float top);

}  // namespace scenes::cards
