#pragma once
// One board square: its kind, prices and rents, owner, houses and mortgage. It changes the board
// only; money moves through the player model, which then calls these operations. Each change is
// saved and told to the game path's listeners; the pieces that show it on the board (owner mark,
// mortgage block, houses, hotel) are placed by one of them (BoardPiecesScript), which keeps
// them in the fields below.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "game/board/LandType.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

namespace tycoon {

class LandScript : public engine::Component {
public:
    LandScript();

    int id = 0;                          ///< place on the ring, parsed from the object's name at the first frame
    std::string titleEnglish;
    std::string titleRussian;            ///< may be empty
    int ownerId = -1;                    ///< seat id of the owner, -1 for the bank
    int group = -1;                      ///< colour group 0..7 for Land squares, else -1
    int price = 0;
    int rent = 0;                        ///< base rent; for a Company the rent per dice point per company
    int housePrice = 0;                  ///< a hotel costs one more house price
    std::array<int, 5> houseRents{};     ///< rent with 1..4 houses, then with a hotel
    int bonus = 0;                       ///< paid to a player landing on Parking
    int tax = 0;                         ///< paid on Tax; on the Jail square, the fee to leave jail
    bool isMortgaged = false;
    int houseCount = 0;                  ///< 0..4 houses, 5 is a hotel
    LandType type = LandType::Land;
    engine::Material* popupImage = nullptr;
    engine::GameObject* ownerMark = nullptr;
    engine::GameObject* mortgageBlock = nullptr;
    std::array<engine::GameObject*, 4> houseObjects{};
    engine::GameObject* hotelObject = nullptr;

    void start() override;

    /// The Russian title in Russian when there is one, else the English title.
    std::string title() const;
    /// Gives the square to a seat (squares that cannot be owned are left untouched).
    void buy(int playerId);
    /// Returns the square to the bank.
    void sell();
    void mortgage(int playerId);
    void unmortgage(int playerId);
    /// Adds (positive) or removes (negative) houses; never more than a hotel.
    void changeHouseCount(int changeValue);
    /// price / 2.
    int getMortgageValue() const;
    /// price / 2 + price / 20: the mortgage value and a tenth of it.
    int getUnmortgagePrice() const;
    /// Strips the square completely (its owner went bankrupt).
    void clear();
    /// Restores owner, mortgage and houses from the saved game.
    void load();
    /// Removes the square's saved keys (solo games only).
    void deleteMemory();
    /// Destroys the mortgage block (called by name once a block has flown off).
    void deleteMortgageBlock();
};

}  // namespace tycoon
