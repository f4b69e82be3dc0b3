#pragma once
// A square's price table, embedded in the property popups: list price, mortgage value, house
// price and the rents. A popup's table carries only the texts it shows; the others stay null.
#include <array>

#include "engine/core/Component.h"

namespace engine {
class TextMesh;
}

namespace tycoon {

class LandScript;

class PriceDetailsScript : public engine::Component {
public:
    engine::TextMesh* price = nullptr;
    engine::TextMesh* mortgageValue = nullptr;
    engine::TextMesh* housePrice = nullptr;
    engine::TextMesh* normalRent = nullptr;
    engine::TextMesh* karvonyRent = nullptr;  ///< a complete colour group without houses: twice the rent
    /// One to four houses, with the hotel below: filled only on a table of all four.
    std::array<engine::TextMesh*, 4> houseRents{};
    int houseRentCount = 0;  ///< how many of houseRents the table has
    engine::TextMesh* hotelRent = nullptr;

    /// Fills the table from the square.
    void setup(const LandScript& land);
    /// Of a popup's three tables, shows the one of the square's kind filled from it and hides the
    /// others (all of them for a square nobody can own).
    static void showTableOf(const LandScript& land, PriceDetailsScript* landTable, PriceDetailsScript* transportTable,
                            PriceDetailsScript* companyTable);
};

}  // namespace tycoon
