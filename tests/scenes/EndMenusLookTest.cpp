// Pictures of the end screen, the pause page, the rules page and the bankruptcy notice at
// 1280x720, in English and in Russian, against their references
// (tests/engine/render/references/; `make references` draws them afresh when the look changes on
// purpose).
#include <gtest/gtest.h>

#include <string>

#include "../game/ui/GameSceneTable.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/ReferenceImage.h"
#include "game/ui/BankruptMenuScript.h"

namespace {

using testing_support::GameSceneTable;

engine::Image picture(GameSceneTable& t) {
    auto target = testsupport::makeTarget(1280, 720);
    if (!target) return {};
    target->attach(t.e);
    t.hb.runFrames(100);  // the end screen's rows are all shown (frames: a pause page stops game time)
    engine::Image image = target->renderFrame(t.e);
    t.e.onRender = nullptr;
    return image;
}

struct Look : ::testing::TestWithParam<const char*> {};

TEST_P(Look, TheEndScreenMatchesItsReference) {
    GameSceneTable t(4, GetParam());
    const int cash[4] = {-300, 4200, 17850, 9100};
    for (int s = 0; s < 4; ++s) {
        t.player(s).setInitialCash(cash[s]);
        t.player(s).refreshInfoPanelTexts();
    }
    t.player(1).setBankrupt();
    t.hb.runFor(0.5);
    t.player(0).setBankrupt();
    t.menu->openEndScreen(false);
    const engine::Image image = picture(t);
    ASSERT_GT(image.width, 0);
    EXPECT_TRUE(testsupport::matchesReference(image, std::string("end_screen_") + GetParam(), 1.5, 0.01));
}

TEST_P(Look, ThePausePageMatchesItsReference) {
    GameSceneTable t(3, GetParam());
    t.press("PauseButton");
    ASSERT_TRUE(GameSceneTable::shown(t.popups().pauseMenu));
    const engine::Image image = picture(t);
    ASSERT_GT(image.width, 0);
    EXPECT_TRUE(testsupport::matchesReference(image, std::string("pause_page_") + GetParam(), 1.5, 0.01));
}

TEST_P(Look, TheRulesPageMatchesItsReference) {
    GameSceneTable t(3, GetParam());
    t.press("PauseButton");
    t.press("RulesButton");
    ASSERT_TRUE(GameSceneTable::shown(t.popups().rulesMenu));
    const engine::Image image = picture(t);
    ASSERT_GT(image.width, 0);
    EXPECT_TRUE(testsupport::matchesReference(image, std::string("rules_page_") + GetParam(), 1.5, 0.01));
}

TEST_P(Look, TheBankruptcyNoticeMatchesItsReference) {
    GameSceneTable t(3, GetParam());
    t.player(2).setBankrupt();
    t.menu->openBankruptNotice(2);
    const engine::Image image = picture(t);
    ASSERT_GT(image.width, 0);
    EXPECT_TRUE(testsupport::matchesReference(image, std::string("bankrupt_notice_") + GetParam(), 1.5, 0.01));
}

INSTANTIATE_TEST_SUITE_P(EndMenus, Look, ::testing::Values("EN", "RU"));

}  // namespace
