/*
 * Checks how the translator settles on a language and what it returns for a text. A stored "RU" or
 * "EN" decides first, then the device's locale, and a key changes only when the language is
 * Russian and the dictionary has a text for it. Most cases arrange the locale and the preference,
 * then make the first call, because that call fixes the starting language. Later changes go
 * through setLanguage, which updates the running translator and the stored code together.
 */
#include "game/l10n/TranslatorUtil.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/ScopedLocale.h"
#include "engine/store/PrefsStore.h"
#include "support/NextRun.h"

using engine::SystemLanguage;
using tycoon::TranslatorUtil;

namespace {

// A fresh engine (in-memory preferences) and so a fresh translator on a device of the given
// locale; the translator is made on first use, after the test has set things up. A restart of
// the game is a new engine on the same preferences (testsupport::NextRun).
class Translator : public ::testing::Test {
protected:
    // The preferences of the game running now (a restart below runs on a new engine).
    static engine::PrefsStore& prefs() { return engine::Engine::current().prefs(); }
    // The marker returned for a missing key tells "never written" apart from a stored empty text.
    std::string stored() { return prefs().getString("current_language", "<absent>"); }

    engine::Engine e{7};
};

}  // namespace

TEST_F(Translator, FirstRunFollowsTheDeviceLanguage) {
    const std::pair<const char*, SystemLanguage> cases[] = {
        {"ru_RU.UTF-8", SystemLanguage::Russian},
        {"en_GB.UTF-8", SystemLanguage::English},
        {"C", SystemLanguage::English},
        {"de_DE.UTF-8", SystemLanguage::Other},
    };
    for (auto [locale, language] : cases) {
        testing_support::ScopedLocale env(locale);
        // Each locale needs its own run, because a translator that already exists keeps the
        // language it started with. Without the restart the second case would still answer
        // Russian.
        testsupport::NextRun restarted(e);
        EXPECT_EQ(TranslatorUtil::getLanguage(), language) << locale;
        EXPECT_EQ(TranslatorUtil::getInstance().getCurrentLanguage(), language) << locale;
        EXPECT_EQ(stored(), "<absent>") << "the device's language is not a choice of the user";
    }
}

TEST_F(Translator, StoredChoiceOverridesTheDevice) {
    testing_support::ScopedLocale env("ru_RU.UTF-8");
    prefs().setString("current_language", "EN");
    EXPECT_EQ(TranslatorUtil::getLanguage(), SystemLanguage::English);
    EXPECT_EQ(TranslatorUtil::translate("Chance"), "Chance");

    testsupport::NextRun restarted(e);
    testing_support::ScopedLocale english("en_US.UTF-8");
    // The reverse of the first half: an English device with Russian stored. Following the device
    // alone would fail both halves. The value can still be written after the restart because
    // nothing has asked for the translator yet.
    prefs().setString("current_language", "RU");
    EXPECT_EQ(TranslatorUtil::getLanguage(), SystemLanguage::Russian);
    EXPECT_EQ(TranslatorUtil::translate("Chance"), "ШАНС");
}

TEST_F(Translator, DamagedStoredChoiceFallsBackToTheDevice) {
    testing_support::ScopedLocale env("ru_RU.UTF-8");
    // The stored code has to match exactly. Another language, lower case, a leading space and an
    // extra letter each count as no choice, so the Russian device decides.
    for (const char* bad : {"DE", "ru", " RU", "RUS"}) {
        prefs().setString("current_language", bad);
        testsupport::NextRun restarted(e);
        EXPECT_EQ(TranslatorUtil::getLanguage(), SystemLanguage::Russian) << bad;
        EXPECT_EQ(stored(), bad) << "nothing is rewritten on a guess";
    }
}

TEST_F(Translator, SetLanguageSwitchesAndStoresOnlyTheTwoCodes) {
    testing_support::ScopedLocale env("de_DE.UTF-8");
    auto& t = TranslatorUtil::getInstance();
    // The device starts as Other, so accepting one of these codes would show as a change of
    // language. The empty text and the codes with a trailing space or newline are refused like the
    // rest, without being trimmed.
    for (const char* other : {"DE", "ru", "en", "", "RU ", "EN\n"}) {
        t.setLanguage(other);
        EXPECT_EQ(t.getCurrentLanguage(), SystemLanguage::Other) << other;
        EXPECT_EQ(stored(), "<absent>") << other;
    }
    t.setLanguage("RU");
    EXPECT_EQ(TranslatorUtil::getLanguage(), SystemLanguage::Russian);
    EXPECT_EQ(stored(), "RU");
    EXPECT_EQ(TranslatorUtil::translate("Bankrupt"), "БАНКРОТ");  // takes effect at once
    // A refused code does not reset anything: the earlier "RU" stays in force and stays stored.
    t.setLanguage("DE");
    EXPECT_EQ(TranslatorUtil::getLanguage(), SystemLanguage::Russian);
    EXPECT_EQ(stored(), "RU");
    t.setLanguage("EN");
    EXPECT_EQ(TranslatorUtil::getLanguage(), SystemLanguage::English);
    EXPECT_EQ(stored(), "EN");

    testsupport::NextRun restarted(e);  // the choice survives a restart
    EXPECT_EQ(TranslatorUtil::getLanguage(), SystemLanguage::English);
}

TEST_F(Translator, DictionaryHoldsItsExactTexts) {
    testing_support::ScopedLocale env("ru_RU.UTF-8");
    // The count catches an entry that is lost or added, which the selected texts below would not
    // show.
    EXPECT_EQ(TranslatorUtil::getInstance().russianTranslations.size(), 95u);
    // The texts whose bytes are easy to get wrong: invisible zero-width spaces (U+200B),
    // leading spaces, punctuation and the letter ё.
    const std::pair<const char*, const char*> cases[] = {
        {"You have \xE2\x80\x8Bjoined to a room!", "Вы присоединены к новой комнате"},
        {"Connected! Joining random room...",
         "Присоединение к случайной комнате\xE2\x80\x8B.\xE2\x80\x8B..\xE2\x80\x8B"},
        {"Creating room...", "Создается новая комната\xE2\x80\x8B..."},
        {"time is passing!", "\xE2\x80\x8BВремя заканчивается!"},
        {" is trading", ": идет торг"},
        {"Connecting, please wait...", "Соединение...Пожалуйста, подождите"},
        {"waiting for opponent's turn...", "Ожидание хода опонента..."},
        {"Donkey", "Осёл"},
        {"Trader", "Трейдер"},
        {"WHY?", "За Что?"},
        {"If you enjoy playing KARVONY, please take a moment to rate it. Thanks for your support!",
         "Если Вам понравилась игра, пожалуйста оцените нашу игру, Спасибо за поддержку!"},
    };
    // The source text is the lookup key, so its bytes matter as much as those of the translation:
    // the zero-width space inside "joined" is part of the key.
    for (auto [english, russian] : cases) EXPECT_EQ(TranslatorUtil::translate(english), russian) << english;
}

TEST_F(Translator, UnknownKeysAndOtherLanguagesReturnTheKey) {
    {
        testing_support::ScopedLocale env("ru_RU.UTF-8");
        testsupport::NextRun restarted(e);
        const char* untouched[] = {
            "connection failed",         // lookup is exact: case
            "You have joined to a room!",  // without its zero-width space
            "is trading",                // without the leading space
            "Chance ",
            "",
            "ШАНС",  // already translated
            "Игра Окончена",
        };
        // A miss returns the key itself. Translating a text twice therefore does no harm: "Chance"
        // becomes "ШАНС", and "ШАНС" is not a key, so it comes back unchanged.
        for (const char* key : untouched) EXPECT_EQ(TranslatorUtil::translate(key), key) << key;

        // An entry whose Russian text is empty stays English.
        TranslatorUtil::getInstance().russianTranslations["Empty"] = "";
        EXPECT_EQ(TranslatorUtil::translate("Empty"), "Empty");
    }
    // A French device counts as Other and behaves like English here: both keys are in the
    // dictionary, yet they come back as they are.
    for (const char* locale : {"en_US.UTF-8", "fr_FR.UTF-8"}) {
        testing_support::ScopedLocale env(locale);
        testsupport::NextRun restarted(e);
        EXPECT_EQ(TranslatorUtil::translate("Chance"), "Chance") << locale;
        EXPECT_EQ(TranslatorUtil::translate("GAME OVER"), "GAME OVER") << locale;
    }
}

TEST_F(Translator, EachThreadHasItsOwnTranslator) {
    testing_support::ScopedLocale env("ru_RU.UTF-8");
    TranslatorUtil::getInstance().setLanguage("RU");
    // Starts with the answer the test does not want, so the check below fails if the worker never
    // writes its result.
    SystemLanguage other = SystemLanguage::Russian;
    std::string text;
    std::thread worker([&] {
        engine::Engine robots(1);  // its own preferences, with no stored choice
        TranslatorUtil::getInstance().setLanguage("EN");
        other = TranslatorUtil::getLanguage();
        text = TranslatorUtil::translate("Chance");
        testsupport::NextRun restarted(e);
    });
    // The worker writes the two results through references and without a lock, so they may be read
    // only after the join.
    worker.join();
    EXPECT_EQ(other, SystemLanguage::English);
    EXPECT_EQ(text, "Chance");
    // The worker's switch to English has not reached this thread, whose translator still holds the
    // "RU" set before the worker started.
    EXPECT_EQ(TranslatorUtil::getLanguage(), SystemLanguage::Russian);
    EXPECT_EQ(TranslatorUtil::translate("Chance"), "ШАНС");
}
