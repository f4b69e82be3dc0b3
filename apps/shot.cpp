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
#include "runners/DocShots.h"
#include "runners/MenuShot.h"
#include "runners/PopupShot.h"
#include "runners/Programs.h"
#include "scenes/Scenes.h"

namespace app {
namespace {

// Checks the text options of the shot command and turns them into one rendered picture, or into
// the whole set of docs pictures when --docs is given. addShotCommand binds the fields of one
// shared ShotArgs to the parser, which fills them while reading the command line; runShot then
// gets them with the leftover arguments. Each check returns status 2 with one line, and all of
// them come before the slow work of playing and drawing. The defaults stay as text because they
// pass through the same checks as typed values.
struct ShotArgs {
    std::string seed;
    std::string players = "4";
    std::string turns = "0";
    std::string camera = "0";
    std::string lang = "EN";
    std::string size = "1280x720";
    std::string out;
    std::string popup;
    std::string scene;
    std::string page;
    std::string docs;
    // Compares every field, which the --docs check relies on to notice other options; a new field
    // joins that comparison by itself.
    bool operator==(const ShotArgs&) const = default;
};

int fail(const std::string& message) { return failArgument("shot", message); }

int runShot(const ShotArgs& a, const std::vector<std::string>& extras) {
    if (!extras.empty()) return fail("unknown argument " + extras.front() + " (see tycoon shot --help)");
    if (!a.docs.empty()) {
        // A fresh ShotArgs with only the folder copied in is what a lone --docs looks like. Any
        // other field that differs from its default makes the two unequal, including a seed taken
        // over from before the command; --players 4 equals the default and passes.
        ShotArgs alone;
        alone.docs = a.docs;
        if (!(a == alone)) return fail("--docs draws the docs' own pictures from their own settings: give it alone");
        // The error_code overload reports a failed lookup as false instead of throwing, so an
        // unreadable path gets the same line as a missing one.
        if (std::error_code ec; !std::filesystem::is_directory(a.docs, ec)) return fail("--docs needs a folder, not " + a.docs);
        if (const std::string problem = scenes::checkBoard(); !problem.empty()) return fail(problem);
        const runners::Outcome outcome = runners::drawDocShots(a.docs);
        if (!outcome.error.empty()) return fail(outcome.error);
        return outcome.status;
    }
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
    // For "1280x720" the x is at 4, so the parts are "1280" and "720". With no x both stay empty
    // and the one check below refuses them; "1280x" or "1280x720x2" fails because wholeNumber
    // takes neither empty text nor anything but digits.
    const auto width = x == std::string::npos ? std::nullopt : wholeNumber(a.size.substr(0, x), 16, 8192);
    const auto height = x == std::string::npos ? std::nullopt : wholeNumber(a.size.substr(x + 1), 16, 8192);
    if (!width || !height) return fail("--size must be WIDTHxHEIGHT, each from 16 to 8192, not \"" + a.size + "\"");
    if (a.out.empty()) return fail("--out FILE.png is needed");
    // Bars around both the list and the name make find match whole names only: a fragment of a
    // listed name has no bar on both sides. This counts on the list being joined with bars.
    if (!a.popup.empty() && ("|" + runners::shotPopups() + "|").find("|" + a.popup + "|") == std::string::npos)
        return fail("--popup must be one of " + runners::shotPopups() + ", not \"" + a.popup + "\"");
    if (!a.scene.empty() && a.scene != scenes::kMenu) return fail("--scene must be menu, not \"" + a.scene + "\"");
    // Comparing the two empty() results refuses exactly the cases where one is given without the
    // other.
    if (a.scene.empty() != a.page.empty()) return fail("--scene menu and --page go together");
    if (!a.scene.empty() && !a.popup.empty()) return fail("--popup is a screen of the game scene: give it or --scene, not both");
    if (!a.page.empty() && ("|" + runners::shotPages() + "|").find("|" + a.page + "|") == std::string::npos)
        return fail("--page must be one of " + runners::shotPages() + ", not \"" + a.page + "\"");
    // A folder that is not there is found out now, not after the game has been played.
    const std::filesystem::path folder = std::filesystem::path(a.out).parent_path();
    // A bare file name such as "a.png" has an empty parent path and means the current folder, so
    // there is nothing to look up.
    if (std::error_code ec; !folder.empty() && !std::filesystem::is_directory(folder, ec))
        return fail("cannot write " + a.out + ": there is no folder " + folder.string());
    if (const std::string problem = scenes::checkBoard(); !problem.empty()) return fail(problem);

    runners::ShotSettings settings;
    // The dereferences from here on rely on the checks above having returned for every empty
    // optional; the casts to int fit because each range was bounded there.
    settings.seed = static_cast<std::uint64_t>(*seed);
    settings.players = static_cast<int>(*players);
    settings.turns = static_cast<int>(*turns);
    settings.camera = static_cast<int>(*camera);
    settings.lang = a.lang;
    settings.width = static_cast<int>(*width);
    settings.height = static_cast<int>(*height);
    settings.out = a.out;
    settings.popup = a.popup;
    settings.scene = a.scene;
    settings.page = a.page;
    const runners::Outcome outcome = runners::takeShot(settings);
    if (!outcome.error.empty()) return fail(outcome.error);
    return outcome.status;
}

}  // namespace

// The parser keeps pointers to these strings and writes to them after this function has returned.
// The lambda's copy of the shared pointer keeps them alive for as long as the command is
// registered.
void addShotCommand(Parser& parser) {
    auto args = std::make_shared<ShotArgs>();
    Arguments& shot = parser.command("shot", "play a seeded robot game headless and render one frame to a PNG",
                                       [args](const Arguments& given) { return runShot(*args, given.extras()); });
    // Lets "tycoon --seed 5 shot" mean the same as "tycoon shot --seed 5"; giving it in both
    // places is refused by the parser.
    shot.option("--seed", args->seed, "S", "seed of the game (needed)", /*fromTop*/ true);
    shot.option("--players", args->players, "2|3|4", "robots at the table (default 4)");
    shot.option("--turns", args->turns, "T", "turns to play before the picture (default 0: the start)");
    shot.option("--camera", args->camera, "K", "board camera: 0 the overview (default), 1 from above, 2 over the Start corner");
    shot.option("--lang", args->lang, "EN|RU", "language of the board's texts (default EN)");
    shot.option("--size", args->size, "WxH", "picture size in pixels (default 1280x720)");
    // The list is a temporary string that lives until the end of this statement, which is enough
    // because type_name takes its own copy.
    shot.option("--popup", args->popup, runners::shotPopups().c_str(), "a screen of a solo game to open, played up to it");
    shot.option("--scene", args->scene, "menu", "a page of the menu scene instead of a game (with --page)");
    shot.option("--page", args->page, runners::shotPages().c_str(), "the menu's page to show");
    shot.option("--docs", args->docs, "DIR", "draw every picture of the docs into DIR (alone)");
    shot.option("--out", args->out, "FILE.png", "where to write the picture (needed)");
}

}  // namespace app
