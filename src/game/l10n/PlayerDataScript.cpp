/*
 * Answers country name lookups in English and Russian and turns names and numbers into picture
 * paths and sprites. One constant table feeds everything: on first use it is copied into a list in
 * table order, two hash indexes and a sorted Russian list, which stay unchanged afterwards. The
 * public methods read these through tables, and the name lookups hand back unknown text as it
 * came. Sprite getters first map their argument to a path that the table or the character range
 * allows, then ask the sprite registry.
 */
#include "game/l10n/PlayerDataScript.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"

namespace tycoon {
namespace {

// The English names are the names of the flag pictures and travel between devices, so they
// are kept exactly: "Co\u0302te d\u2019Ivoire" is written with a combining circumflex and a
// typographic apostrophe, and the Russian name of "UK" keeps its doubled letter, since stored
// settings and other players' devices hold these texts as they are.
constexpr std::pair<const char*, const char*> kCountries[] = {
    {"Afghanistan", "Афганистан"},
    {"Albania", "Албания"},
    {"Algeria", "Алжир"},
    {"Andorra", "Андорра"},
    {"Angola", "Ангола"},
    {"Antigua and Barbuda", "Антигуа и Барбуда"},
    {"Argentina", "Аргентина"},
    {"Armenia", "Армения"},
    {"Artsakh", "Арцах"},
    {"Australia", "Австралия"},
    {"Austria", "Австрия"},
    {"Bahamas", "Багамы"},
    {"Bahrain", "Бахрейн"},
    {"Bangladesh", "Бангладеш"},
    {"Barbados", "Барбадос"},
    {"Belarus", "Беларусь"},
    {"Belgium", "Бельгия"},
    {"Belize", "Белиз"},
    {"Benin", "Бенин"},
    {"Bhutan", "Бутан"},
    {"Bolivia", "Боливия"},
    {"Bosnia and Herzegovina", "Босния и Герцеговина"},
    {"Botswana", "Ботсвана"},
    {"Brazil", "Бразилия"},
    {"Brunei", "Бруней"},
    {"Bulgaria", "Болгария"},
    {"Burkina Faso", "Буркина-Фасо"},
    {"Burundi", "Бурунди"},
    {"Cambodia", "Камбоджа"},
    {"Cameroon", "Камерун"},
    {"Canada", "Канада"},
    {"Cape Verde", "Кабо-Верде"},
    {"Central African Republic", "Центральноафриканская Республика"},
    {"Chad", "Чад"},
    {"Chile", "Чили"},
    {"China", "Китай"},
    {"Colombia", "Колумбия"},
    {"Comoros", "Коморы"},
    {"Congo-Brazzaville", "Республика Конго"},
    {"Congo-Kinshasa", "ДР Конго"},
    {"Costa Rica", "Коста-Рика"},
    {"Co\u0302te d\u2019Ivoire", "Берег Слоновой Кости"},
    {"Croatia", "Хорватия"},
    {"Cuba", "Куба"},
    {"Cyprus", "Кипр"},
    {"Czechia", "Чехия"},
    {"Denmark", "Дания"},
    {"Djibouti", "Джибути"},
    {"Dominica", "Доминика"},
    {"Dominican Republic", "Доминиканская Республика"},
    {"Earth", "Земля"},
    {"East Timor", "Восточный Тимор"},
    {"Ecuador", "Эквадор"},
    {"Egypt", "Египет"},
    {"El Salvador", "Сальвадор"},
    {"Equatorial Guinea", "Экваториальная Гвинея"},
    {"Estonia", "Эстония"},
    {"Ethiopia", "Эфиопия"},
    {"Fiji", "Фиджи"},
    {"Finland", "Финляндия"},
    {"France", "Франция"},
    {"Gabon", "Габон"},
    {"Gambia", "Гамбия"},
    {"Georgia", "Грузия"},
    {"Germany", "Германия"},
    {"Ghana", "Гана"},
    {"Greece", "Греция"},
    {"Grenada", "Гренада"},
    {"Guatemala", "Гватемала"},
    {"Guinea", "Гвинея"},
    {"Guinea-Bissau", "Гвинея-Бисау"},
    {"Guyana", "Гайана"},
    {"Haiti", "Гаити"},
    {"Honduras", "Гондурас"},
    {"Hungary", "Венгрия"},
    {"Iceland", "Исландия"},
    {"India", "Индия"},
    {"Indonesia", "Индонезия"},
    {"Iran", "Иран"},
    {"Iraq", "Ирак"},
    {"Ireland", "Ирландия"},
    {"Israel", "Израиль"},
    {"Italy", "Италия"},
    {"Jamaica", "Ямайка"},
    {"Japan", "Япония"},
    {"Jordan", "Иордания"},
    {"Kazakhstan", "Казахстан"},
    {"Kenya", "Кения"},
    {"Kiribati", "Кирибати"},
    {"Kosovo", "Косово"},
    {"Kuwait", "Кувейт"},
    {"Kyrgyzstan", "Киргизия"},
    {"Laos", "Лаос"},
    {"Latvia", "Латвия"},
    {"Lebanon", "Ливан"},
    {"Lesotho", "Лесото"},
    {"Liberia", "Либерия"},
    {"Libya", "Ливия"},
    {"Liechtenstein", "Лихтенштейн"},
    {"Lithuania", "Литва"},
    {"Luxembourg", "Люксембург"},
    {"Macedonia", "Македония"},
    {"Madagascar", "Мадагаскар"},
    {"Malawi", "Малави"},
    {"Malaysia", "Малайзия"},
    {"Maldives", "Мальдивы"},
    {"Mali", "Мали"},
    {"Malta", "Мальта"},
    {"Marshall Islands", "Маршалловы Острова"},
    {"Mauritania", "Мавритания"},
    {"Mauritius", "Маврикий"},
    {"Mexico", "Мексика"},
    {"Micronesia", "Микронезия"},
    {"Moldova", "Молдова"},
    {"Monaco", "Монако"},
    {"Mongolia", "Монголия"},
    {"Montenegro", "Черногория"},
    {"Morocco", "Марокко"},
    {"Mozambique", "Мозамбик"},
    {"Myanmar", "Мьянма"},
    {"Namibia", "Намибия"},
    {"Nauru", "Науру"},
    {"Nepal", "Непал"},
    {"Netherlands", "Нидерланды"},
    {"New Zealand", "Новая Зеландия"},
    {"Nicaragua", "Никарагуа"},
    {"Niger", "Нигер"},
    {"Nigeria", "Нигерия"},
    {"North Korea", "Северная Корея"},
    {"Norway", "Норвегия"},
    {"Oman", "Оман"},
    {"Pakistan", "Пакистан"},
    {"Palau", "Палау"},
    {"Panama", "Панама"},
    {"Papua New Guinea", "Папуа - Новая Гвинея"},
    {"Paraguay", "Парагвай"},
    {"Peru", "Перу"},
    {"Philippines", "Филиппины"},
    {"Poland", "Польша"},
    {"Portugal", "Португалия"},
    {"Qatar", "Катар"},
    {"Romania", "Румыния"},
    {"Russia", "Россия"},
    {"Rwanda", "Руанда"},
    {"Saint Kitts and Nevis", "Сент-Китс и Невис"},
    {"Saint Lucia", "Сент-Люсия"},
    {"Samoa", "Самоа"},
    {"San Marino", "Сан-Марино"},
    {"Saudi Arabia", "Саудовская Аравия"},
    {"Senegal", "Сенегал"},
    {"Serbia", "Сербия"},
    {"Sierra Leone", "Сьерра-Леоне"},
    {"Singapore", "Сингапур"},
    {"Slovakia", "Словакия"},
    {"Slovenia", "Словения"},
    {"South Africa", "ЮАР"},
    {"South Korea", "Южная Корея"},
    {"Spain", "Испания"},
    {"Sri Lanka", "Шри-Ланка"},
    {"Sudan", "Судан"},
    {"Sweden", "Швеция"},
    {"Switzerland", "Швейцария"},
    {"Syria", "Сирия"},
    {"Taiwan", "Тайвань"},
    {"Tajikistan", "Таджикистан"},
    {"Tanzania", "Танзания"},
    {"Thailand", "Таиланд"},
    {"Trinidad & Tobago", "Тринидад и Тобаго"},
    {"Tunisia", "Тунис"},
    {"Turkey", "Турция"},
    {"Turkmenistan", "Туркменистан"},
    {"UAE", "ОАЭ"},
    {"Uganda", "Уганда"},
    {"UK", "Соединенные Королеввство"},
    {"Ukraine", "Украина"},
    {"Uruguay", "Уругвай"},
    {"USA", "США"},
    {"Uzbekistan", "Узбекистан"},
    {"Vanuatu", "Вануату"},
    {"Vatican", "Ватикан"},
    {"Venezuela", "Венесуэла"},
    {"Vietnam", "Вьетнам"},
    {"Western Sahara", "Западная Сахара"},
    {"Yemen", "Йемен"},
    {"Zambia", "Замбия"},
    {"Zimbabwe", "Зимбабве"},
};

// This must stay an entry of kCountries, because the table is the list of names that have flag
// pictures.
constexpr const char* kFallbackFlagCountry = "Earth";

// Lets the indexes be searched with a string_view without building a temporary string. That needs
// is_transparent here together with std::equal_to<> in the map type.
struct Hash {
    using is_transparent = void;
    // Stored strings convert to string_view, so a key and a search text with the same characters
    // get the same hash.
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using Index = std::unordered_map<std::string, std::string, Hash, std::equal_to<>>;

// Code points of a UTF-8 text; a stray byte stands for itself.
std::u32string decode(std::string_view s) {
    // More lenient than a validating decoder: continuation bytes are masked but not checked. It is
    // used only for the sort keys of the table's own names.
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // Number of continuation bytes the lead byte announces. A byte below 0xC0, plain ASCII or
        // a stray continuation byte, announces none.
        const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        // The mask narrows with the length: 0x1F for one extra byte, 0x0F for two, 0x07 for three.
        // For the bytes D0 90 this leaves 0x10, and the loop below makes 0x10 << 6 | 0x10 = 0x410,
        // the letter А.
        char32_t c = extra == 0 ? b : static_cast<char32_t>(b & (0x3F >> extra));
        std::size_t j = 1;
        for (; j <= static_cast<std::size_t>(extra) && i + j < s.size(); ++j)
            c = (c << 6) | (static_cast<unsigned char>(s[i + j]) & 0x3F);
        out.push_back(c);
        // j is at least 1, so the loop moves on even at a stray byte. When the text ends inside a
        // character, j counts only the bytes that were there.
        i += j;
    }
    return out;
}

// Lower case for the scripts of the country names: Latin and Cyrillic.
char32_t lower(char32_t c) {
    // Each range is moved by a fixed distance, and a character outside the ranges is returned
    // unchanged.
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    // 0xD7 is the multiplication sign, which sits among the capital letters but has no lower case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;  // А..Я
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;  // Ѐ..Џ, with Ё
    return c;
}

// Comparing these keys puts a name before any longer name that begins with it, such as "Гвинея"
// before "Гвинея-Бисау". Spaces and hyphens have lower code points than letters and so sort ahead
// of them.
std::u32string sortKey(std::string_view s) {
    std::u32string k = decode(s);
    for (char32_t& c : k) c = lower(c);
    return k;
}

// One pass over kCountries fills all four containers, so they cannot disagree. Only russianList is
// reordered; entries keeps the table order, on which russianEnglishList and getRandomCountry
// depend.
struct Tables {
    std::vector<std::pair<std::string, std::string>> entries;
    Index russianByEnglish;
    Index englishByRussian;  // the first country of each Russian name
    std::vector<std::string> russianList;

    Tables() {
        for (const auto& [english, russian] : kCountries) {
            entries.emplace_back(english, russian);
            // The English name is the key by which isCountry recognises a country, so it has to be
            // unique in the table.
            russianByEnglish.emplace(english, russian);
            englishByRussian.emplace(russian, english);  // keeps the first on a repeat
            russianList.emplace_back(russian);
        }
        // Stable, so names with equal keys would stay in table order. The keys are rebuilt for
        // each comparison, a cost paid only once because the tables are built once.
        std::stable_sort(russianList.begin(), russianList.end(),
                         [](const std::string& a, const std::string& b) { return sortKey(a) < sortKey(b); });
    }
};

// The lists are handed out by reference from this one object, so callers can hold on to them
// without copying while the program runs.
const Tables& tables() {
    static const Tables t;  // immutable once built, so threads may share it
    return t;
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& PlayerDataScript::russianEnglishList() {
    return tables().entries;
}

const std::vector<std::string>& PlayerDataScript::russianList() { return tables().russianList; }

// The comparison is exact: "France" is a country, "france" is not.
bool PlayerDataScript::isCountry(std::string_view country) {
    return tables().russianByEnglish.find(country) != tables().russianByEnglish.end();
}

// The result does not tell whether the name was known; use isCountry where that matters.
std::string PlayerDataScript::getRussianName(std::string_view country) {
    const auto& index = tables().russianByEnglish;
    const auto it = index.find(country);
    return it == index.end() ? std::string(country) : it->second;
}

// English text also passes through unchanged, since the index holds only Russian names: "Франция"
// gives "France", and "France" stays "France".
std::string PlayerDataScript::getEnglishName(std::string_view country) {
    const auto& index = tables().englishByRussian;
    const auto it = index.find(country);
    return it == index.end() ? std::string(country) : it->second;
}

std::string PlayerDataScript::getRandomCountry() {
    const auto& entries = tables().entries;
    // With 186 entries the call is range(0, 185). The upper bound is not drawn itself, so the
    // index runs from 0 to 184 and the last entry is left out, as the header states. "Earth" can
    // be drawn like a real country.
    const int i = engine::Engine::current().random().range(0, static_cast<int>(entries.size()) - 1);
    return entries[static_cast<std::size_t>(i)].first;
}

std::string PlayerDataScript::flagResourcePath(std::string_view country) {
    // The test is the exact one of isCountry, so "france" gives "Flags/Earth" while "France" gives
    // "Flags/France".
    return std::string("Flags/") + (isCountry(country) ? std::string(country) : kFallbackFlagCountry);
}

// Does not check the number: 16 would give "Characters/16". getCharacterSprite checks it first, so
// callers that use the path directly must test isCharacter themselves.
std::string PlayerDataScript::characterResourcePath(int index) {
    return "Characters/" + std::to_string(index);
}

engine::Sprite* PlayerDataScript::getFlag(std::string_view country) {
    // An unknown country still looks up a picture, that of "Earth", because the path has already
    // been replaced.
    return engine::SpriteRegistry::instance().find(flagResourcePath(country));
}

engine::Sprite* PlayerDataScript::getCharacterSprite(int index) {
    // Both -1 and 16 lie outside 0 to 15 and end up at "Characters/0".
    return engine::SpriteRegistry::instance().find(characterResourcePath(isCharacter(index) ? index : 0));
}

}  // namespace tycoon
