#pragma once
// The trade composer: the human's squares on the left, the opponent's on the right, the cash
// each pays in the middle. The human toggles squares, types amounts and submits, or answers an
// offer another seat made. Callers prepare the offer through the statics, then show the popup.
//
// The card slots are scene objects: a child of leftPanel named "TradeMenu_L_" and a child of
// rightPanel named "TradeMenu_R_" followed by the land id, for every square that can be traded;
// their names double as button names. A slot's own look hangs under it; the marks copied onto
// it carry the tag kMarkTag, and only they are taken off again.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/trade/TradeOffer.h"
#include "game/session/GameSession.h"

namespace engine {
class GameObject;
class TextMesh;
}  // namespace engine

namespace tycoon {

class AbstractPlayer;
class MoneyInputScript;

class TradeMenuScript : public engine::Component {
public:
    /// The other party's seat: the side of the offer that is not the human.
    static int& opponentId() { return values().opponentId; }
    /// The offer as first shown, to recognise an unchanged one.
    static std::optional<TradeOffer>& initialOffer() { return values().initialOffer; }
    /// The offer being edited.
    static std::optional<TradeOffer>& offer() { return values().offer; }
    /// The seat that made the offer.
    static int& initiatorId() { return values().initiatorId; }

    /// The tag of the mark templates (and so of every mark copied onto a slot).
    static constexpr const char* kMarkTag = "TradeMark";

    // Scene data.
    engine::TextMesh* title = nullptr;
    std::vector<engine::TextMesh*> opponentNames;
    engine::TextMesh* giveCash = nullptr;   ///< the human's cash in the offer
    engine::TextMesh* getCash = nullptr;    ///< the opponent's cash in the offer
    engine::TextMesh* giveValue = nullptr;  ///< "Total Value" of the human's side
    engine::TextMesh* getValue = nullptr;   ///< "Total Value" of the opponent's side
    engine::GameObject* leftPanel = nullptr;
    engine::GameObject* rightPanel = nullptr;
    engine::GameObject* cardCheckRightTemplate = nullptr;  ///< the check mark of a left slot
    engine::GameObject* cardCheckLeftTemplate = nullptr;   ///< the check mark of a right slot
    engine::GameObject* mortgagedTemplate = nullptr;
    engine::GameObject* housedTemplate = nullptr;
    MoneyInputScript* moneyInput = nullptr;  ///< the keypad; shown while an amount is edited
    engine::GameObject* negativeResultPopup = nullptr;
    engine::GameObject* cancelButton = nullptr;   ///< the human's own offer
    engine::GameObject* declineButton = nullptr;  ///< an offer made to the human

    /// Prepares the composer for an existing offer made by initiatorIdParam.
    static void setup(const TradeOffer& setupOffer, int initiatorIdParam);
    /// Prepares an empty offer from the human to seat id.
    static void setupClean(int id);

    /// Shown: titles, amounts and the card slots of both sides.
    void onEnable() override;
    /// Reacts to the card slots and the composer's buttons.
    void update() override;

    /// Toggles a square in the human's side (isLeft) or the opponent's; squares of a group with
    /// houses cannot be traded.
    void cardClickEvent(int id, bool isLeft);
    void addMark(bool isLeft, engine::GameObject& parent);
    void addMortgagedMark(engine::GameObject& parent);
    void addHousedMark(engine::GameObject& parent);

    /// Which amount the keypad edits: "ChangeGiveButton" or "ChangeGetButton".
    const std::string& getChangeMode() const { return changeMode; }

private:
    void refreshTotals();
    void fillPanel(engine::GameObject* panel, bool isLeft, int ownerId);
    engine::GameObject* slot(bool isLeft, int id) const;
    void submit();
    void applyOffer();
    void close();
    bool keypadShown() const;

    AbstractPlayer* opponent = nullptr;
    std::string changeMode;
    // This class's values in the game session.
    struct Values {
        int opponentId{0};
        std::optional<TradeOffer> initialOffer{};
        std::optional<TradeOffer> offer{};
        int initiatorId{0};
    };
    static Values& values() { return GameSession::current().part<Values>(); }
};

}  // namespace tycoon
