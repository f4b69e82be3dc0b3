/*
 * Sends named analytics events while the player's preference allows it, and keeps one
 * NativeController alive across scene loads. Both trackEvent methods end in send(), which reads
 * the preference on each call, so a changed setting counts from the next event. Their debug line
 * is written even when nothing is sent.
 */
#include "game/services/StatisticsUtil.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "engine/store/PrefsStore.h"
#include "game/session/GameSession.h"

namespace tycoon {
namespace {
// kept is the surviving component; firstObject turns false in that component's start, and from
// then on awake removes each newcomer without looking at kept.
struct Survivor {
    bool firstObject = true;
    NativeController* kept = nullptr;
};
void send(const std::string& name, const engine::EventParams& params) {
    if (StatisticsUtil::enabled()) engine::Analytics::current().service().event(name, params);
}
}  // namespace

bool StatisticsUtil::enabled() { return engine::Engine::current().prefs().getInt(settingKey, 1) != 0; }

void StatisticsUtil::trackEvent(const std::string& name) {
    engine::log::debug("analytics: " + name);
    send(prefix + platform + "_" + name, {});
}

bool& NativeController::firstObject() { return GameSession::current().part<Survivor>().firstObject; }

void NativeController::awake() {
    Survivor& s = GameSession::current().part<Survivor>();
    // Between the first one's awake and its first frame, firstObject is still set: the kept
    // pointer tells a later copy apart.
    if (!s.firstObject || (s.kept && s.kept != this)) {
        engine().destroy(gameObject());
        return;
    }
    s.kept = this;
    engine().dontDestroyOnLoad(gameObject());
}

void NativeController::start() {
    if (GameSession::current().part<Survivor>().kept == this) firstObject() = false;
}

void NativeController::onDestroy() {
    Survivor& s = GameSession::current().part<Survivor>();
    // Rejected copies are destroyed too; without this check their end would clear the survivor's
    // pointer.
    if (s.kept == this) s.kept = nullptr;
}

void NativeController::trackEvent(const std::string& eventName, const std::map<std::string, std::string>& eventParams) {
    engine::log::debug("Event Tracked: " + eventName);
    send(eventName, eventParams);
}

}  // namespace tycoon
