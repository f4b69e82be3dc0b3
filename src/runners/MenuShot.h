#pragma once
// The pages of the menu scene a picture can show, each opened the way a player comes to it: the
// menu as it starts, then the home page's button for the page.
#include <string>

namespace engine {
class Engine;
}

namespace runners {

struct ShotSettings;

/// The names of the pages, as "a|b|c".
std::string shotPages();

/// Loads the menu in engine and opens the named page; false with the reason when the name is
/// unknown or the page did not open.
bool openPageForShot(engine::Engine& engine, const ShotSettings& settings, std::string* error);

}  // namespace runners
