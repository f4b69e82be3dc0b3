/*
 * Keeps the English-to-Russian table of the game and answers lookups in the language in force. The
 * constructor takes the language from the device, lets a stored preference override it, and copies
 * the table into a hash map. translate and getLanguage go through getInstance, so they read the
 * object of the current game session. Russian comes back only when it is the language in force and
 * the key has a non-empty entry; otherwise the key itself is returned. setLanguage changes the
 * field and the preference together, and later lookups follow without the map being rebuilt.
 */
#include "game/l10n/TranslatorUtil.h"

#include "game/session/GameSession.h"

#include <memory>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/store/PrefsStore.h"

namespace tycoon {
namespace {

// Some texts carry zero-width spaces (U+200B); they are part of the text as the screens were
// laid out with them, so they are kept and written as escapes to stay visible here.
constexpr std::pair<const char*, const char*> kRussian[] = {
    {"Trader", "Трейдер"},
    {"Businessman", "Бизнесмен"},
    {"Magnat", "Магнат"},
    {"Owner", "Владелец"},
    {"MORTGAGE", "В Залог"},
    {"UNMORTGAGE", "Снять с Залога"},
    {"GET", "Получить"},
    {"PAY", "Платить"},
    {"Chance", "ШАНС"},
    {"Chest", "СУНДУК"},
    {"Parking", "ПАРКИНГ"},
    {"Total Value", "Общая стоимость"},
    {"TRADE WITH", "ТОРГОВЛЯ С"},
    {"TRADE OFFER FROM", "ПРЕДЛОЖЕНИЕ ОТ"},
    {"PASSED Go, bonus", "ПЕРЕХОД через старт, бонус"},
    {"LANDED Go, bonus", "СТОЯНКА на старт, бонус"},
    {"PLAYER", "ИГРОК"},
    {"JOHN", "ДМИТРИЙ"},
    {"ROBERT", "АНТОН"},
    {"AMY", "ОЛЯ"},
    {"YOU WON", "Вы Победили"},
    {"GAME OVER", "Игра Окончена"},
    {"Bankrupt", "БАНКРОТ"},
    {"Net Worth", "Имущество"},
    {"Loading Advertisement", "Загрузка рекламы"},
    {"Processing Screenshot", "Обработка изображения"},
    {"trade offer is sent", "предложение торга отправлено"},
    {" is trading", ": идет торг"},
    {"Waiting for more players...", "Ожидание новых игроков..."},
    {"Connecting, please wait...", "Соединение...Пожалуйста, подождите"},
    {"Connected! Joining random room...", "Присоединение к случайной комнате\u200B.\u200B..\u200B"},
    {"Connection failed", "Соединение не удалось"},
    {"Creating room...", "Создается новая комната\u200B..."},
    {"You have \u200Bjoined to a room!", "Вы присоединены к новой комнате"},
    // Where the lobby's room service is.
    {"Host: this computer", "Ведущий: этот компьютер"},
    {"Host:", "Ведущий:"},
    {"Room service:", "Сервер комнат:"},
    {"waiting for opponent's turn...", "Ожидание хода опонента..."},
    {"waiting for few seconds...", "Еще несколько секунд..."},
    {"replaced by robot", "Заменен роботом"},
    {"declined the offer", "отказал в сделке"},
    {"turn is taking too long", "Ход длится слишком долго"},
    {"time is passing!", "\u200BВремя заканчивается!"},
    {"If you enjoy playing KARVONY, please take a moment to rate it. Thanks for your support!",
     "Если Вам понравилась игра, пожалуйста оцените нашу игру, Спасибо за поддержку!"},
    {"Rate", "Оценить"},
    {"Do Later", "Не сейчас"},
    {"NO", "НЕТ"},
    {"Transport", "Транспорт"},
    {"Like!", "Класс!"},
    {"Dislike!", "Фу!"},
    {"Wakeup!!!", "Проснись!"},
    {"Donkey", "Осёл"},
    {"HELP!", "ПОМОГИ!"},
    {"HAHAHA!", "ХАХАХА!"},
    {"WHY?", "За Что?"},
    // The trade screens.
    {"YOU GIVE", "ВЫ ОТДАЁТЕ"},
    {"GIVES", "ОТДАЁТ"},
    {"ACCEPT", "ПРИНЯТЬ"},
    {"OFFER", "ПРЕДЛОЖИТЬ"},
    {"the trade is off: its squares changed hands", "сделка отменена: поля сменили владельца"},
    // A trade refused because a side spent its cash before it was carried out.
    {"the trade is off: its cash is no longer there", "сделка отменена: денег на неё больше нет"},
    // The outside services: the house card, achievements, leaderboards, sharing, the reminder.
    {"CLOSE", "ЗАКРЫТЬ"},
    {"Your reward is yours already.", "Награда уже ваша."},
    {"Locked", "Не получено"},
    {"Unlocked", "Получено"},
    {"No scores yet.", "Пока нет результатов."},
    {"First Victory", "Первая победа"},
    {"Win a game against the robots.", "Выиграйте игру против роботов."},
    {"Online Victory", "Победа онлайн"},
    {"Win an online game.", "Выиграйте онлайн-игру."},
    {"Transport Magnate", "Транспортный магнат"},
    {"Own all four transports at once.", "Владейте всеми четырьмя видами транспорта сразу."},
    {"Company Magnate", "Магнат компаний"},
    {"Own both companies at once.", "Владейте обеими компаниями сразу."},
    {"World Class", "Мировой класс"},
    {"Own four complete colour groups at once.", "Владейте четырьмя полными цветными группами сразу."},
    {"Billionaire", "Миллиардер"},
    {"Own six complete colour groups at once.", "Владейте шестью полными цветными группами сразу."},
    {"Hero of the Globe", "Герой глобуса"},
    {"Own all eight colour groups at once.", "Владейте всеми восемью цветными группами сразу."},
    {"Hotel Magnate", "Гостиничный магнат"},
    {"Have eight hotels at once.", "Имейте восемь отелей сразу."},
    {"Online Professional", "Профессионал онлайн"},
    {"Win 50 online games.", "Выиграйте 50 онлайн-игр."},
    {"Professional", "Профессионал"},
    {"Win 50 games against the robots.", "Выиграйте 50 игр против роботов."},
    {"Sharing...", "Сохраняем снимок..."},
    {"Screenshot saved", "Снимок сохранён"},
    {"Screenshot not saved", "Снимок не сохранён"},
    {"Nothing is drawn to take a picture of.", "Нечего снимать: ничего не нарисовано."},
    {"Thank you!", "Спасибо!"},
    {"Thanks for your support!", "Спасибо за поддержку!"},
    {"Globe Tycoon", "Глобус-Тайкун"},
    {"Your rivals are waiting: come back for a game!", "Соперники ждут: возвращайтесь сыграть!"},
    {"Changing the room...", "Смена комнаты..."},
};


}  // namespace

TranslatorUtil::TranslatorUtil() {
    // The device decides until the user picks a language. A stored value that is neither
    // choice (damaged data) counts as no choice rather than leaving the language unset.
    const std::string stored = engine::Engine::current().prefs().getString(languageKey, "");
    // Assigned directly rather than through setLanguage, which would store the device's language
    // as if the user had picked it. The device could then no longer decide on the next start.
    currentLanguage = engine::systemLanguage();
    // With "RU" stored, an English device ends up in Russian. With a value such as "fr",
    // setLanguage returns early and the device's language stays. An accepted value is written back
    // unchanged.
    if (!stored.empty()) setLanguage(stored);
    // The map is filled in English too, because setLanguage changes only the enum and a later
    // switch to Russian needs the entries here. emplace keeps the first row of a key, so a second
    // row with the same English text would have no effect.
    for (const auto& [english, russian] : kRussian) russianTranslations.emplace(english, russian);
}

// The language belongs to the session that is current at the time of the call, so the same key can
// come back in different languages from two sessions.
TranslatorUtil& TranslatorUtil::getInstance() { return GameSession::current().part<TranslatorUtil>(); }

// An unknown key is not an error, which lets callers pass texts that may or may not be in the
// table, such as a typed message. In Russian, "PAY" gives "Платить", while "pay" has no row and
// comes back as "pay".
std::string TranslatorUtil::translate(std::string_view key) {
    const TranslatorUtil& t = getInstance();
    // Tested against Russian rather than for English, so that SystemLanguage::Other takes the
    // English path as well.
    if (t.currentLanguage != engine::SystemLanguage::Russian) return std::string(key);
    const auto it = t.russianTranslations.find(key);
    // A row with an empty Russian text counts as missing, so a screen shows the English words
    // rather than a blank.
    if (it == t.russianTranslations.end() || it->second.empty()) return std::string(key);
    return it->second;
}

engine::SystemLanguage TranslatorUtil::getLanguage() { return getInstance().currentLanguage; }

// The codes are compared exactly, so "ru" in small letters is ignored like any unknown code.
void TranslatorUtil::setLanguage(std::string_view languageCode) {
    // Both accepted branches give it a value and the third returns, so it is not read while unset.
    engine::SystemLanguage language;
    if (languageCode == "EN")
        language = engine::SystemLanguage::English;
    else if (languageCode == "RU")
        language = engine::SystemLanguage::Russian;
    else
        return;
    currentLanguage = language;
    // Here the code is certain to be "EN" or "RU", the two values that the constructor accepts
    // when it reads the preference back.
    engine::Engine::current().prefs().setString(languageKey, languageCode);
}

}  // namespace tycoon
