#pragma once
// A game of robots only, played in an engine the caller drives (a window to watch it in, or the
// headless backend for a picture of it): the game scene with every seat a robot and physical
// dice, from the first roll on. The caller runs the frames; the show counts the turns and tells
// when one seat is left.
#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace runners {

class RobotShow {
public:
    /// Loads the game scene in engine (which must be current on this thread) with players robots
    /// and starts the game: the first roll comes half a second later. Null with the reason when
    /// the board cannot be built. With humanSeat set, that seat is the local human's, to be
    /// played through the screens.
    static std::unique_ptr<RobotShow> start(engine::Engine& engine, int players, std::string* error = nullptr,
                                            int humanSeat = -1);
    ~RobotShow();
    RobotShow(const RobotShow&) = delete;
    RobotShow& operator=(const RobotShow&) = delete;

    /// Turns that have passed on to the next seat so far.
    int turnsPlayed() const;
    /// The game is over: one seat is left, or with a human seated its end screen shows.
    bool finished() const;
    /// The last seat standing, -1 until the game is over.
    int winner() const;
    /// Whether every piece the squares placed (marks, blocks, houses, hotels) has come to rest.
    bool piecesAtRest() const;

    struct State;

private:
    explicit RobotShow(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace runners
