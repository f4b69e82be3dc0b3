#pragma once
// One game: the settings, the seating, the local human's seat, the saved game, the scene
// singletons and every other value the game keeps while it is set up and played. There is one
// session per engine, made on first use and gone with the engine, so a new engine is a new game
// and games on several threads never share anything.
//
// The game's classes keep their own names as the way to reach what is theirs
// (`GameManager::instance()`, `PawnController::instance()`, `PawnController::humanId()`); those
// accessors read the session of the calling thread's engine.
#include <memory>

#include "engine/core/Engine.h"

namespace tycoon {

class GameSession {
public:
    explicit GameSession(engine::Engine& engine) : engine_(engine) {}
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// The session of the calling thread's engine.
    static GameSession& current() { return engine::Engine::current().subsystem<GameSession>(); }
    engine::Engine& engine() const { return engine_; }

    /// The seat of the local human; -1 at a table of robots only (no local human).
    int humanId = 0;
    /// Solo games too roll drawn values on the on-screen dice, as online games do (robot
    /// simulations that leave the physics of the dice out).
    bool drawnDice = false;

    /// The scene singleton of type T (PawnController, LandsController, GameMenuController, ...):
    /// set by the component when it wakes, cleared when it is destroyed.
    template <class T>
    T*& instance() {
        // Its own engine part rather than a part of the session: one look-up, since the
        // singletons are read many times a frame.
        return engine_.subsystem<Instance<T>>().pointer;
    }

    /// A class's own values or object for this game, made with T() on first use (a class whose
    /// only maker is the session names it a friend).
    template <class T>
    T& part() {
        std::unique_ptr<T>& held = engine_.subsystem<Held<T>>().value;
        if (!held) held.reset(new T());
        return *held;
    }

private:
    template <class T>
    struct Instance {
        explicit Instance(engine::Engine&) {}
        T* pointer = nullptr;
    };
    template <class T>
    struct Held {
        explicit Held(engine::Engine&) {}
        std::unique_ptr<T> value;
    };

    engine::Engine& engine_;
};

}  // namespace tycoon
