#pragma once
// The settings of the game being set up or played, the local player's identity, the seating of
// a new game and the switches between the menu and the game scenes. One per game session,
// created on first use and kept across scene changes.
#include <string>

namespace tycoon {

class GameManager {
public:
    /// The game session's manager.
    static GameManager& instance();

    bool isOnline = false;
    int numberOfPlayers = 4;
    int player1Hardness = 1;
    int player2Hardness = 1;
    int player3Hardness = 1;
    int initialCash = 15000;
    bool rentInJail = true;
    /// The next game scene opens on its setup popups (the new-game or continue popup); set by the
    /// player's ways into a game. Robot tables and tests seat their games themselves.
    bool setupOnOpen = false;
    static constexpr int bonusOnPassingStart = 2000;

    /// Reads the number of players, rent in jail and the robots' hardness from the preferences.
    void setupSavedSettings();
    /// Seats the players of a new solo game at random, the human keeping the colour chosen.
    void shuffle();
    /// Creates and configures the player model of every seat.
    void setupPlayers();
    int getRobotHardness(int robotIndex) const;
    std::string getRobotName(int robotIndex) const;
    std::string getHumanName();
    void setHumanName(const std::string& value);
    /// One of the ten default names, untranslated.
    std::string getDefaultHumanName() const;
    /// The human's country ("Earth" until one is chosen).
    std::string country();
    void setCountry(const std::string& value);
    /// The human's character picture index (a stored number that names no picture reads as 0).
    int character();
    /// Stores the character picture index; one that names no picture stores 0.
    void setCharacter(int value);
    int getHumanColorIndex() const;
    /// Stores the colour choice clamped to 0..3.
    void setHumanColorIndex(int value) const;
    void newSoloGame();
    /// The game scene for a solo game, which offers the saved game if there is one.
    void openSoloGame();
    void newOnlineGame();
    void backToMainMenu();
    void quit();

private:
    friend class GameSession;
    GameManager();
    std::string humanName;
    std::string country_;
    int character_ = -1;
};

}  // namespace tycoon
