/*
 * Checks that three scene components settle their text or visibility at activation, according to
 * the language stored under "current_language". The helper starts a new engine, stores the
 * language before the first object exists, and then fills each component while its object is
 * inactive. Switching the object on makes the component act, and the result is copied into a plain
 * struct that outlives the engine. The test compares one such struct for "RU" with one for "EN".
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/TextMesh.h"
#include "engine/store/PrefsStore.h"
#include "game/l10n/TextTranslaterScript.h"
#include "game/l10n/TranslatorUtil.h"

using namespace tycoon;

namespace {

// Builds one object of each component in the given stored language and reports what it became.
struct Localised {
    std::string translated, big, bigRussian;
    int fontSize = 0;
    bool bold = false, englishOnlyShown = false, russianOnlyShown = false;
};

Localised build(const char* stored) {
    engine::Engine e;
    // A null argument leaves the key absent, which is not the same as storing an empty text.
    if (stored) e.prefs().setString("current_language", stored);
    Localised out;
    {
        auto& g = e.createObject("title");
        // Held inactive while the fields are filled, so that activation finds the Russian text,
        // the size change and the bold flag in place.
        g.setActive(false);
        auto& mesh = g.addComponent<engine::TextMesh>();
        mesh.text = "START";
        mesh.fontSize = 20;
        auto& t = g.addComponent<TextTranslaterScript>();
        t.text = "СТАРТ";
        // Applied with the Russian text only: 20 - 4 = 16, while in English the mesh keeps its 20.
        t.adjustSize = -4;
        t.isBold = true;
        g.setActive(true);  // created: the components act now
        out.translated = mesh.text;
        out.fontSize = mesh.fontSize;
        out.bold = mesh.bold;
    }
    for (auto lang : {BigTextScript::Language::EN, BigTextScript::Language::RU}) {
        auto& g = e.createObject("rules");
        g.setActive(false);
        auto& mesh = g.addComponent<engine::TextMesh>();
        auto& b = g.addComponent<BigTextScript>();
        b.language = lang;
        b.text = lang == BigTextScript::Language::EN ? "Rules" : "Правила";
        g.setActive(true);
        (lang == BigTextScript::Language::EN ? out.big : out.bigRussian) = mesh.text;
    }
    for (bool englishOnly : {true, false}) {
        auto& g = e.createObject("flag");
        g.setActive(false);
        auto& h = g.addComponent<LanguageHider>();
        // The two flags are opposites, so in either language one object stays active and the other
        // switches itself off.
        h.showInEnglish = englishOnly;
        h.showInRussian = !englishOnly;
        g.setActive(true);
        (englishOnly ? out.englishOnlyShown : out.russianOnlyShown) = g.activeSelf();
    }
    return out;
}

}  // namespace

TEST(SceneTextComponents, ActOnceAtCreationInTheLanguageInForce) {
    const Localised ru = build("RU");
    EXPECT_EQ(ru.translated, "СТАРТ");
    EXPECT_EQ(ru.fontSize, 16);
    EXPECT_TRUE(ru.bold);
    EXPECT_EQ(ru.big, "");
    EXPECT_EQ(ru.bigRussian, "Правила");
    EXPECT_FALSE(ru.englishOnlyShown);
    EXPECT_TRUE(ru.russianOnlyShown);

    const Localised en = build("EN");
    EXPECT_EQ(en.translated, "START");
    EXPECT_EQ(en.fontSize, 20);
    EXPECT_FALSE(en.bold);
    EXPECT_EQ(en.big, "Rules");
    EXPECT_EQ(en.bigRussian, "");
    EXPECT_TRUE(en.englishOnlyShown);
    EXPECT_FALSE(en.russianOnlyShown);
}
