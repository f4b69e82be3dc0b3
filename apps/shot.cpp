// `tycoon shot`: a seeded robot game played headless for some turns, then one frame of the board
// rendered offscreen to a PNG (no display needed).
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/Image.h"
#include "engine/store/PrefsStore.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/ui/ChangeCameraScript.h"
#include "scenes/RobotShow.h"
#include "scenes/Scenes.h"

namespace app {
namespace {

struct ShotArgs {
    std::string seed;
    std::string players = "4";
    std::string turns = "0";
    std::string camera = "0";
    std::string lang = "EN";
    std::string size = "1280x720";
    std::string out;
};

// Virtual seconds a game may take to play the asked turns before the shot gives up.
constexpr double kSecondsPerTurn = 120.0;

int fail(const std::string& message) { return failArgument("shot", message); }

int runShot(const ShotArgs& a, const std::vector<std::string>& extras) {
    if (!extras.empty()) return fail("unknown argument " + extras.front() + " (see tycoon shot --help)");
    if (a.seed.empty()) return fail("--seed S is needed (a whole number; the same seed gives the same picture)");
    const auto seed = wholeNumber(a.seed, 0, 999'999'999'999'999'999LL);
    if (!seed) return fail("--seed must be a whole number from 0 to 999999999999999999, not \"" + a.seed + "\"");
    const auto players = wholeNumber(a.players, 2, 4);
    if (!players) return fail("--players must be 2, 3 or 4, not \"" + a.players + "\"");
    const auto turns = wholeNumber(a.turns, 0, 100'000);
    if (!turns) return fail("--turns must be a whole number from 0 to 100000, not \"" + a.turns + "\"");
    const auto camera = wholeNumber(a.camera, 0, 99);
    if (!camera) return fail("--camera must be a camera's number, not \"" + a.camera + "\"");
    if (a.lang != "EN" && a.lang != "RU") return fail("--lang must be EN or RU, not \"" + a.lang + "\"");
    const size_t x = a.size.find('x');
    const auto width = x == std::string::npos ? std::nullopt : wholeNumber(a.size.substr(0, x), 16, 8192);
    const auto height = x == std::string::npos ? std::nullopt : wholeNumber(a.size.substr(x + 1), 16, 8192);
    if (!width || !height) return fail("--size must be WIDTHxHEIGHT, each from 16 to 8192, not \"" + a.size + "\"");
    if (a.out.empty()) return fail("--out FILE.png is needed");
    // A folder that is not there is found out now, not after the game has been played.
    const std::filesystem::path folder = std::filesystem::path(a.out).parent_path();
    if (std::error_code ec; !folder.empty() && !std::filesystem::is_directory(folder, ec))
        return fail("cannot write " + a.out + ": there is no folder " + folder.string());
    if (const std::string problem = scenes::checkBoard(); !problem.empty()) return fail(problem);

    engine::log::setLevel(engine::LogLevel::Warning);
    std::string error;
    // The GL context first: without one there is no picture, so no game is played for nothing.
    auto target = engine::OffscreenTarget::create(static_cast<int>(*width), static_cast<int>(*height), &error);
    if (!target) return fail("cannot render offscreen: " + error);

    // Preferences live in memory: a shot leaves the player's own untouched.
    engine::Engine engine(static_cast<std::uint64_t>(*seed));
    tycoon::TranslatorUtil::getInstance().setLanguage(a.lang);
    engine.prefs().setInt("selected_camera", static_cast<int>(*camera));
    auto show = scenes::RobotShow::start(engine, static_cast<int>(*players), &error);
    if (!show) return fail(error);
    const engine::GameObject* rig = engine.find("BoardCameras");
    const auto* cameras = rig ? rig->getComponent<tycoon::ChangeCameraScript>() : nullptr;
    const auto count = static_cast<long long>(cameras ? cameras->cameras.size() : 0);
    if (*camera >= count)
        return fail("--camera must be from 0 to " + std::to_string(count - 1) + " (0 the overview, 1 from above, 2 over the "
                    "Start corner), not " + a.camera);

    const double limit = kSecondsPerTurn * static_cast<double>(*turns + 1);
    // The screen takes the picture's size from the start (the interface is laid out for it), but
    // the frames of the game itself are not drawn: only the last one is.
    target->attach(engine);
    engine.onRender = nullptr;
    while (show->turnsPlayed() < *turns && !show->finished() && engine.time().unscaledTime < limit) engine.frame(1.0f / 30.0f);
    if (show->turnsPlayed() < *turns && !show->finished())
        return fail("the game did not reach turn " + a.turns + " within " + std::to_string(static_cast<long>(limit)) +
                    " game seconds");
    // Let the pieces that are still falling land, for a second or two at most.
    for (int i = 0; i < 90 && !show->piecesAtRest(); ++i) engine.frame(1.0f / 30.0f);

    const engine::Image image = target->renderFrame(engine);
    engine.onRender = nullptr;
    if (!engine::writePng(a.out, image, &error)) return fail(error);
    std::printf("%s: seed %lld, %lld players, %d turns played, camera %lld, %s, %lldx%lld\n", a.out.c_str(), *seed,
                *players, show->turnsPlayed(), *camera, a.lang.c_str(), *width, *height);
    return 0;
}

}  // namespace

void addShotCommand(CLI::App& cli, Command& run) {
    auto args = std::make_shared<ShotArgs>();
    CLI::App* shot = cli.add_subcommand("shot", "play a seeded robot game headless and render one frame to a PNG");
    shot->allow_extras();
    const auto option = [shot](const char* name, std::string& into, const char* type, const char* help) {
        shot->add_option(name, into, help)->type_name(type)->expected(0, 1);
    };
    option("--seed", args->seed, "S", "seed of the game (needed)");
    option("--players", args->players, "2|3|4", "robots at the table (default 4)");
    option("--turns", args->turns, "T", "turns to play before the picture (default 0: the start)");
    option("--camera", args->camera, "K", "board camera: 0 the overview (default), 1 from above, 2 over the Start corner");
    option("--lang", args->lang, "EN|RU", "language of the board's texts (default EN)");
    option("--size", args->size, "WxH", "picture size in pixels (default 1280x720)");
    option("--out", args->out, "FILE.png", "where to write the picture (needed)");
    shot->callback([shot, args, &run] {
        const std::vector<std::string> extras = shot->remaining();
        run = [args, extras] { return runShot(*args, extras); };
    });
}

}  // namespace app
