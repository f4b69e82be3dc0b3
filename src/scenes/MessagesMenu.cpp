// The quick-messages popup, in the look of the other popups. z grows away from the interface
// camera, so backgrounds sit at larger z.
#include "scenes/MessagesMenu.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/ColorEmoji.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextMesh.h"
#include "game/ui/ButtonKeyScript.h"
#include "game/ui/GameMenuController.h"
#include "game/ui/MessagesMenuScript.h"
#include "scenes/CardKit.h"
#include "scenes/GameLook.h"
#include "scenes/Kit.h"
#include "scenes/Palette.h"

namespace scenes {
namespace {

using engine::GameObject;
using engine::TextMesh;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using namespace cards;

constexpr float kWidth = 0.64f;
constexpr float kHeight = 0.68f;
constexpr int kStickerPixels = 64;

struct Sticker {
    const char* button;
    const char* emoji;
    Words caption;  ///< the dictionary's own words for the message it sends
    vec4 disc;      ///< the picture without the emoji font
};
constexpr std::array<Sticker, 4> kStickers = {{
    {"MessagesMenu_LikeButton", "\U0001F44D", {"Like!", "Класс!"}, palette::kChestInk},         // thumbs up
    {"MessagesMenu_DislikeButton", "\U0001F44E", {"Dislike!", "Фу!"}, palette::kBankrupt},      // thumbs down
    {"MessagesMenu_BellButton", "\U0001F514", {"Wakeup!!!", "Проснись!"}, palette::kChanceInk},  // bell
    {"MessagesMenu_DonkeyButton", "\U0001FACF", {"Donkey", "Осёл"}, palette::kPanelDim},         // donkey
}};

// A sticker's picture, painted the first time it is drawn: the emoji, or a disc of its colour
// where the font cannot give it.
std::shared_ptr<engine::Sprite> stickerSprite(const Sticker& s) {
    auto texture = engine::Texture::painted(
        kStickerPixels, kStickerPixels,
        [emoji = std::string(s.emoji), color = s.disc](engine::Image& img) {
            if (engine::ColorEmoji::instance().paint(emoji, img)) return;
            const float r = img.width / 2.0f - 4.0f, c = (img.width - 1) / 2.0f;
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x)
                    if ((x - c) * (x - c) + (y - c) * (y - c) <= r * r) {
                        std::uint8_t* p = img.at(x, y);
                        for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(std::lround(color[k] * 255.0f));
                        p[3] = 255;
                    }
        },
        s.button);
    return engine::Sprite::create(s.button, std::move(texture));
}

// The opponent's pawn, in its shape, standing on the disc of its seat's colour: the shape
// follows the seat the popup is for.
class OpponentPawn : public engine::Component {
public:
    engine::MeshRenderer* picture = nullptr;
    std::array<std::shared_ptr<const engine::Mesh>, 4> shapes{};
    int shownSeat = -1;

    OpponentPawn() { runOnlyWhenDrawn(); }
    void update() override {
        const int seat = tycoon::MessagesMenuScript::opponentId();
        if (!picture || seat == shownSeat || seat < 0 || seat > 3) return;
        shownSeat = seat;
        picture->mesh = shapes[static_cast<size_t>(seat)];
    }
};

// Keeps the stickers' pictures alive: their renderers only point at them.
class StickerPictures : public engine::Component {
public:
    std::array<std::shared_ptr<engine::Sprite>, 4> sprites{};
};

// A button of the bottom row: its label fitted (the Russian words are long), its keys.
GameObject& rowButton(engine::Scene& scene, GameObject& root, const char* name, float x, float y, float width, Words label,
                      const vec4& fill, const char* letters, bool backKey) {
    GameObject& b = button(scene, root, name, {x, y, 0}, {width, kButtonHeight}, label, fill);
    for (engine::Transform* c : b.transform().children())
        if (c->gameObject().name == "Label") kit::fitted(*c->gameObject().getComponent<TextMesh>(), width - 0.03f);
    auto& k = b.addComponent<tycoon::ButtonKeyScript>();
    k.keys = letters;
    k.backKey = backKey;
    return b;
}

}  // namespace

void buildMessagesMenu(engine::Scene& scene, GameObject& parent, tycoon::GameMenuController& menu) {
    constexpr float top = kHeight / 2.0f, inset = kWidth / 2.0f - 0.04f;
    GameObject& root = card(scene, parent, "MessagesMenu", kHeight, kWidth);
    auto& script = root.addComponent<tycoon::MessagesMenuScript>();
    band(scene, root, top, kWidth, palette::kSeats[1]);
    say(paragraph(scene, root, "Title", top - 0.095f, 0.044f, true, palette::kPanelText, kWidth), {"Message to", "Сообщение для"});
    // The opponent: pawn and name in its seat's colour, together in the middle.
    constexpr float kDisc = 0.05f;
    const vec3 discAt{-0.13f, top - 0.16f, 0};
    script.pawn = &pawnSlot(scene, root, "Pawn", discAt, kDisc);
    // Drawn as a panel draws its seat's pawn, scaled to this disc.
    auto& pawnLook = root.addComponent<OpponentPawn>();
    for (size_t seat = 0; seat < 4; ++seat) pawnLook.shapes[seat] = pawnModel(static_cast<int>(seat), 6);
    GameObject& standing = kit::Builder(scene, kUiLayer)
                            .shape(script.pawn->gameObject(), "Shape", {0, -0.034f * kDisc / 0.08f, -0.001f}, pawnLook.shapes[0],
                                   palette::kPanelText);
    standing.transform().setLocalScale(vec3(0.13f * kDisc / 0.08f));
    pawnLook.picture = standing.getComponent<engine::MeshRenderer>();
    script.playerName = &kit::fitted(text(scene, root, "PlayerName", {-0.09f, top - 0.16f, 0}, 0.04f, true, palette::kPanelText,
                                          TextMesh::Anchor::MiddleLeft),
                                     inset + 0.09f);

    // The stickers: a picture each, its message under it.
    auto& pictures = root.addComponent<StickerPictures>();
    constexpr vec2 kSticker{0.13f, 0.13f};
    const float stickerStep = (2.0f * inset - kSticker.x) / 3.0f;
    for (size_t i = 0; i < kStickers.size(); ++i) {
        const Sticker& s = kStickers[i];
        const vec3 at{-inset + kSticker.x / 2.0f + stickerStep * static_cast<float>(i), top - 0.29f, 0};
        GameObject& b = button(scene, root, s.button, at, kSticker, {"", nullptr});
        for (engine::Transform* c : b.transform().children())
            if (c->gameObject().name == "Label") {
                c->gameObject().transform().setLocalPosition({0, -0.045f, 0});
                TextMesh* label = c->gameObject().getComponent<TextMesh>();
                label->characterSize = 0.024f;
                say(*label, s.caption);
            }
        pictures.sprites[i] = stickerSprite(s);
        GameObject& picture = child(scene, b, "Picture", {0, 0.012f, 0});
        auto& r = picture.addComponent<engine::SpriteRenderer>();
        r.sprite = pictures.sprites[i].get();
        r.size = {0.075f, 0.075f};
    }

    // The phrases, sent as text and read in each device's language.
    constexpr std::array<std::pair<const char*, Words>, 3> kPhrases = {{
        {"MessagesMenu_HahahaButton", {"HAHAHA!", "ХАХАХА!"}},
        {"MessagesMenu_WhyButton", {"WHY?", "За Что?"}},
        {"MessagesMenu_HelpButton", {"HELP!", "ПОМОГИ!"}},
    }};
    const float phraseWidth = (2.0f * inset - 0.04f) / 3.0f;
    for (size_t i = 0; i < kPhrases.size(); ++i) {
        const float x = -inset + phraseWidth / 2.0f + (phraseWidth + 0.02f) * static_cast<float>(i);
        button(scene, root, kPhrases[i].first, {x, top - 0.41f, 0}, {phraseWidth, kButtonHeight}, kPhrases[i].second);
    }

    // The field of one's own text: what is typed (two lines hold the longest), or a hint while
    // nothing is.
    constexpr float kFieldHeight = 0.08f;
    const float fieldY = top - 0.51f;
    shape(scene, root, "Field", {0, fieldY, 0.006f}, {2.0f * inset, kFieldHeight}, 0.012f, kStrip);
    shape(scene, root, "FieldEdge", {0, fieldY, 0.005f}, {2.0f * inset, kFieldHeight}, 0.012f, palette::kPanelEdge, 0.002f);
    TextMesh& typed = text(scene, root, "CustomText", {-inset + 0.02f, fieldY, 0}, 0.026f, false, palette::kPanelText,
                           TextMesh::Anchor::MiddleLeft);
    typed.maxWidth = 2.0f * inset - 0.04f;
    script.customText = &typed;
    TextMesh& hint = text(scene, root, "CustomHint", {-inset + 0.02f, fieldY, 0}, 0.026f, false, palette::kPanelDim,
                          TextMesh::Anchor::MiddleLeft);
    say(kit::fitted(hint, 2.0f * inset - 0.04f), {"WRITE your own message; Enter ends typing", "НАПИСАТЬ своё сообщение; Enter — готово"});
    script.customHint = &hint.gameObject();

    // WRITE, SEND (Enter once typing is done) and CANCEL (Esc).
    const float w = (2.0f * inset - 0.04f) / 3.0f, y = -top + 0.065f;
    rowButton(scene, root, "MessagesMenu_WriteCustomButton", -w - 0.02f, y, w, {"WRITE", "НАПИСАТЬ"}, palette::kPanelEdge, "w",
              false);
    rowButton(scene, root, "MessagesMenu_SendCustomButton", 0, y, w, {"SEND", "ОТПРАВИТЬ"}, palette::kSeats[1], "\n", false);
    rowButton(scene, root, "MessagesMenu_CancelButton", w + 0.02f, y, w, {"CANCEL", "ОТМЕНА"}, palette::kPanelEdge, "", true);
    menu.popups.messagesPage = &root;
}

}  // namespace scenes
