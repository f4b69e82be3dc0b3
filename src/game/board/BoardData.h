#pragma once
// The per-square values of the board (titles, kinds, groups, prices, rents), read from the
// board file of the assets (board.json) and checked against the facts the rules rely on.
//
// The file is a JSON object {"groupColors": [ ... ], "squares": [ ... ]}. "groupColors" lists the
// colour of each of the eight colour groups in group order, as "#rrggbb". "squares" has one
// object per square:
//   "id"           0..39, each once (any order in the file)
//   "type"         the LandType member name: "Land", "Start", "Chance", ... "Parking"
//   "titleEnglish", "titleRussian"   both present and not empty
//   "group"        0..7 on Land squares (required there); -1 or absent elsewhere
//   "price", "rent"                  required on Land, Transport and Company squares
//   "housePrice", "houseRents"       required on Land squares; houseRents has 5 entries
//   "bonus"        required on Parking squares
//   "tax"          required on Tax squares and on the Jail square (the fee to leave jail)
// Every amount is a whole number of money units, 0 or more. Unknown fields are refused, so a
// misspelt one does not silently read as 0.
#include <array>
#include <filesystem>

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "game/board/LandType.h"

namespace tycoon {

class LandScript;

/// The authored values of one square.
struct SquareData {
    int id = 0;
    LandType type = LandType::Land;
    std::string titleEnglish;
    std::string titleRussian;
    int group = -1;
    int price = 0;
    int rent = 0;
    int housePrice = 0;
    std::array<int, 5> houseRents{};
    int bonus = 0;
    int tax = 0;
};

/// The outcome of reading a board: 40 squares in id order, or none and one line saying what is
/// wrong ("<file>: square 12: must be a Company (companies stand on 12 and 29)").
struct BoardLoad {
    std::vector<SquareData> squares;
    std::array<glm::vec4, 8> groupColors{};  ///< by colour group, opaque
    std::string error;
    bool ok() const { return error.empty(); }
};

/// Reads and checks a board file. Never throws.
BoardLoad loadBoard(const std::filesystem::path& file);
/// Checks board text; source names it in the error line. Never throws.
BoardLoad parseBoard(std::string_view text, std::string_view source);

/// The assets folder: TYCOON_ASSETS when set, else one found beside the executable
/// (<prefix>/share/globe-tycoon/assets or <prefix>/assets for <prefix>/bin/<program>, or assets/
/// in the program's own folder), else the source tree's assets/ this build was made from.
std::filesystem::path assetsDir();
/// The board file in the assets folder.
std::filesystem::path boardFile();

/// The name of a kind as written in the board file ("Land", "GoToJail").
const char* landTypeName(LandType type);
/// Copies the authored values onto a square (owner, houses and mortgage are left alone).
void applySquare(const SquareData& data, LandScript& land);

}  // namespace tycoon
