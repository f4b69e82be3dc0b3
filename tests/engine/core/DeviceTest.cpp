/*
 * Checks which language a locale name stands for and which environment variable supplies that
 * name. The first test passes names straight to languageOfLocale; the second sets the variables
 * through ScopedLocale and asks systemLanguage.
 */
#include "engine/core/Device.h"

#include <gtest/gtest.h>

#include "engine/core/ScopedLocale.h"

using engine::SystemLanguage;

TEST(Device, LanguageOfLocaleNames) {
    // The part before "_", "." or "@" decides, whatever its case, and has to match as a whole:
    // "RU_ru.utf8" is Russian, but "rus" and "english" are Other.
    const std::pair<const char*, SystemLanguage> cases[] = {
        {"ru_RU.UTF-8", SystemLanguage::Russian}, {"ru", SystemLanguage::Russian},
        {"ru_UA.KOI8-U", SystemLanguage::Russian}, {"ru@latin", SystemLanguage::Russian},
        {"RU_ru.utf8", SystemLanguage::Russian},  {"en_US.UTF-8", SystemLanguage::English},
        {"en", SystemLanguage::English},          {"C", SystemLanguage::English},
        {"C.UTF-8", SystemLanguage::English},     {"POSIX", SystemLanguage::English},
        {"", SystemLanguage::English},            {"de_DE.UTF-8", SystemLanguage::Other},
        {"rus", SystemLanguage::Other},           {"uk_UA.UTF-8", SystemLanguage::Other},
        {"cs_CZ", SystemLanguage::Other},         {"english", SystemLanguage::Other},
    };
    for (auto [name, language] : cases) EXPECT_EQ(engine::languageOfLocale(name), language) << name;
}

TEST(Device, FirstSetAndNonEmptyVariableWins) {
    {
        // Each case has its own block, so the destructor restores the environment before the next
        // case saves it.
        testing_support::ScopedLocale env("C", "ru_RU.UTF-8", "ru_RU.UTF-8");
        EXPECT_EQ(engine::systemLanguage(), SystemLanguage::English);
    }
    {
        testing_support::ScopedLocale env("", "ru_RU.UTF-8", "de_DE.UTF-8");  // empty counts as unset
        EXPECT_EQ(engine::systemLanguage(), SystemLanguage::Russian);
    }
    {
        testing_support::ScopedLocale env(nullptr, nullptr, "de_DE.UTF-8");
        EXPECT_EQ(engine::systemLanguage(), SystemLanguage::Other);
    }
    {
        // With no variable set, the language falls back to English.
        testing_support::ScopedLocale env(nullptr, nullptr, nullptr);
        EXPECT_EQ(engine::systemLanguage(), SystemLanguage::English);
    }
}
