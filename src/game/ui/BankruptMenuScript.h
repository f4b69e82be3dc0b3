#pragma once
// The notice that another seat has gone bankrupt. In a solo game it pauses the game until the
// human presses OK. A table without a local human never shows it (nobody would press OK).
#include "engine/core/Component.h"

namespace engine {
class MeshRenderer;
class TextMesh;
}  // namespace engine

namespace tycoon {

class BankruptMenuScript : public engine::Component {
public:
    /// The seat that went bankrupt, set by the opener.
    static inline thread_local int playerId = 0;

    engine::TextMesh* playerName = nullptr;  ///< the seat's name in its colour
    engine::MeshRenderer* pawn = nullptr;    ///< takes the seat's pawn material

    /// Names the seat the next showing announces.
    static void setup(int playerIdParam) { playerId = playerIdParam; }

    /// Shown: the seat's name and pawn; a solo game pauses.
    void onEnable() override;
    /// "BankruptMenu_OKButton": the game goes on.
    void update() override;
};

}  // namespace tycoon
