// The country list and the character choice on the menu's stage, operated by touches through the
// interface camera as a player operates them: what the list holds in either language, where its
// arrows stop, how it settles after a drag, what is stored, and that nothing behind the popups
// hears a touch while they are open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextMesh.h"
#include "engine/store/PrefsStore.h"
#include "game/frontend/FlagItemScript.h"
#include "game/frontend/FlagListScript.h"
#include "game/frontend/SelectCharacterPopupScript.h"
#include "game/l10n/PlayerDataScript.h"
#include "game/l10n/TranslatorUtil.h"
#include "game/setup/GameManager.h"
#include "game/ui/InputManager.h"
#include "scenes/ChoicePopups.h"
#include "scenes/GameLook.h"

namespace {

using tycoon::FlagItemScript;
using tycoon::FlagListScript;
using tycoon::GameManager;
using tycoon::PlayerDataScript;

struct ChoicePopups : ::testing::Test {
    engine::Engine e{3};
    engine::HeadlessBackend hb{e};
    engine::Input& input = engine::Input::of(e);
    std::int64_t finger = 0;

    void SetUp() override {
        e.registerScene("choices", scenes::buildChoicePopupsStage);
        ASSERT_TRUE(e.loadSceneNow("choices"));
        hb.runFrames(1);
    }
    void TearDown() override { tycoon::InputManager::isLocked() = false; }

    engine::GameObject& object(const std::string& name) {
        engine::GameObject* o = e.activeScene().find(name, true);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    FlagListScript& openCountries(const std::string& language = "EN") {
        tycoon::TranslatorUtil::getInstance().setLanguage(language);
        object("countrySelrctorPopup").setActive(true);
        hb.runFrames(1);
        return *object("FlagList").getComponent<FlagListScript>();
    }
    glm::vec2 screenOf(const engine::GameObject& o) {
        const auto& ui = *e.find("UICamera")->getComponent<engine::Camera>();
        return glm::vec2(ui.worldToScreenPoint(o.transform().position()));
    }
    void tap(glm::vec2 at) {
        input.pointerDown(++finger, at);
        hb.runFrames(1);
        input.pointerUp(finger, at);
        hb.runFrames(2);
    }
    // A finger put down at from, moved to to over frames frames, and lifted there.
    void drag(glm::vec2 from, glm::vec2 to, int frames) {
        input.pointerDown(++finger, from);
        hb.runFrames(1);
        for (int i = 1; i <= frames; ++i) {
            input.pointerMove(finger, from + (to - from) * (static_cast<float>(i) / frames));
            hb.runFrames(1);
        }
        input.pointerUp(finger, to);
        hb.runFrames(1);
    }
    // The list at rest on its current item: no drag or glide, no snap left to do.
    static float offCentre(const FlagListScript& list) {
        return std::abs(list.currentItem()->transform().position().x - list.centerPoint->x());
    }
    static std::string shownName(const FlagItemScript& item) {
        for (engine::Transform* c : item.transform().children())
            if (c->gameObject().name == "Text") return c->gameObject().getComponent<engine::TextMesh>()->text;
        return {};
    }
};

TEST_F(ChoicePopups, TheListHoldsEveryCountryEarthFirstInEitherLanguage) {
    // English: the flags in the registry's order, named in English.
    FlagListScript& list = openCountries("EN");
    std::vector<std::string> english;
    for (engine::Sprite* s : engine::SpriteRegistry::instance().folder("Flags"))
        if (s->name != "Earth") english.push_back(s->name);
    ASSERT_EQ(list.items().size(), english.size() + 1);
    EXPECT_EQ(list.items()[0]->country, "Earth");
    for (size_t i = 0; i < english.size(); ++i) {
        const FlagItemScript& item = *list.items()[i + 1];
        EXPECT_EQ(item.country, english[i]);
        EXPECT_EQ(item.gameObject().name, english[i]);
        EXPECT_EQ(shownName(item), english[i]);
        EXPECT_EQ(item.transform().siblingIndex(), static_cast<int>(i + 1)) << "the row shows the list's order";
    }
    EXPECT_EQ(list.countryNameText->text, "EARTH");

    // Russian, opened again: the Russian list's order and names, the English names kept.
    object("countrySelrctorPopup").setActive(false);
    hb.runFrames(1);
    openCountries("RU");
    std::vector<std::string> russian;
    for (const std::string& name : PlayerDataScript::russianList())
        if (name != PlayerDataScript::getRussianName("Earth")) russian.push_back(name);
    ASSERT_EQ(list.items().size(), russian.size() + 1);
    EXPECT_EQ(list.items()[0]->country, "Earth");
    EXPECT_EQ(shownName(*list.items()[0]), "Земля");
    for (size_t i = 0; i < russian.size(); ++i) {
        const FlagItemScript& item = *list.items()[i + 1];
        EXPECT_EQ(shownName(item), russian[i]);
        EXPECT_EQ(item.country, PlayerDataScript::getEnglishName(russian[i]));
        EXPECT_EQ(item.gameObject().name, item.country);
        EXPECT_EQ(item.sprite(), PlayerDataScript::getFlag(item.country));
    }
    EXPECT_EQ(list.countryNameText->text, "ЗЕМЛЯ");
    // Nothing of the first list is left in the row.
    hb.runFrames(1);
    EXPECT_EQ(list.scrollRect->content->childCount(), static_cast<int>(list.items().size()));
}

TEST_F(ChoicePopups, TheArrowsStepAndStopAtTheEnds) {
    struct Case {
        const char* stored;
        const char* arrow;
        const char* after;
    };
    const Case cases[] = {
        {"Earth", "NextButton", "Afghanistan"},
        {"Japan", "PreviousButton", "Jamaica"},
        {"Earth", "PreviousButton", "Earth"},        // the first keeps the first
        {"Zimbabwe", "NextButton", "Zimbabwe"},      // the last keeps the last
    };
    for (const Case& c : cases) {
        GameManager::instance().setCountry(c.stored);
        FlagListScript& list = openCountries();
        ASSERT_EQ(list.currentItem()->country, c.stored);
        tap(screenOf(object(c.arrow)));
        EXPECT_EQ(list.currentItem()->country, c.after) << c.stored << " " << c.arrow;
        EXPECT_EQ(GameManager::instance().country(), c.after);
        EXPECT_EQ(e.prefs().getString("country_name", ""), c.after);
        object("countrySelrctorPopup").setActive(false);
        hb.runFrames(1);
    }
}

TEST_F(ChoicePopups, AStoredCountryWithNoItemKeepsTheCurrentOne) {
    // Opened on a name the list does not have: its first item, and nothing breaks.
    GameManager::instance().setCountry("Atlantis");
    FlagListScript& list = openCountries();
    ASSERT_NE(list.currentItem(), nullptr);
    EXPECT_EQ(list.currentItem()->country, "Earth");
    GameManager::instance().setCountry("Japan");
    list.findCurrentItem();
    EXPECT_EQ(list.currentItem()->country, "Japan");
    for (const char* unknown : {"Atlantis", "", "../../etc/passwd"}) {
        GameManager::instance().setCountry(unknown);
        list.findCurrentItem();
        EXPECT_EQ(list.currentItem()->country, "Japan") << unknown;
    }
}

TEST_F(ChoicePopups, TheListEasesToTheChosenCountryAndStopsThere) {
    GameManager::instance().setCountry("Japan");
    FlagListScript& list = openCountries();
    // It eases there: far off at first, then closer and closer.
    EXPECT_GT(offCentre(list), 1.0f);
    const double opened = e.time().time;
    ASSERT_TRUE(hb.runUntil([&] { return offCentre(list) <= FlagListScript::kSnapTolerance; }, 20.0));
    EXPECT_GT(e.time().time - opened, 1.0);
    // At rest: the list does not creep on.
    const float at = list.scrollRect->horizontalNormalizedPosition();
    hb.runFor(2.0);
    EXPECT_EQ(list.scrollRect->horizontalNormalizedPosition(), at);
    // The items by the middle are the largest; those far off at their smallest.
    EXPECT_NEAR(list.currentItem()->rectTransform->size.x, 22.0f, 0.05f);
    EXPECT_FLOAT_EQ(list.items()[0]->rectTransform->size.x, 18.0f);
    // Only the items around the middle are shown.
    int shown = 0;
    for (const FlagItemScript* item : list.items()) shown += item->gameObject().activeSelf();
    EXPECT_GE(shown, 5);
    EXPECT_LE(shown, 9);
}

TEST_F(ChoicePopups, ADragComesToRestOnACountryAndStoresIt) {
    FlagListScript& list = openCountries();
    hb.runFor(0.5);
    // A quick swipe to the left: the list glides on after the finger lifts.
    const glm::vec2 middle = screenOf(object("FlagList"));
    drag(middle + glm::vec2(200, 0), middle - glm::vec2(200, 0), 4);
    EXPECT_TRUE(list.dragging());
    ASSERT_TRUE(hb.runUntil([&] { return !list.dragging(); }, 30.0));
    ASSERT_TRUE(hb.runUntil([&] { return offCentre(list) <= FlagListScript::kSnapTolerance; }, 20.0));
    const std::string chosen = list.currentItem()->country;
    EXPECT_NE(chosen, "Earth");
    EXPECT_GT(list.scrollRect->horizontalNormalizedPosition(), 0.0f);
    EXPECT_EQ(GameManager::instance().country(), chosen);
    std::string capitals = chosen;
    for (char& ch : capitals) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(list.countryNameText->text, capitals);
    // A tap on the flag right of the middle chooses that one.
    const auto& items = list.items();
    const auto at = std::find(items.begin(), items.end(), list.currentItem());
    ASSERT_NE(at + 1, items.end());
    const std::string next = (*(at + 1))->country;
    tap(screenOf((*(at + 1))->gameObject()));
    EXPECT_EQ(GameManager::instance().country(), next);
    EXPECT_TRUE(hb.runUntil([&] { return list.currentItem()->country == next && offCentre(list) <= FlagListScript::kSnapTolerance; }, 20.0));
}

TEST_F(ChoicePopups, ChoosingACharacterStoresItAndMarksIt) {
    engine::GameObject& popup = object("characterSelrctorPopup");
    popup.setActive(true);
    hb.runFrames(1);
    auto& script = *popup.getComponent<tycoon::SelectCharacterPopupScript>();
    ASSERT_EQ(script.selectors.size(), static_cast<size_t>(PlayerDataScript::kCharacterCount));
    EXPECT_TRUE(script.selectors[0]->activeSelf());
    tap(screenOf(object("Character5")));
    EXPECT_EQ(GameManager::instance().character(), 5);
    EXPECT_EQ(e.prefs().getInt("player_character", -1), 5);
    for (size_t i = 0; i < script.selectors.size(); ++i) EXPECT_EQ(script.selectors[i]->activeSelf(), i == 5) << i;
    // Its close button hides it and gives the buttons back.
    tap(screenOf(popup.transform().find("CloseButton")->gameObject()));
    EXPECT_FALSE(popup.activeSelf());
    EXPECT_FALSE(tycoon::InputManager::isLocked());
}

TEST_F(ChoicePopups, WhileAPopupIsOpenNoTouchReachesTheMenusButtons) {
    // A button of the menu's own, dispatched by name, in the corner the popups leave free.
    engine::GameObject& settings = e.createObject("HomeMenu_SettingsButton");
    settings.layer = scenes::kUiLayer;
    settings.transform().setPosition({scenes::kUiOriginX - 0.75f, 0.42f, 0});
    settings.addComponent<engine::BoxCollider>().setSize({0.1f, 0.06f, 0.02f});
    hb.runFrames(1);
    for (const char* root : {"countrySelrctorPopup", "characterSelrctorPopup"}) {
        input.pointerDown(++finger, screenOf(settings));
        hb.runFrames(1);
        EXPECT_EQ(tycoon::InputManager::clickedButton(), "HomeMenu_SettingsButton") << "closed, the button hears it";
        input.pointerUp(finger, screenOf(settings));
        hb.runFrames(1);

        object(root).setActive(true);
        hb.runFrames(1);
        EXPECT_TRUE(tycoon::InputManager::isLocked());
        tycoon::InputManager::clickedButton().clear();  // the opening button consumed its click
        tap(screenOf(settings));
        EXPECT_EQ(tycoon::InputManager::clickedButton(), "") << root;
        // The popup's own buttons still work: its close button closes it and unlocks.
        tap(screenOf(object(root).transform().find("CloseButton")->gameObject()));
        EXPECT_FALSE(object(root).activeSelf()) << root;
        EXPECT_FALSE(tycoon::InputManager::isLocked());
    }
    // A scene left with a popup open does not leave the next one locked.
    object("countrySelrctorPopup").setActive(true);
    hb.runFrames(1);
    ASSERT_TRUE(tycoon::InputManager::isLocked());
    e.registerScene("next", [](engine::Scene&) {});
    ASSERT_TRUE(e.loadSceneNow("next"));
    EXPECT_FALSE(tycoon::InputManager::isLocked());
}

TEST(ChoiceSettings, AStoredCharacterThatNamesNoPictureReadsAsTheFirst) {
    for (int stored : {-1, PlayerDataScript::kCharacterCount, 1 << 30}) {
        engine::Engine e{1};
        e.prefs().setInt("player_character", stored);
        EXPECT_EQ(GameManager::instance().character(), 0) << stored;
        GameManager::instance().setCharacter(stored);
        EXPECT_EQ(e.prefs().getInt("player_character", -1), 0);
    }
}

}  // namespace
