#pragma once
// The flag of every country and the character pictures, drawn from the colour emoji font: a
// country's flag from the two regional indicators of its country code, the pseudo-country "Earth"
// from a globe, the characters from face emoji. A country the font has no flag for ("Artsakh")
// is painted here after its real design, and every picture the font cannot give (no font
// installed) gets a picture painted here: a globe for a flag, a coloured disc for a character.
#include <string>
#include <string_view>

namespace scenes {

/// The size of a flag picture and of a character picture, in pixels: plenty for the 18 to 22
/// units the country list shows a flag at, and for the panels.
inline constexpr int kFlagWidth = 64;
inline constexpr int kFlagHeight = 48;
inline constexpr int kCharacterPixels = 64;

/// Registers every flag as "Flags/<English name>" and every character picture as
/// "Characters/<i>" in the process's sprite registry (engine::SpriteRegistry). Nothing is painted
/// here: each picture is painted the first time it is drawn or read, and again after the renderer
/// let an idle one go, so this costs well under a millisecond. Calling it again changes nothing.
void registerPictures();

/// The emoji (UTF-8) a country's flag is drawn from: empty for a country painted in code and for
/// a text that names no country.
std::string flagEmoji(std::string_view country);

}  // namespace scenes
