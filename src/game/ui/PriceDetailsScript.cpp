/*
 * Fills a square's price texts and picks which of a popup's three tables to show. showTableOf
 * hides them all, activates the one matching the square's type and calls setup on it.
 */
#include "game/ui/PriceDetailsScript.h"

#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"
#include "game/board/LandScript.h"
#include "game/setup/StringFormatter.h"

namespace tycoon {

void PriceDetailsScript::setup(const LandScript& land) {
    // Texts that a table lacks are null and skipped.
    const auto put = [](engine::TextMesh* t, int value) {
        if (t) t->text = StringFormatter::formatMoney(value);
    };
    put(price, land.price);
    put(mortgageValue, land.getMortgageValue());
    put(housePrice, land.housePrice);
    put(normalRent, land.rent);
    // Derived from the base rent: 20 shows as 40.
    put(karvonyRent, 2 * land.rent);
    // Tables without all four house texts stop here, leaving their hotel text untouched too.
    if (houseRentCount != 4) return;
    for (size_t i = 0; i < 4; ++i) put(houseRents[i], land.houseRents[i]);
    // The square's rents hold one to four houses at indexes 0 to 3 and the hotel at 4.
    put(hotelRent, land.houseRents[4]);
}

void PriceDetailsScript::showTableOf(const LandScript& land, PriceDetailsScript* landTable, PriceDetailsScript* transportTable,
                                     PriceDetailsScript* companyTable) {
    for (PriceDetailsScript* table : {landTable, transportTable, companyTable})
        if (table) table->gameObject().setActive(false);
    PriceDetailsScript* table = land.type == LandType::Land        ? landTable
                                : land.type == LandType::Transport ? transportTable
                                : land.type == LandType::Company   ? companyTable
                                                                   : nullptr;
    if (!table) return;
    table->gameObject().setActive(true);
    table->setup(land);
}

}  // namespace tycoon
