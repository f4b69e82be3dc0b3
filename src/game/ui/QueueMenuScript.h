#pragma once
// The turn-order screen of a new solo game: it seats the game (the seats shuffled, the players
// made), shows the seats one by one in playing order and waits for OK, which starts the game.
#include <array>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Material;
class MeshRenderer;
class TextMesh;
}  // namespace engine

namespace tycoon {

class QueueMenuScript : public engine::Component {
public:
    /// Seconds before each seat shows, and again between two seats.
    static constexpr float showWait = 0.35f;

    std::array<engine::TextMesh*, 4> numbers{};
    std::array<engine::TextMesh*, 4> names{};
    std::array<engine::MeshRenderer*, 4> pawns{};
    engine::GameObject* okButton = nullptr;

    QueueMenuScript();
    /// The default look, from the first pawn and number.
    void awake() override;
    /// Shown: the seats drawn and the players made, then the order revealed.
    void onEnable() override;
    /// "QueueMenu_OKButton": the first turn half a second later.
    void update() override;
    /// The places of the seats in play, blank.
    void prepareItems();
    /// Hides the screen and starts the game.
    void startGame();

private:
    engine::Routine showItems();
    engine::Material* defaultMaterial = nullptr;
    glm::vec4 defaultColor{1.0f};
};

}  // namespace tycoon
