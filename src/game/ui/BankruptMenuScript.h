#pragma once
// The notice that another seat has gone bankrupt. In a solo game it pauses the game until the
// human presses OK. A table without a local human never shows it (nobody would press OK).
#include "engine/core/Component.h"
#include "game/session/GameSession.h"

namespace engine {
class MeshRenderer;
class TextMesh;
}  // namespace engine

namespace tycoon {

class BankruptMenuScript : public engine::Component {
public:
    /// The seat that went bankrupt, set by the opener.
    static int& playerId() { return values().playerId; }

    engine::TextMesh* playerName = nullptr;  ///< the seat's name in its colour
    engine::MeshRenderer* pawn = nullptr;    ///< takes the seat's pawn material

    /// Names the seat the next showing announces.
    static void setup(int playerIdParam) { playerId() = playerIdParam; }

    /// Shown: the seat's name and pawn; a solo game pauses.
    void onEnable() override;
    /// "BankruptMenu_OKButton": the game goes on.
    void update() override;
private:
    // This class's values in the game session.
    struct Values {
        int playerId{0};
    };
    static Values& values() { return GameSession::current().part<Values>(); }
};

}  // namespace tycoon
