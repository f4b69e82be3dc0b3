/*
 * Keeps one table of call names and argument types, and answers both directions from it: the
 * enumerator gives a row by its position, a wire name gives an enumerator by search. A sender
 * starts from the enumerator and a receiver from the name, and both end in the same argument
 * check. The table is built on first use and never changes afterwards, so references to its rows
 * stay valid.
 */
#include "game/online/RemoteCall.h"

namespace tycoon {
namespace {

using A = ArgType;
constexpr A I = A::Int, B = A::Bool, S = A::String, V = A::Vector3;

const char* typeName(ArgType t) {
    switch (t) {
        case A::Int: return "int";
        case A::Bool: return "bool";
        case A::String: return "string";
        case A::Vector3: return "vector";
    }
    return "?";
}

// holds_alternative matches the exact type, so a bool is not taken for an int. What is none of the
// first three counts as a vector; a further alternative in MessageArg would need its own test
// here.
ArgType typeOf(const MessageArg& arg) {
    if (std::holds_alternative<int>(arg)) return A::Int;
    if (std::holds_alternative<bool>(arg)) return A::Bool;
    if (std::holds_alternative<std::string>(arg)) return A::String;
    return A::Vector3;
}

}  // namespace

// The rows must stand in the order of the enumeration, since remoteCallInfo finds a row by
// position alone. Only startGame sets toAll; the other rows leave it at its default, false.
const std::vector<RemoteCallInfo>& remoteCalls() {
    static const std::vector<RemoteCallInfo> calls = {
        {RemoteCall::startGame, "startGame", {}, true},
        {RemoteCall::diceRolled, "diceRolled", {I, I, V, I, I, I, I}},  // seat, square, position, d1, d2, cash, net worth
        {RemoteCall::turnFinished, "turnFinished", {I}},
        {RemoteCall::buyLand, "buyLand", {I, I, I}},                    // seat, land, price
        {RemoteCall::sellLand, "sellLand", {I, I, I}},                  // seat, land, price
        {RemoteCall::changeHouseCount, "changeHouseCount", {I, I, I}},  // seat, land, change
        {RemoteCall::mortgage, "mortgage", {I, I}},
        {RemoteCall::unmortgage, "unmortgage", {I, I}},
        {RemoteCall::payRent, "payRent", {I, I}},
        {RemoteCall::payJail, "payJail", {I}},
        {RemoteCall::jailCardUsed, "jailCardUsed", {I}},
        {RemoteCall::setInJail, "setInJail", {I, B}},
        {RemoteCall::declareBankrupt, "declareBankrupt", {I}},
        {RemoteCall::cardTaken, "cardTaken", {I, S}},                   // seat, the card's English text
        {RemoteCall::auctionStarted, "auctionStarted", {I, I}},         // starter, land
        {RemoteCall::auctionNewBid, "auctionNewBid", {I, I}},           // bidder, bid (-1 drops out)
        {RemoteCall::auctionEnded, "auctionEnded", {I, I, I, I}},       // sender, best bidder, best bid, land
        {RemoteCall::tradeOffer, "tradeOffer", {I, I, I, I, I, S, S}},  // initiator, to, a, a cash, b cash, a cards, b cards
        {RemoteCall::tradeOfferApplied, "tradeOfferApplied", {I, I, I, I, I, S, S}},  // 0, a, b, a cash, b cash, cards
        {RemoteCall::openedTradePopup, "openedTradePopup", {I}},
        {RemoteCall::offerDeclined, "offerDeclined", {I, I}},           // decliner, initiator
        {RemoteCall::likeMessage, "likeMessage", {I, I}},
        {RemoteCall::dislikeMessage, "dislikeMessage", {I, I}},
        {RemoteCall::bellMessage, "bellMessage", {I, I}},
        {RemoteCall::donkeyMessage, "donkeyMessage", {I, I}},
        {RemoteCall::customMessage, "customMessage", {I, I, S}},
    };
    return calls;
}

// buyLand is the fourth enumerator, value 3, and so reads row 3. A row moved or inserted elsewhere
// would give a call another call's name and arguments, with no error at this point.
const RemoteCallInfo& remoteCallInfo(RemoteCall call) { return remoteCalls()[static_cast<size_t>(call)]; }

// The whole name must match, case included; an unknown one gives nullopt.
std::optional<RemoteCall> findRemoteCall(std::string_view name) {
    for (const RemoteCallInfo& info : remoteCalls())
        if (info.name == name) return info.call;
    return std::nullopt;
}

// Checks number and types, never values: a seat of 99 passes here. setInJail with two ints gives
// "setInJail argument 2 must be bool, not int", counting from one.
std::string checkRemoteArguments(RemoteCall call, const std::vector<MessageArg>& args) {
    const RemoteCallInfo& info = remoteCallInfo(call);
    // The number goes first because the loop below indexes info.args by the position in args.
    if (args.size() != info.args.size())
        return std::string(info.name) + " takes " + std::to_string(info.args.size()) + " arguments, not " +
               std::to_string(args.size());
    for (size_t i = 0; i < args.size(); ++i)
        if (typeOf(args[i]) != info.args[i])
            return std::string(info.name) + " argument " + std::to_string(i + 1) + " must be " + typeName(info.args[i]) +
                   ", not " + typeName(typeOf(args[i]));
    return {};
}

}  // namespace tycoon
