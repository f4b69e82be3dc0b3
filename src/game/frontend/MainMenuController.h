#pragma once
// The menu scene's screen controller: the home page and the pages it opens, the human's name,
// flag, character picture, colour and rating points kept on screen, and the ways into a game.
// A game started here waits one frame, which shows the loading page.
#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/frontend/MenuController.h"

namespace engine {
class GameObject;
class MeshRenderer;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

namespace tycoon {

class MainMenuController : public MenuController<MainMenuController> {
public:
    struct Popups {
        engine::GameObject* homeMenu = nullptr;
        engine::GameObject* rulesMenu = nullptr;
        engine::GameObject* settingsMenu = nullptr;
        engine::GameObject* statisticsMenu = nullptr;
        engine::GameObject* countrySelrctorPopup = nullptr;
        engine::GameObject* characterSelrctorPopup = nullptr;
        engine::GameObject* loadingPage = nullptr;
    };

    std::vector<engine::TextMesh*> playerNames;       ///< every place showing the human's name
    std::vector<engine::MeshRenderer*> coloredMeshes;  ///< painted in the human's colour
    engine::SpriteRenderer* flag = nullptr;
    engine::SpriteRenderer* characterSprite = nullptr;
    std::array<glm::vec4, 4> colors{};  ///< the pawn colours, by the human's colour index
    engine::TextMesh* pointsAmount = nullptr;
    Popups popups;

    MainMenuController();
    void awake() override;
    void start() override;
    void onDestroy() override;
    /// Loads the scene asked for (after one frame of the loading page), then the back key and
    /// the buttons of the menu scene.
    void update() override;

    /// Name, flag, character picture, colour and points as they stand.
    void refresh();
    /// The first three games started here go without an advertisement, every later one after an
    /// interstitial.
    void showAds();
    /// Hides every page of the menu.
    void closeAllPages();
    /// A choice popup open: closes it; the home page: leaves; another page: back to the home page.
    void backButtonPressed() override;
    /// The menu scene again, every text made anew in the language in force.
    void reload();

private:
    enum class Start { NewSolo, SavedSolo, Online };
    void startGame(Start start);
};

/// The home page's own buttons: the settings, statistics and rules pages and the country choice;
/// the continue button shows only with a saved game.
class HomeMenuScript : public engine::Component {
public:
    engine::GameObject* loadAutoSaveButton = nullptr;

    void onEnable() override;
    void update() override;
};

}  // namespace tycoon
