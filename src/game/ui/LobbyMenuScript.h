#pragma once
// The online lobby: it starts the connection, shows how it goes, lists the room's players in
// their seats and lets the master start the game (the game starts by itself once four are
// seated); the user may change the room or, once the connection dropped, retry.
#include <array>

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "game/online/OnlineController.h"

namespace engine {
class GameObject;
class Material;
class MeshRenderer;
class TextMesh;
}  // namespace engine

namespace tycoon {

class LobbyMenuScript : public engine::Component {
public:
    engine::TextMesh* infoText = nullptr;
    engine::TextMesh* playerName = nullptr;
    /// Whether this device hosts the room service or whose it joined.
    engine::TextMesh* serviceText = nullptr;
    std::array<engine::GameObject*, 4> playerPlaces{};
    std::array<engine::TextMesh*, 4> players{};
    std::array<engine::TextMesh*, 4> playerNumbers{};
    std::array<engine::MeshRenderer*, 4> pawns{};
    engine::GameObject* startButton = nullptr;
    engine::GameObject* retryButton = nullptr;

    LobbyMenuScript();
    /// Shown: START and RETRY hidden, and the connection starts a second later.
    void onEnable() override;
    void onDisable() override;
    void update() override;

    void connect();
    void reset();
    void startButtonPressed();
    /// The text, translated, in the status line.
    void showInfo(const std::string& text);
    void joinedRoomEvent();
    /// The seats as the room has them now; the master starts a full room.
    void updateRoomInfo();
    /// The line of serviceText for a service of that origin, translated: "Host: this computer",
    /// "Host: ANNA, 192.168.1.5:7777" (the host's announced name), "Room service: HOST:PORT".
    static std::string serviceLine(const OnlineController::ServiceOrigin& origin);

private:
    engine::Material* defaultMaterial = nullptr;
    glm::vec4 defaultColor{1.0f};
};

}  // namespace tycoon
