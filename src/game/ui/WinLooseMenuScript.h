#pragma once
// The end of the game for the local human: a win (every other seat bankrupt) or a loss (the
// human bankrupt). It ranks the seats, reveals the ranking row by row from last place to first
// and offers one button back to the main menu.
//
// At a table without a local human it is the end of a robot game: the seats are ranked and
// revealed the same way, but nobody's rating or statistics change and the game simply stays
// over (the menu button is for a human to press).
//
// The human's result is counted once per game: the win in the lifetime statistics, the points of
// the place reached in the rating. A game that is continued and then ends is counted at that
// end, as the save of a counted game is gone.
#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "game/session/GameSession.h"

namespace engine {
class Material;
class MeshRenderer;
class TextMesh;
}  // namespace engine

namespace tycoon {

class WinLooseMenuScript : public engine::Component {
public:
    /// Seconds before and after each row appears.
    static constexpr float rowWait = 0.35f;

    engine::TextMesh* title = nullptr;                  ///< "YOU WON" or "GAME OVER"
    engine::TextMesh* points = nullptr;                 ///< rating points of this game
    std::array<engine::TextMesh*, 4> numbers{};         ///< place numbers, row by row
    std::array<engine::MeshRenderer*, 4> pawns{};       ///< a pawn picture per row
    std::array<engine::TextMesh*, 4> playerNames{};     ///< name per row
    std::array<engine::TextMesh*, 4> netWorths{};       ///< net worth or bankruptcy per row

    WinLooseMenuScript();

    /// Sets whether the next showing is a win.
    static void setup(bool isWinParam) { isWin() = isWinParam; }
    static bool getIsWin() { return isWin(); }
    /// Seat ids of the first players seats, best first: later bankruptcies above earlier
    /// ones, seats still in above bankrupt ones, then by net worth (ties as the exchange
    /// procedure leaves them).
    static std::vector<int> rankSeats(int players);
    /// Whether seat a ranks above seat b.
    static bool ranksAbove(int a, int b);

    void awake() override;
    /// Shown: the outcome, the ranking and the reveal.
    void onEnable() override;
    /// "WinLooseMenu_MenuButton": back to the main menu.
    void update() override;

    const std::vector<int>& getOrdering() const { return ordering; }
    /// The rating points this game gave (negative: took).
    int getPointsChange() const { return pointsChange; }

private:
    void prepareOrdering();
    /// The human's points for the place reached, written in green for a gain, else in red.
    void givePoints();
    void prepareItems();
    engine::Routine showItems();

    std::vector<int> ordering;
    int pointsChange = 0;
    bool resultCounted = false;  ///< this game's result is in the statistics and points
    engine::Material* defaultMaterial = nullptr;
    glm::vec4 defaultColor{1.0f};
    glm::vec4 defaultTextColor{1.0f};
    static bool& isWin() { return values().isWin; }
    // This class's values in the game session.
    struct Values {
        bool isWin{false};
    };
    static Values& values() { return GameSession::current().part<Values>(); }
};

}  // namespace tycoon
