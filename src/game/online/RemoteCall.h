#pragma once
// The named remote calls that keep the devices of an online game in step: their names, the
// types of their arguments in order, and whether the sender hears its own call. This table is
// the wire format between devices; the sender checks every call against it, and a receiver
// checks what arrives against it before applying the call through the same operations.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/online/MessageSender.h"

namespace tycoon {

enum class RemoteCall {
    startGame,
    diceRolled,
    turnFinished,
    buyLand,
    sellLand,
    changeHouseCount,
    mortgage,
    unmortgage,
    payRent,
    payJail,
    jailCardUsed,
    setInJail,
    declareBankrupt,
    cardTaken,
    auctionStarted,
    auctionNewBid,
    auctionEnded,
    tradeOffer,
    tradeOfferApplied,
    openedTradePopup,
    offerDeclined,
    likeMessage,
    dislikeMessage,
    bellMessage,
    donkeyMessage,
    customMessage,
};

/// The types a call's arguments travel as (the alternatives of MessageArg).
enum class ArgType { Int, Bool, String, Vector3 };

struct RemoteCallInfo {
    RemoteCall call;
    std::string_view name;       ///< the name on the wire, as the receiving method is named
    std::vector<ArgType> args;   ///< in order
    bool toAll = false;          ///< the sender's own device receives it too
};

/// Every call, in the order of the enumeration.
const std::vector<RemoteCallInfo>& remoteCalls();
const RemoteCallInfo& remoteCallInfo(RemoteCall call);
/// The call of that wire name, or nothing.
std::optional<RemoteCall> findRemoteCall(std::string_view name);
/// Empty when args have the call's number and types of arguments; otherwise what is wrong.
std::string checkRemoteArguments(RemoteCall call, const std::vector<MessageArg>& args);

}  // namespace tycoon
