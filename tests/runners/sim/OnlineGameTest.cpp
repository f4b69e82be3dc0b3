// Online games on several devices in one process, through a real room service on the loopback
// interface: whole games agree turn by turn, a departed human's seat is played on by a robot of
// the master, the master's role passes on when the master leaves, and calls that do not fit (a
// name nobody knows, arguments of the wrong types, values out of range, another seat's action,
// an end of a turn that is not the sender's) are ignored by every receiver and logged.
#include <gtest/gtest.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/net/RoomClient.h"
#include "game/online/OnlineController.h"
#include "game/players/AbstractPlayer.h"
#include "game/ui/AuctionMenuScript.h"
#include "game/players/PawnScript.h"
#include "game/session/GamePath.h"
#include "game/turn/PawnController.h"
#include "game/ui/GameMenuController.h"
#include "runners/sim/OnlineGame.h"

namespace {

using runners::sim::GameSettings;
using runners::sim::OnlineTable;
using tycoon::OnlineController;
using tycoon::PawnController;

GameSettings online(int devices) {
    GameSettings s;
    s.online = devices;
    s.players = devices;
    s.seed = 11;
    s.human = runners::sim::HumanPolicy::Sensible;
    return s;
}

tycoon::AbstractPlayer* seatOn(runners::sim::OnlineDevice& d, int seat) {
    const engine::EngineScope scope(*d.engine);
    tycoon::PawnScript* pawn = PawnController::getPlayer(seat);
    return pawn ? pawn->getModel() : nullptr;
}

struct Table {
    int devices;
    std::uint64_t seed;
};

void PrintTo(const Table& t, std::ostream* os) { *os << t.devices << " devices, seed " << t.seed; }

class WholeOnlineGame : public ::testing::TestWithParam<Table> {};

TEST_P(WholeOnlineGame, EndsOnTheEndScreenWithEveryDeviceAgreeingAfterEveryTurn) {
    GameSettings settings = online(GetParam().devices);
    settings.seed = GetParam().seed;
    OnlineTable table(settings, 0);
    ASSERT_TRUE(table.open());
    while (table.step()) {
    }
    // The device of the human who won shows the end screen.
    bool endScreen = false;
    for (int i = 0; i < table.devices(); ++i) {
        runners::sim::OnlineDevice& d = table.device(i);
        if (!d.present) continue;
        const engine::EngineScope scope(*d.engine);
        const tycoon::GameMenuController* menu = tycoon::GameMenuController::instance();
        endScreen = endScreen || (menu && menu->popups.winLooseMenu && menu->popups.winLooseMenu->activeSelf());
    }
    const runners::sim::GameResult r = table.finish();
    EXPECT_TRUE(r.finished) << r.reason;
    EXPECT_EQ(r.reason, "last seat standing");
    EXPECT_TRUE(endScreen);
    EXPECT_GT(r.turnsCompared, 20);
    EXPECT_EQ(r.disagreements, 0) << r.firstDisagreement;
    EXPECT_EQ(r.callsRefused, 0);
}

INSTANTIATE_TEST_SUITE_P(Devices, WholeOnlineGame,
                         ::testing::Values(Table{2, 11}, Table{3, 11}, Table{4, 11},
                                           // A turn's time runs out while its pawn walks to jail, and the
                                           // next seat is device 3's own human: its turn is its own.
                                           Table{4, 7}));

struct Departure {
    int leaver;
    int newMaster;
};

class OnlineDeparture : public ::testing::TestWithParam<Departure> {};

// The leaver goes after turn 6; at that moment the master plays its seat as a robot and every
// other device waits for the master's calls; the game then goes on to its end in agreement.
TEST_P(OnlineDeparture, TheMasterPlaysTheSeatOnAndTheGameEnds) {
    const Departure p = GetParam();
    GameSettings settings = online(3);
    settings.leaveAt = {-1, -1, -1};
    settings.leaveAt[static_cast<size_t>(p.leaver)] = 6;
    OnlineTable table(settings, 0);
    ASSERT_TRUE(table.open());
    runners::sim::OnlineDevice& leaver = table.device(p.leaver);
    while (leaver.present && table.step()) {
    }
    ASSERT_FALSE(leaver.present);
    // A departure takes effect behind the calls that came before it.
    const auto settled = [&] {
        for (int i = 0; i < table.devices(); ++i) {
            runners::sim::OnlineDevice& d = table.device(i);
            if (!d.present) continue;
            const engine::EngineScope scope(*d.engine);
            if (OnlineController::instance()->isHoldingCalls()) return false;
        }
        return true;
    };
    while (!settled()) ASSERT_TRUE(table.step());
    {
        // The connection flag goes with the connection.
        const engine::EngineScope scope(*leaver.engine);
        ASSERT_NE(OnlineController::instance(), nullptr);
        EXPECT_FALSE(OnlineController::instance()->isConnected());
    }
    const int seat = p.leaver;  // devices joined in order: device k sits in seat k
    for (int i = 0; i < table.devices(); ++i) {
        runners::sim::OnlineDevice& d = table.device(i);
        if (!d.present) continue;
        tycoon::AbstractPlayer* m = seatOn(d, seat);
        ASSERT_NE(m, nullptr);
        if (m->getIsBankrupt()) continue;
        EXPECT_EQ(d.client->isMasterClient(), i == p.newMaster) << "device " << i;
        if (i == p.newMaster) {
            EXPECT_FALSE(m->isConnected) << "the master drives the seat";
            EXPECT_FALSE(m->isOnlineRobot);
            EXPECT_EQ(m->hardness, 0);
        } else {
            EXPECT_TRUE(m->isConnected) << "device " << i << " waits for the master's calls";
            EXPECT_TRUE(m->isOnlineRobot);
        }
        EXPECT_EQ(m->playerName.rfind("ROBOT-", 0), 0u) << m->playerName;
    }
    while (table.step()) {
    }
    const runners::sim::GameResult r = table.finish();
    EXPECT_TRUE(r.finished) << r.reason;
    EXPECT_GE(r.seatsTakenOver, 1);
    EXPECT_EQ(r.disagreements, 0) << r.firstDisagreement;
}

INSTANTIATE_TEST_SUITE_P(Leavers, OnlineDeparture,
                         ::testing::Values(Departure{1, 0},    // a player: the master stays
                                           Departure{0, 1}));  // the master: the next player takes over

// The master ends its own turn and leaves at once: the calls reach the others in the same
// moment, the end of the turn first. The new master, now driving the departed seat, must not end
// the next seat's turn for it.
TEST(OnlineDeparture, OfTheMasterAsItsTurnEndsLeavesTheNextTurnAlone) {
    GameSettings settings = online(3);
    settings.seed = 34;
    settings.leave = 0.2;  // this seed's draw: device 0 leaves right after its turn in jail
    OnlineTable table(settings, 0);
    ASSERT_TRUE(table.open());
    while (table.step()) {
    }
    const runners::sim::GameResult r = table.finish();
    EXPECT_TRUE(r.finished) << r.reason;
    EXPECT_GE(r.seatsTakenOver, 1);
    EXPECT_EQ(r.disagreements, 0) << r.firstDisagreement;
    EXPECT_EQ(r.callsRefused, 0);
}

// A turn stalls on its device (the human there is slow, or its game clock lags): the master's
// watchdog ends it, and the stalled device passes the turn on with everyone else.
TEST(OnlineWatchdog, TheMastersEndOfAStalledTurnIsTakenOnTheStalledDeviceToo) {
    OnlineTable table(online(2), 0);
    ASSERT_TRUE(table.open());
    runners::sim::OnlineDevice& master = table.device(0);
    runners::sim::OnlineDevice& stalled = table.device(1);
    const auto current = [](runners::sim::OnlineDevice& d) {
        const engine::EngineScope scope(*d.engine);
        return PawnController::getCurrentPlayerIndex();
    };
    const auto holding = [](runners::sim::OnlineDevice& d) {
        const engine::EngineScope scope(*d.engine);
        return OnlineController::instance()->isHoldingCalls();
    };
    // Seat 1's turn has begun on both devices, nothing held back.
    while (!(master.turns >= 2 && current(master) == 1 && current(stalled) == 1 && !holding(master) && !holding(stalled)))
        ASSERT_TRUE(table.step());
    std::int64_t refusedBefore = 0;
    {
        const engine::EngineScope scope(*stalled.engine);
        refusedBefore = OnlineController::instance()->counts().refused;
    }
    {
        const engine::EngineScope scope(*master.engine);
        OnlineController* online = OnlineController::instance();
        ASSERT_TRUE(online->isMasterClient());
        online->startCoroutine(online->forceNextTurn(0, 0, 1), "forceNextTurn");
    }
    for (int frames = 0; frames < 30 && current(stalled) == 1; ++frames) ASSERT_TRUE(table.step());
    EXPECT_EQ(current(master), 0);
    EXPECT_EQ(current(stalled), 0) << "the stalled device passed its turn on";
    {
        const engine::EngineScope scope(*stalled.engine);
        EXPECT_EQ(OnlineController::instance()->counts().refused, refusedBefore);
    }
    while (table.step()) {
    }
    const runners::sim::GameResult r = table.finish();
    EXPECT_TRUE(r.finished) << r.reason;
    EXPECT_EQ(r.disagreements, 0) << r.firstDisagreement;
}

// A device whose human is out of the game (bankrupt, following it behind the end screen) opens
// another device's auction straight on its bidding page and tells no one: the starter has.
TEST(OnlineAuction, OpenedFromAnotherDeviceIsNotAnnouncedAgain) {
    OnlineTable table(online(2), 0);
    ASSERT_TRUE(table.open());
    while (table.device(0).turns < 2) ASSERT_TRUE(table.step());
    runners::sim::OnlineDevice& out = table.device(1);
    const engine::EngineScope scope(*out.engine);
    seatOn(out, 1)->setBankrupt();
    OnlineController& online = *OnlineController::instance();
    const std::int64_t sent = online.counts().sentToOthers + online.counts().sentToAll;
    tycoon::AuctionMenuScript* auction = tycoon::AuctionMenuScript::find();
    ASSERT_NE(auction, nullptr);
    auction->startedOnAnotherDevice(0, 1);
    EXPECT_TRUE(auction->isActiveAndEnabled());
    EXPECT_EQ(online.counts().sentToOthers + online.counts().sentToAll, sent);
}

struct Forged {
    const char* what;
    std::string name;
    std::vector<engine::NetValue> args;
};

// Device 1 (seat 1) sends calls past the game's own checks; devices 0 and 2 must apply none.
TEST(OnlineCalls, ThatDoNotFitAreIgnoredByEveryReceiverAndLogged) {
    GameSettings settings = online(3);
    settings.log = true;
    std::string log;
    runners::sim::GameOutput output;
    output.log = [&log](int, std::string_view text) { log += text; };
    OnlineTable table(settings, 0, output);
    ASSERT_TRUE(table.open());
    // A quiet moment: some turns played, nothing held back on the receivers, seat 1 not on turn.
    const auto quiet = [&] {
        for (int i : {0, 2}) {
            runners::sim::OnlineDevice& d = table.device(i);
            const engine::EngineScope scope(*d.engine);
            if (OnlineController::instance()->isHoldingCalls() || PawnController::getCurrentPlayerIndex() == 1) return false;
        }
        return table.device(0).turns >= 4;
    };
    while (!quiet()) ASSERT_TRUE(table.step());

    const glm::vec3 at{0, 0, 0};
    const std::vector<Forged> forged = {
        {"unknown name", "hackTheBank", {1}},
        {"wrong types", "buyLand", {std::string("1"), 1, 100}},
        {"too few arguments", "payRent", {1}},
        {"square out of range", "buyLand", {1, 40, 100}},
        {"negative price", "buyLand", {1, 1, -5}},
        {"seat out of range", "payJail", {7}},
        {"die out of range", "diceRolled", {1, 0, at, 7, 1, 15000, 15000}},
        {"house change out of range", "changeHouseCount", {1, 1, 9}},
        {"card list naming no square", "tradeOffer", {1, 0, 1, 100, 0, std::string("99-"), std::string()}},
        {"another seat's purchase", "buyLand", {0, 1, 100}},
        {"another seat's mortgage", "mortgage", {2, 1}},
        {"a sale of a square the seller lacks", "sellLand", {1, 0, 100}},
        {"an auction ended by a player not the master", "auctionEnded", {1, 1, 100, 1}},
        {"a start by a player not the master", "startGame", {}},
        {"an end of a turn that is not the sender's", "turnFinished", {1}},
    };
    std::vector<std::uint64_t> before;
    std::vector<std::int64_t> refusedBefore;
    for (int i : {0, 2}) {
        runners::sim::OnlineDevice& d = table.device(i);
        const engine::EngineScope scope(*d.engine);
        before.push_back(tycoon::GamePath::current().stateHash());
        refusedBefore.push_back(OnlineController::instance()->counts().refused);
    }
    {
        runners::sim::OnlineDevice& sender = table.device(1);
        const engine::EngineScope scope(*sender.engine);
        for (const Forged& f : forged) sender.client->rpc(f.name, engine::RpcTarget::Others, f.args);
    }
    // Delivered and applied without a frame in between: nothing else can change the game.
    // The count of what the sender sent is the receivers' to expect.
    for (int i : {0, 2}) table.device(i).expected += forged.size();
    ASSERT_TRUE(table.deliver());
    size_t k = 0;
    for (int i : {0, 2}) {
        runners::sim::OnlineDevice& d = table.device(i);
        const engine::EngineScope scope(*d.engine);
        EXPECT_EQ(tycoon::GamePath::current().stateHash(), before[k]) << "device " << i;
        EXPECT_EQ(OnlineController::instance()->counts().refused - refusedBefore[k], static_cast<std::int64_t>(forged.size()))
            << "device " << i;
        ++k;
    }
    table.finish();
    size_t lines = 0;
    for (size_t at = log.find("\"online_refused\""); at != std::string::npos; at = log.find("\"online_refused\"", at + 1)) ++lines;
    EXPECT_EQ(lines, 2 * forged.size()) << "one line per call and receiver";
}

TEST(OnlineTexts, FromTheNetworkLoseControlCharactersAndAreBounded) {
    struct Case {
        std::string in, out;
    };
    const std::string longName(200, 'a');
    const std::string cyrillic = "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd";  // four two-byte letters
    const std::vector<Case> cases = {
        {"PLAYER1", "PLAYER1"},
        {"bad\nname\t\x1b[31m", "badname[31m"},
        {"c1\xc2\x85x", "c1x"},  // a C1 control (NEL)
        {cyrillic, cyrillic},
        {"broken \xff\xfe", "broken "},
        {longName, longName.substr(0, OnlineController::kMaxTextBytes)},
    };
    for (const Case& c : cases) EXPECT_EQ(OnlineController::cleanText(c.in), c.out) << c.in;
    // A bounded text never ends in half a letter.
    std::string letters;
    for (int i = 0; i < 40; ++i) letters += cyrillic.substr(0, 2);
    const std::string cut = OnlineController::cleanText("x" + letters);
    EXPECT_LE(cut.size(), OnlineController::kMaxTextBytes);
    EXPECT_EQ(cut.size() % 2, 1u);
}

}  // namespace
