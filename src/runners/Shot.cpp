// A picture of a seeded robot game, drawn offscreen (no display needed).
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/services/GameServices.h"
#include "engine/store/PrefsStore.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/ui/ChangeCameraScript.h"
#include "runners/MenuShot.h"
#include "runners/PopupShot.h"
#include "runners/Programs.h"
#include "runners/RobotShow.h"

namespace runners {
namespace {
// Virtual seconds a game may take to play the asked turns before the shot gives up.
constexpr double kSecondsPerTurn = 120.0;

Outcome writePicture(engine::Engine& engine, engine::OffscreenTarget& target, const ShotSettings& s) {
    const engine::Image image = target.renderFrame(engine);
    engine.onRender = nullptr;
    std::string error;
    if (!engine::writePng(s.out, image, &error)) return {2, error};
    return {};
}

// A screen of a solo game: the way in is laid out for the picture's size from the start.
Outcome takePopupShot(engine::Engine& engine, engine::OffscreenTarget& target, const ShotSettings& s) {
    engine.prefs().setInt("numberOfPlayers", s.players);
    target.attach(engine);
    engine.onRender = nullptr;
    std::string error;
    std::shared_ptr<void> room;  // an online screen's other device and room service
    if (!openPopupForShot(engine, s, &error, &room)) return {2, error};
    if (Outcome written = writePicture(engine, target, s); written.status) return written;
    std::printf("%s: seed %llu, %d players, the %s screen, camera %d, %s, %dx%d\n", s.out.c_str(),
                static_cast<unsigned long long>(s.seed), s.players, s.popup.c_str(), s.camera, s.lang.c_str(), s.width,
                s.height);
    return {};
}
// A page of the menu, laid out for the picture's size from the start.
Outcome takePageShot(engine::Engine& engine, engine::OffscreenTarget& target, const ShotSettings& s) {
    target.attach(engine);
    engine.onRender = nullptr;
    std::string error;
    if (!openPageForShot(engine, s, &error)) return {2, error};
    if (Outcome written = writePicture(engine, target, s); written.status) return written;
    std::printf("%s: seed %llu, the menu's %s page, %s, %dx%d\n", s.out.c_str(), static_cast<unsigned long long>(s.seed),
                s.page.c_str(), s.lang.c_str(), s.width, s.height);
    return {};
}
}  // namespace

Outcome takeShot(const ShotSettings& s) {
    engine::log::setLevel(engine::LogLevel::Warning);
    std::string error;
    // The GL context first: without one there is no picture, so no game is played for nothing.
    auto target = engine::OffscreenTarget::create(s.width, s.height, &error);
    if (!target) return {2, "cannot render offscreen: " + error};

    // Preferences live in memory: a shot leaves the player's own untouched.
    engine::Engine engine(s.seed);
    tycoon::TranslatorUtil::getInstance().setLanguage(s.lang);
    engine.prefs().setInt("selected_camera", s.camera);
    // The services keep the day of an unlock or a score: a fixed one, so the pictures are the same
    // on any day.
    if (engine::LocalGameServices* local = engine::GameServices::of(engine).local()) local->today = [] { return std::string("2026-12-24"); };
    if (!s.scene.empty()) return takePageShot(engine, *target, s);
    if (!s.popup.empty()) return takePopupShot(engine, *target, s);
    auto show = RobotShow::start(engine, s.players, &error);
    if (!show) return {2, error};
    const engine::GameObject* rig = engine.find("BoardCameras");
    const auto* cameras = rig ? rig->getComponent<tycoon::ChangeCameraScript>() : nullptr;
    const auto count = static_cast<int>(cameras ? cameras->cameras.size() : 0);
    if (s.camera >= count)
        return {2, "--camera must be from 0 to " + std::to_string(count - 1) +
                       " (0 the overview, 1 from above, 2 over the Start corner), not " + std::to_string(s.camera)};

    const double limit = kSecondsPerTurn * static_cast<double>(s.turns + 1);
    // The screen takes the picture's size from the start (the interface is laid out for it), but
    // the frames of the game itself are not drawn: only the last one is.
    target->attach(engine);
    engine.onRender = nullptr;
    while (show->turnsPlayed() < s.turns && !show->finished() && engine.time().unscaledTime < limit) engine.frame(1.0f / 30.0f);
    if (show->turnsPlayed() < s.turns && !show->finished())
        return {2, "the game did not reach turn " + std::to_string(s.turns) + " within " +
                       std::to_string(static_cast<long>(limit)) + " game seconds"};
    // Let the pieces that are still falling land, for a second or two at most.
    for (int i = 0; i < 90 && !show->piecesAtRest(); ++i) engine.frame(1.0f / 30.0f);

    if (Outcome written = writePicture(engine, *target, s); written.status) return written;
    std::printf("%s: seed %llu, %d players, %d turns played, camera %d, %s, %dx%d\n", s.out.c_str(),
                static_cast<unsigned long long>(s.seed), s.players, show->turnsPlayed(), s.camera, s.lang.c_str(), s.width,
                s.height);
    return {};
}

}  // namespace runners
