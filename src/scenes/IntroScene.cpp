// The start-up scene: the game's title over a row of the board's colours, which come in one after
// another while the menu loads behind them.
#include <algorithm>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Timeline.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/board/BoardData.h"
#include "game/frontend/IntroLoader.h"
#include "scenes/CardKit.h"
#include "scenes/GameLook.h"
#include "scenes/Kit.h"
#include "scenes/MenuScene.h"
#include "scenes/Palette.h"
#include "scenes/Scenes.h"

namespace scenes {
namespace {

// A brief flash of the title: a player who starts the game wants its menu, within half a
// second. The menu loads behind it from just after the first picture and takes over at 0.25 s.
constexpr float kLoadAt = 0.05f;
constexpr float kEnableAt = 0.25f;
constexpr float kLength = 0.3f;

// The colours grow in one after another, then the title fades in under them.
constexpr float kTileEvery = 0.02f;
constexpr float kTileGrows = 0.08f;
constexpr float kTitleFrom = 0.08f;
constexpr float kTitleFades = 0.12f;

class IntroLook : public engine::Component {
public:
    std::vector<engine::Transform*> tiles;
    engine::TextMesh* title = nullptr;
    engine::TextMesh* subtitle = nullptr;

    void update() override {
        if (start_ < 0) start_ = engine().time().time;
        if (settled_) return;
        const float t = static_cast<float>(engine().time().time - start_);
        for (size_t i = 0; i < tiles.size(); ++i) tiles[i]->setLocalScale({1.0f, grown(t - kTileEvery * static_cast<float>(i)), 1.0f});
        const float alpha = std::clamp((t - kTitleFrom) / kTitleFades, 0.0f, 1.0f);
        for (engine::TextMesh* text : {title, subtitle})
            if (text) text->color.a = alpha;
        settled_ = alpha >= 1.0f && grown(t - kTileEvery * static_cast<float>(tiles.size())) >= 1.0f;
    }

    /// How far a tile has grown t seconds after it began (never quite 0: a flat mesh would vanish).
    static float grown(float t) {
        const float k = std::clamp(t / kTileGrows, 0.0f, 1.0f);
        return std::max(1.0f - (1.0f - k) * (1.0f - k), 0.001f);
    }

private:
    double start_ = -1;
    bool settled_ = false;
};

void buildIntro(engine::Scene& scene) {
    engine::GameObject& intro = scene.createObject("Intro");
    auto& loader = intro.addComponent<tycoon::IntroLoader>();
    loader.sceneToLoad = kMenu;
    auto& anim = intro.addComponent<engine::Timeline>();
    anim.events = {{kLoadAt, "LoadSceneAfterAnimation"}, {kEnableAt, "EnableScene"}};
    anim.length = kLength;

    buildUiCamera(scene);
    const kit::Builder ui(scene, kUiLayer);
    engine::GameObject& root = ui.child(nullptr, "IntroLook", {kUiOriginX, 0.0f, 0.0f});
    auto& look = root.addComponent<IntroLook>();
    const tycoon::BoardLoad board = tycoon::loadBoard(tycoon::boardFile());
    constexpr float width = 0.11f, gap = 0.014f;
    for (int i = 0; i < 8; ++i) {
        const float x = (static_cast<float>(i) - 3.5f) * (width + gap);
        // Each band grows from its foot, as the colour bands stand on the board's squares.
        engine::GameObject& foot = ui.child(root, "Tile" + std::to_string(i), {x, 0.02f, 0.0f});
        const glm::vec4 color = board.ok() ? board.groupColors[static_cast<size_t>(i)] : palette::kSeats[static_cast<size_t>(i) % 4];
        ui.shape(foot, "Band", {0.0f, 0.06f, 0.0f}, kit::roundedRect({width, 0.12f}, 0.012f), color);
        foot.transform().setLocalScale({1.0f, IntroLook::grown(0.0f), 1.0f});
        look.tiles.push_back(&foot.transform());
    }
    look.title = &ui.text(root, "Title", {0.0f, -0.09f, 0.0f}, kit::TextStyle(0.085f), "GLOBE TYCOON");
    look.subtitle = &cards::say(ui.text(root, "Subtitle", {0.0f, -0.17f, 0.0f}, kit::TextStyle(0.032f, false, palette::kPanelDim)),
                                {"a property-trading dice game", "настольная игра о торговле недвижимостью"});
    for (engine::TextMesh* text : {look.title, look.subtitle}) text->color.a = 0.0f;
}

}  // namespace

void registerAll(engine::Engine& engine) {
    engine.registerScene(kIntro, buildIntro);
    engine.registerScene(kMenu, buildMenu);
    engine.registerScene(kGame, buildGame);
}

}  // namespace scenes
