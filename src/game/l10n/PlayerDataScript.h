#pragma once
// The country names that go with the flag pictures, and the paths of flag and character
// pictures. A country is named everywhere by its English name, which is also the name of its
// flag; the Russian name is only for showing in the Russian country list.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Sprite;
}

namespace tycoon {

class PlayerDataScript {
public:
    /// English name -> Russian name, 186 countries in their fixed order (alphabetical by the
    /// English name, with the pseudo-country "Earth"). Built once, on first use.
    static const std::vector<std::pair<std::string, std::string>>& russianEnglishList();
    /// The 186 Russian names in the order of the Russian country list: by their lower-case
    /// forms, code point by code point.
    static const std::vector<std::string>& russianList();

    /// Whether the text is the English name of one of the countries (exactly, in its stored form).
    static bool isCountry(std::string_view country);
    /// The Russian name of an English country name; the text itself when it names no country.
    static std::string getRussianName(std::string_view country);
    /// The English name of the first country with this Russian name; the text itself when none.
    static std::string getEnglishName(std::string_view country);
    /// A country drawn uniformly from the engine's random source; never the last ("Zimbabwe").
    static std::string getRandomCountry();

    /// The resource path of a country's flag: "Flags/" and the English name. Names arrive from
    /// other players, so only the names of the table are used; any other text gets the flag of
    /// "Earth" and can never point outside "Flags/".
    static std::string flagResourcePath(std::string_view country);
    /// The resource path of character picture number index: "Characters/" and the number.
    static std::string characterResourcePath(int index);

    /// How many character pictures there are: numbers 0 .. kCharacterCount - 1.
    static constexpr int kCharacterCount = 16;
    /// Whether index numbers a character picture.
    static bool isCharacter(int index) { return index >= 0 && index < kCharacterCount; }
    /// The flag of a country, at flagResourcePath; null while no pictures are registered.
    static engine::Sprite* getFlag(std::string_view country);
    /// Character picture number index (number 0 for a number that names none); null while no
    /// pictures are registered.
    static engine::Sprite* getCharacterSprite(int index);
};

}  // namespace tycoon
