/*
 * Lists the pictures as settings and draws them one after another through takeShot. The three
 * helpers fill in the settings for a board, a popup or a menu page, with fixed seeds so that a
 * picture can be repeated.
 */
#include "runners/DocShots.h"

namespace runners {
namespace {

DocShot board(std::string file, int turns, int camera = 0, std::string lang = "EN") {
    DocShot d{std::move(file), {}};
    d.settings.seed = 3;
    d.settings.turns = turns;
    d.settings.camera = camera;
    d.settings.lang = std::move(lang);
    return d;
}

// The file name comes from the popup and the language: "card" in RU gives popup-card-RU.png, and
// English adds nothing. The seed is not in the name, so two entries differing only by seed would
// write the same file.
DocShot popup(const std::string& name, std::uint64_t seed = 3, std::string lang = "EN") {
    DocShot d{"popup-" + name + (lang == "EN" ? "" : "-" + lang) + ".png", {}};
    d.settings.seed = seed;
    d.settings.popup = name;
    d.settings.lang = std::move(lang);
    return d;
}

// The page must be a name that openPageForShot knows.
DocShot menuPage(const std::string& page, std::string lang = "EN") {
    DocShot d{"menu-" + page + (lang == "EN" ? "" : "-" + lang) + ".png", {}};
    d.settings.seed = 3;
    d.settings.scene = "menu";
    d.settings.page = page;
    d.settings.lang = std::move(lang);
    return d;
}

}  // namespace

std::vector<DocShot> docShots() {
    return {
        board("start.png", 0),
        board("midgame.png", 107),
        board("russian.png", 107, 1, "RU"),
        board("corner.png", 107, 2),
        popup("start"),
        popup("queue"),
        popup("continue"),
        popup("buy"),
        popup("card"),
        popup("card", 3, "RU"),
        popup("jail"),
        popup("landinfo"),
        popup("build", 3),
        popup("mortgage"),
        popup("auction", 1),
        popup("trade"),
        popup("trade", 3, "RU"),
        popup("bankrupt"),
        popup("pause"),
        popup("end"),
        popup("messages"),
        popup("messages", 3, "RU"),
        menuPage("home"),
        menuPage("home", "RU"),
        menuPage("settings"),
        menuPage("statistics"),
        menuPage("rules"),
        menuPage("countries"),
        menuPage("countries", "RU"),
        menuPage("characters"),
        menuPage("achievements"),
        menuPage("achievements", "RU"),
        menuPage("leaderboards"),
        popup("ad"),
        popup("ad", 3, "RU"),
        popup("toast"),
        popup("rate"),
        popup("rate", 3, "RU"),
    };
}

// Works on its own fresh list, so filling in the output path changes nothing for other callers.
// The first non-zero status ends the run and is returned; pictures drawn before it stay in dir.
Outcome drawDocShots(const std::filesystem::path& dir) {
    for (DocShot& shot : docShots()) {
        shot.settings.out = (dir / shot.file).string();
        if (Outcome drawn = takeShot(shot.settings); drawn.status) return drawn;
    }
    return {};
}

}  // namespace runners
