// The one road of every change: the remote call sent first and checked against the table, the
// listeners told in order, and the state hash that follows the game itself.
#include "game/session/GamePath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "../players/TableFixture.h"
#include "engine/core/Log.h"
#include "game/board/LandScript.h"
#include "game/online/RemoteCall.h"
#include "game/setup/GameStarter.h"
#include "game/turn/PawnController.h"
#include "scenes/Scenes.h"

using tycoon::GamePath;
using tycoon::RemoteCall;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
struct Path : testing_support::TableFixture {};

TEST(RemoteCalls, TheTableHoldsTheTwentySixCallsByNameWithTheirArguments) {
    const auto& calls = tycoon::remoteCalls();
    ASSERT_EQ(calls.size(), 26u);
    std::set<std::string_view> names;
    for (size_t i = 0; i < calls.size(); ++i) {
        // The position in the table equals the value of the enum, so a call can be used as an
        // index. A new call must be put at the same place in both.
        EXPECT_EQ(static_cast<size_t>(calls[i].call), i) << calls[i].name;
        EXPECT_EQ(tycoon::findRemoteCall(calls[i].name), calls[i].call);
        names.insert(calls[i].name);
    }
    EXPECT_EQ(names.size(), 26u) << "names are unique";
    // Differs from "buyLand" in one capital letter, so a lookup that ignored case would be caught.
    EXPECT_FALSE(tycoon::findRemoteCall("buyland").has_value()) << "names match exactly";
    // Only "startGame" reaches the sender's own device too.
    for (const auto& c : calls) EXPECT_EQ(c.toAll, c.call == RemoteCall::startGame) << c.name;

    using V = std::vector<tycoon::MessageArg>;
    // An empty problem means that the call fits. A wrong number of arguments is reported by the
    // counts; otherwise the message names the argument, counted from 1. Types must match exactly:
    // the int 1 is not taken for a bool, nor 7 for a vector.
    const struct {
        RemoteCall call;
        V args;
        std::string problem;
    } cases[] = {
        {RemoteCall::buyLand, V{0, 5, 2000}, ""},
        {RemoteCall::buyLand, V{0, 5}, "buyLand takes 3 arguments, not 2"},
        {RemoteCall::setInJail, V{1, 1}, "setInJail argument 2 must be bool, not int"},
        {RemoteCall::cardTaken, V{1, std::string("Go to jail")}, ""},
        {RemoteCall::diceRolled, V{0, 3, glm::vec3(1, 2, 3), 4, 5, 100, 200}, ""},
        {RemoteCall::diceRolled, V{0, 3, 7, 4, 5, 100, 200}, "diceRolled argument 3 must be vector, not int"},
        {RemoteCall::startGame, V{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(tycoon::checkRemoteArguments(c.call, c.args), c.problem);
}

TEST_F(Path, ADrivenSeatsCallLeavesBeforeTheChangeAndAMisfitCallNeverLeaves) {
    seat(4, /*online*/ true);
    tycoon::MessageSender::install(&sender);
    // The sender sees the board as it was: the call leaves first, then the change is applied.
    int ownerWhenSent = -2;
    // Stands between the game and the recording sender. It notes the owner of square 6 at the
    // moment of sending and then passes the call on, so the order of sending and changing can be
    // seen. The start value -2 is neither "no owner" (-1) nor a seat, so a call that was not sent
    // fails the check too.
    struct Watch : tycoon::MessageSender {
        testing_support::RecordingSender* inner;
        int* owner;
        void sendToOthers(const std::string& n, const std::vector<tycoon::MessageArg>& a) override {
            *owner = tycoon::LandsController::getLand(6)->ownerId;
            inner->sendToOthers(n, a);
        }
        void sendToAll(const std::string& n, const std::vector<tycoon::MessageArg>& a) override { inner->sendToAll(n, a); }
    } watch;
    watch.inner = &sender;
    watch.owner = &ownerWhenSent;
    // Takes the place of the sender installed above, which now gets its calls through `watch`.
    tycoon::MessageSender::install(&watch);
    player(0).buy(600, 6);
    // -1 means the square had no owner when the call went out; the next check finds seat 0 there
    // once the change is applied.
    EXPECT_EQ(ownerWhenSent, -1);
    EXPECT_EQ(land(6).ownerId, 0);
    ASSERT_EQ(sender.names(), (std::vector<std::string>{"buyLand"}));

    std::vector<std::string> errors;
    // The sink writes into a local vector, so it is taken out again before the errors are read and
    // before the vector goes. Lines below Error are left out, because they would upset the count.
    engine::log::setSink([&](engine::LogLevel level, std::string_view line) {
        if (level >= engine::LogLevel::Error) errors.emplace_back(line);
    });
    { const GamePath::Change misfit(RemoteCall::mortgage, player(0), {0}); }
    engine::log::setSink(nullptr);
    // The one call is still the "buyLand" from above.
    EXPECT_EQ(sender.sent.size(), 1u) << "a call that does not fit the table is not sent";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "remote call not sent: mortgage takes 2 arguments, not 1");
}

TEST_F(Path, ListenersHearEveryChangeInOrderAndNoMoreOnceRemoved) {
    seat(2);
    // Writes one line for each call into a single list, so the order between the different kinds
    // of notice can be compared as well as their content.
    struct Ear : tycoon::GameListener {
        std::vector<std::string> heard;
        void onGameEvent(const tycoon::GameEvent& e) override { heard.push_back(std::string(e.type)); }
        void onSeatChanged(int seat, int delta) override { heard.push_back("seat" + std::to_string(seat) + ":" + std::to_string(delta)); }
        void onSquareChanged(tycoon::LandScript& l, tycoon::SquareChange what, int from, int) override {
            heard.push_back("square" + std::to_string(l.id) + (what == tycoon::SquareChange::Owner ? ":owner" : ":other") +
                            " from " + std::to_string(from));
        }
        void onTurnPassed(int from, int to) override { heard.push_back("turn " + std::to_string(from) + ">" + std::to_string(to)); }
    } ear;
    GamePath::current().addListener(ear);
    player(1).buy(600, 6);
    pc->setNextPlayer();
    // `ear` is a local object, so it has to leave the path before the test ends.
    GamePath::current().removeListener(ear);
    // Made after the removal: it would add "seat1:5" to the list if the listener were still heard.
    player(1).addCash(5);
    // The purchase gives four lines: the 600 paid, a change of the seat without cash, the new
    // owner of the square, then the event that sums it up. Passing the turn gives two, again with
    // the detail before the event.
    const std::vector<std::string> expected = {"seat1:-600", "seat1:0", "square6:owner from -1", "buy", "turn 0>1", "turn"};
    EXPECT_EQ(ear.heard, expected);
}

TEST_F(Path, TheStateHashFollowsTheGameEvenWhereAChangeWentBehindThePathsBack) {
    seat(4);
    const std::uint64_t start = GamePath::current().stateHash();
    EXPECT_EQ(GamePath::current().stateHash(), start) << "reading changes nothing";
    player(2).buy(600, 6);
    const std::uint64_t bought = GamePath::current().stateHash();
    EXPECT_NE(bought, start);
    // Behind the path's back, as a faulty device would: nobody is told, the hash still shows it.
    land(6).ownerId = 3;
    EXPECT_NE(GamePath::current().stateHash(), bought);
    // Putting the old owner back restores the old hash, so it depends on the values as they are
    // and not on how many changes led there.
    land(6).ownerId = 2;
    EXPECT_EQ(GamePath::current().stateHash(), bought);
    // The plus sign turns each lambda into a plain function pointer. Without it the two would have
    // different types and could not share one list.
    for (auto poke : {+[](tycoon::LandScript& l) { l.houseCount = 1; }, +[](tycoon::LandScript& l) { l.isMortgaged = true; }}) {
        poke(land(6));
        EXPECT_NE(GamePath::current().stateHash(), bought);
        // Both fields are reset whichever was changed, so the next round starts from the bought
        // state again and shows the effect of one field alone.
        land(6).houseCount = 0;
        land(6).isMortgaged = false;
    }
    pc->setCurrentPlayerId(3);
    EXPECT_NE(GamePath::current().stateHash(), bought) << "whose turn it is counts";
}

// The state lines of a seeded robot game: one when each turn ends, counting from 1, the same on
// every run of the seed.
std::vector<std::string> stateLines(std::uint64_t seed, int turns) {
    engine::Engine e(seed);
    engine::HeadlessBackend hb(e);
    scenes::registerAll(e);
    e.loadSceneNow(scenes::kGame);
    hb.runFrames(1);
    std::vector<std::string> lines;
    int turnLines = 0;
    // The checks run inside the log callback, at the moment the line is written. Later the game
    // would have moved on and its hash could not be compared.
    tycoon::EventLog::install([&](std::string_view type, int, const std::vector<tycoon::EventField>& fields,
                                  const tycoon::EventLog::CashChanges&) {
        if (type == "turn") ++turnLines;
        if (type != "state") return;
        // A 64-bit hash takes 16 hex digits, padded with zeros, and one more place for the end of
        // the string.
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(GamePath::current().stateHash()));
        EXPECT_EQ(std::get<std::string>(fields[1].value), hex) << "the hash of the game as it stands";
        EXPECT_EQ(std::get<std::int64_t>(fields[0].value), static_cast<std::int64_t>(lines.size() + 1));
        // The first state line comes with no turn line before it, the second with one, and so on.
        // If the turn line came first, the count would already be 1 at the first state line.
        EXPECT_EQ(turnLines, static_cast<int>(lines.size())) << "written before the next seat's turn line";
        lines.push_back(std::get<std::string>(fields[1].value));
    });
    tycoon::GameStarter::robotTable({.players = 3});
    // Stops at the wanted number of lines or at the time limit. A game that ends early returns
    // fewer lines, which the caller has to check.
    hb.runUntil([&] { return static_cast<int>(lines.size()) >= turns; }, 3600.0);
    return lines;
}

TEST(StateLines, OneWhenEachTurnEndsTheSameOnEveryRunOfASeed) {
    const std::vector<std::string> a = stateLines(21, 30);
    // Without this check two runs that both wrote nothing would count as equal.
    ASSERT_EQ(a.size(), 30u);
    EXPECT_EQ(stateLines(21, 30), a);
    EXPECT_NE(stateLines(22, 30), a);
    // A set drops repeated values, so equal sizes mean that no two of the 30 hashes are the same.
    EXPECT_EQ(std::set<std::string>(a.begin(), a.end()).size(), a.size()) << "the game moves on every turn";
}

}  // namespace
