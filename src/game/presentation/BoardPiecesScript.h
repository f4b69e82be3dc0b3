#pragma once
// The pieces on the board that show each square's state: the owner's mark, the mortgage block,
// houses and the hotel, copied from the board's templates and dropped onto the square (put down
// where they would come to rest when nothing is drawn), with the board's sounds for selling and
// unmortgaging. It follows the squares through the game path, so the rules only change the
// squares.
#include "engine/core/Component.h"
#include "game/session/GamePath.h"

namespace tycoon {

class BoardPiecesScript : public engine::Component, public GameListener {
public:
    void awake() override;
    void onDestroy() override;

    void onSquareChanged(LandScript& land, SquareChange what, int previousOwner, int houseChange) override;

private:
    void ownerChanged(LandScript& land);
    void mortgageChanged(LandScript& land);
    void housesChanged(LandScript& land, int change);
    void cleared(LandScript& land);
    void addHouse(LandScript& land, int slot);
    bool listening = false;
};

}  // namespace tycoon
