#pragma once
// The screens of a solo game a picture can show, each opened the way a player comes to it: the
// way into a game through its popups, and the game itself played up to the moment the screen
// opens.
#include <string>

namespace engine {
class Engine;
}

namespace runners {

struct ShotSettings;

/// The names of the screens, as "a|b|c".
std::string shotPopups();

/// Loads the game in engine and plays up to the named screen; false with the reason when the
/// name is unknown or the screen did not come within the game time allowed.
bool openPopupForShot(engine::Engine& engine, const ShotSettings& settings, std::string* error);

}  // namespace runners
