#pragma once
// The screens of a game a picture can show, each opened the way a player comes to it: the way
// into a solo game through its popups, the game itself played up to the moment the screen
// opens, and the quick messages of an online game in a room of two devices in this process.
#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace runners {

struct ShotSettings;

/// The names of the screens, as "a|b|c".
std::string shotPopups();

/// Loads the game in engine and plays up to the named screen; false with the reason when the
/// name is unknown or the screen did not come within the game time allowed. What an online
/// screen needs besides (the room service, the other device) is put in keep, to hold until the
/// picture is taken.
bool openPopupForShot(engine::Engine& engine, const ShotSettings& settings, std::string* error, std::shared_ptr<void>* keep);

/// The pictures' player who has played a while: two achievements won, and a few scores on both
/// leaderboards (the game services signed in first).
void unlockShotAchievements();
void submitShotScores();

}  // namespace runners
