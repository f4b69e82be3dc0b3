#pragma once
// The base of each scene's screen controller (the main menu's and the game's): the scene's one
// instance, the back key, and a change of scene put off by one frame, so the frame in between
// can show the loading page before the next scene is built.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/session/GameSession.h"

namespace tycoon {

template <class T>
class MenuController : public engine::Component {
public:
    /// The controller of the current scene; null between scenes.
    static T*& instance() { return GameSession::current().instance<T>(); }

    /// Calls backButtonPressed() when the back key went down in this frame; each controller calls
    /// it from its update.
    void backButtonHandler() {
        if (engine::Input::of(engine()).backKeyDown()) backButtonPressed();
    }
    virtual void backButtonPressed() { engine::log::debug("back button pressed"); }

    /// Calls the controller's method registered under method after invokeTime seconds.
    void invokeMethod(const std::string& method, float invokeTime) { invoke(method, invokeTime); }

    /// Asks for the scene; the controller's next update shows its loading page and loads it.
    void loadScene(const std::string& screen) {
        newScreen = screen;
        isLoadingScene = true;
    }
    /// Loads the scene asked for (at the end of this frame).
    void lateOpenScene() { engine().loadScene(newScreen); }

protected:
    /// Each controller registers itself when it wakes and leaves when destroyed.
    void becomeInstance() { instance() = static_cast<T*>(this); }
    void leaveInstance() {
        if (instance() == static_cast<T*>(this)) instance() = nullptr;
    }

    bool isLoadingScene = false;

private:
    std::string newScreen;
};

}  // namespace tycoon
