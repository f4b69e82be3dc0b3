#pragma once
// One online game played by several devices in this process: each device a whole engine with
// the game scene, headless on its own virtual clock, its human's seat played by a HumanDriver,
// all of them in one room of a real room service on the loopback interface. The engines are
// stepped in lock-step on the calling thread: every device runs one frame, then every remote
// call sent in it is waited for until it has reached its receivers, and only then are the
// receivers told, each in turn, so a seed plays the same game again whatever the network's
// timing. Devices may leave during the game, and robots driven by the master take their seats.
//
// Every device writes the state hash of the game after every turn (the "state" line of the game
// path, with its seat as "device"); the game's result lists the turns where two devices did not
// agree.
#include "runners/sim/RobotGame.h"

namespace runners::sim {

/// Plays game number `game` on settings.online devices (seed settings.seed + game), on the
/// calling thread, which must have no engine of its own.
GameResult playOnlineGame(const GameSettings& settings, int game, const GameOutput& output = {});

}  // namespace runners::sim
