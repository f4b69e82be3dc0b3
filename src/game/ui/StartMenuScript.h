#pragma once
// The new-game popup of a solo game: the number of players, the starting cash, whether an owner
// in jail collects rent, and each robot's difficulty. Every change is stored at once, so the
// choices (the starting cash aside) are there again at the next new game. Its start button
// removes the saved game and hands over to the turn-order screen.
#include <array>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Material;
class MeshRenderer;
class TextMesh;
}  // namespace engine

namespace tycoon {

class CheckBoxScript;
class SliderScript;

class StartMenuScript : public engine::Component {
public:
    using Row = std::array<engine::TextMesh*, 3>;
    using RowButtons = std::array<engine::MeshRenderer*, 3>;

    engine::TextMesh* number2 = nullptr;  ///< its colour is the base of the captions' two colours
    engine::GameObject* player1 = nullptr;
    engine::GameObject* player2 = nullptr;
    engine::GameObject* player3 = nullptr;
    Row player1Hardness{}, player2Hardness{}, player3Hardness{};
    RowButtons player1HardnessButtons{}, player2HardnessButtons{}, player3HardnessButtons{};
    SliderScript* numberOfPlayers = nullptr;
    SliderScript* initialCash = nullptr;
    CheckBoxScript* rentInJail = nullptr;
    std::shared_ptr<engine::Material> activeButtonMaterial, passiveButtonMaterial;

    /// The stored choices on the widgets.
    void start() override;
    /// The difficulty and start buttons, then the widgets' values into the settings.
    void update() override;
    /// The robot rows of the chosen number of players.
    void setupNumberOfPlayers();
    /// Stores the three difficulties and marks the chosen level of each row.
    void setupPlayerHardness();

private:
    glm::vec4 activeColor{1.0f}, passiveColor{1.0f, 1.0f, 1.0f, 0.2f};
};

}  // namespace tycoon
