/*
 * Checks the table that pairs English country names with Russian ones, and that the lookups, the
 * sorted Russian list, the random draw and the resource paths agree with it. Names are compared as
 * UTF-8 bytes, so two small helpers lower-case ASCII and Cyrillic letters without a locale to test
 * the two sort orders. Only the random draw needs an engine, whose seed fixes the sequence.
 */
#include "game/l10n/PlayerDataScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/Engine.h"

using tycoon::PlayerDataScript;

namespace {
// Written as escapes so that no editor can merge the o and its accent into one code point, which
// would no longer match the table's key.
const std::string kIvoryCoast = "Co\xCC\x82te d\xE2\x80\x99Ivoire";  // o + U+0302, U+2019

std::string asciiLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Lower case of capital Cyrillic letters in UTF-8 (А..П -> а..п, Р..Я -> р..я), byte-wise; the
// Russian names use no other capitals. UTF-8 byte order is code point order.
std::string cyrillicLower(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        // A last byte with no successor gives 0, which lies outside both ranges below, so it is
        // copied as it is.
        const auto b1 = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
        // А is D0 90 and becomes D0 B0: the lead byte stays and the second grows by 0x20.
        if (b0 == 0xD0 && b1 >= 0x90 && b1 <= 0x9F) {
            out += '\xD0';
            out += static_cast<char>(b1 + 0x20);
            ++i;
        } else if (b0 == 0xD0 && b1 >= 0xA0 && b1 <= 0xAF) {
            // From Р on, the small letters have the next lead byte: D0 A0 becomes D1 80, so 0x20
            // is taken off instead.
            out += '\xD1';
            out += static_cast<char>(b1 - 0x20);
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}
}  // namespace

TEST(PlayerData, TableHasTheFixedKeysInOrder) {
    const auto& list = PlayerDataScript::russianEnglishList();
    ASSERT_EQ(list.size(), 186u);
    EXPECT_EQ(list.front().first, "Afghanistan");
    EXPECT_EQ(list.back().first, "Zimbabwe");
    // Alphabetical ignoring case, which also puts "UK" and "USA" where the table wants them.
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_LT(asciiLower(list[i - 1].first), asciiLower(list[i].first)) << list[i].first;
    // An absent key gives 186, the list's size. As Zimbabwe holds the last row, that is one past
    // none of the neighbours named below, so a missing key fails the check.
    auto position = [&](const std::string& key) {
        return std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == key; }) - list.begin();
    };
    EXPECT_EQ(position("UK"), position("Uganda") + 1);
    EXPECT_EQ(position("Ukraine"), position("UK") + 1);
    EXPECT_EQ(position("USA"), position("Uruguay") + 1);
    // After the shared "co", the accent's first byte CC is greater than the s of Costa, so the
    // name comes after Costa Rica.
    EXPECT_EQ(position(kIvoryCoast), position("Costa Rica") + 1);
    EXPECT_EQ(position("Earth"), position("Dominican Republic") + 1);
    EXPECT_TRUE(PlayerDataScript::isCountry(kIvoryCoast));
    EXPECT_FALSE(PlayerDataScript::isCountry("C\xC3\xB4te d\xE2\x80\x99Ivoire")) << "composed form is another text";
    EXPECT_FALSE(PlayerDataScript::isCountry("Cote d'Ivoire"));
}

TEST(PlayerData, TellingRowsKeepTheirRussianNames) {
    const std::pair<std::string, const char*> rows[] = {
        {"Afghanistan", "Афганистан"},
        {"Earth", "Земля"},
        {kIvoryCoast, "Берег Слоновой Кости"},
        {"Papua New Guinea", "Папуа - Новая Гвинея"},
        {"Russia", "Россия"},
        {"Trinidad & Tobago", "Тринидад и Тобаго"},
        {"UAE", "ОАЭ"},
        {"UK", "Соединенные Королеввство"},
        {"USA", "США"},
        {"Zimbabwe", "Зимбабве"},
    };
    for (const auto& [english, russian] : rows) {
        EXPECT_EQ(PlayerDataScript::getRussianName(english), russian) << english;
        EXPECT_EQ(PlayerDataScript::getEnglishName(russian), english) << russian;
    }
}

TEST(PlayerData, NamesTranslateBothWaysForEveryCountry) {
    std::set<std::string> russian;
    for (const auto& [english, name] : PlayerDataScript::russianEnglishList()) {
        EXPECT_FALSE(name.empty()) << english;
        EXPECT_NE(name, english);
        EXPECT_EQ(PlayerDataScript::getRussianName(english), name);
        EXPECT_EQ(PlayerDataScript::getEnglishName(name), english) << name;
        // The set drops repeats, so it reaches the table's 186 rows only if all the names differ.
        russian.insert(name);
    }
    EXPECT_EQ(russian.size(), 186u) << "a repeated Russian name would hide a country from the list";
}

TEST(PlayerData, UnknownTextsComeBackUnchanged) {
    // The near misses in case or by a trailing space show that the lookups match whole texts
    // exactly, with no trimming or case folding.
    for (const char* text : {"Atlantis", "", "russia", "Россия ", "Zimbabwe "}) {
        EXPECT_EQ(PlayerDataScript::getRussianName(text), text);
        EXPECT_EQ(PlayerDataScript::getEnglishName(text), text);
    }
    EXPECT_EQ(PlayerDataScript::getEnglishName("Earth"), "Earth");  // an English name is no Russian one
    EXPECT_EQ(PlayerDataScript::getEnglishName(PlayerDataScript::getRussianName("Earth")), "Earth");
}

TEST(PlayerData, RussianListIsSortedByLowerCaseCodePoints) {
    const auto& list = PlayerDataScript::russianList();
    ASSERT_EQ(list.size(), 186u);
    EXPECT_EQ(list.front(), "Австралия");
    EXPECT_EQ(list.back(), "Япония");
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_LT(cyrillicLower(list[i - 1]), cyrillicLower(list[i])) << list[i - 1] << " / " << list[i];
    // Upper-case "Ш" sorts before lower-case "у"; lower-cased, "США" follows "Судан".
    const auto usa = std::find(list.begin(), list.end(), "США") - list.begin();
    // Keeps usa - 1 from becoming -1, which the cast below would turn into a huge index.
    ASSERT_GT(usa, 0);
    EXPECT_EQ(list[static_cast<std::size_t>(usa - 1)], "Судан");
    EXPECT_EQ(list[static_cast<std::size_t>(usa + 1)], "Сьерра-Леоне");

    // Multisets ignore order but keep repeats, so a name lost from the list or entered twice shows
    // up.
    std::multiset<std::string> fromTable, fromList(list.begin(), list.end());
    for (const auto& e : PlayerDataScript::russianEnglishList()) fromTable.insert(e.second);
    EXPECT_EQ(fromList, fromTable);
}

TEST(PlayerData, RandomCountryIsSeededAndNeverTheLast) {
    std::map<std::string, int> seen;
    std::vector<std::string> first;
    {
        // The inner block ends this engine before the second one starts, so the replay below
        // begins afresh from the same seed.
        engine::Engine e(2024);
        for (int i = 0; i < 20000; ++i) {
            std::string c = PlayerDataScript::getRandomCountry();
            if (i < 50) first.push_back(c);
            ++seen[c];
        }
    }
    EXPECT_EQ(seen.count("Zimbabwe"), 0u);
    EXPECT_EQ(seen.size(), 185u) << "every other country can be drawn";
    // With 20000 draws over 185 countries the spread is about 10 around 108, so a fair draw stays
    // far above 40.
    for (const auto& [country, n] : seen) EXPECT_GT(n, 40) << country;  // about 108 each

    engine::Engine again(2024);
    for (const auto& c : first) EXPECT_EQ(PlayerDataScript::getRandomCountry(), c);
}

TEST(PlayerData, ResourcePaths) {
    EXPECT_EQ(PlayerDataScript::flagResourcePath("Earth"), "Flags/Earth");
    EXPECT_EQ(PlayerDataScript::flagResourcePath("Trinidad & Tobago"), "Flags/Trinidad & Tobago");
    EXPECT_EQ(PlayerDataScript::flagResourcePath(kIvoryCoast), "Flags/" + kIvoryCoast);
    for (const auto& [english, russian] : PlayerDataScript::russianEnglishList())
        EXPECT_EQ(PlayerDataScript::flagResourcePath(english), "Flags/" + english);
    EXPECT_EQ(PlayerDataScript::characterResourcePath(0), "Characters/0");
    EXPECT_EQ(PlayerDataScript::characterResourcePath(17), "Characters/17");
}

TEST(PlayerData, FlagOfAnUnknownCountryStaysInsideFlags) {
    // A country name arrives from other devices; whatever it holds, the path is the table's.
    const std::string hostile[] = {
        "",           "..",        "../../../etc/passwd", "Russia/../../secret", "/etc/passwd",
        "Russia\n",   "Russia ",   "russia",              std::string("Russia\0x", 8), "Flags/Russia",
        "Россия",     "C:\\x",     std::string(100000, 'A'), "Russia\\..\\..",
    };
    // The message gives the size because one name is 100000 bytes long. The explicit length 8
    // above keeps the zero byte and the x after it, so that name differs from plain Russia.
    for (const auto& name : hostile) EXPECT_EQ(PlayerDataScript::flagResourcePath(name), "Flags/Earth") << name.size();
}
