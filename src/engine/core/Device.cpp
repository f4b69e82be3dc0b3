/*
 * Works out the interface language from the environment and formats points in time.
 * systemLanguage() picks the variable and leaves its reading to languageOfLocale().
 */
#include "engine/core/Device.h"

#include <cstdlib>
#include <ctime>
#include <string>

namespace engine {
namespace {
std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}
}  // namespace

// For "ru_RU.UTF-8" the first separator is at 2, which leaves "ru"; without a separator the whole
// text is the language.
SystemLanguage languageOfLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    const std::string language = lowerAscii(locale.substr(0, locale.find_first_of("_.@")));
    if (language == "ru") return SystemLanguage::Russian;
    // No locale and the portable locale both mean the program's own texts, which are English.
    if (language.empty() || language == "en" || language == "c" || language == "posix")
        return SystemLanguage::English;
    return SystemLanguage::Other;
}

SystemLanguage systemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable set to an empty text counts as unset, so the next one is tried.
        if (value != nullptr && *value != '\0') return languageOfLocale(value);
    }
    return SystemLanguage::English;
}

std::string timeText(std::chrono::system_clock::time_point when, const char* format, bool utc) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm fields{};
    if (utc) gmtime_r(&t, &fields);
    else localtime_r(&t, &fields);
    char text[128];
    const size_t n = std::strftime(text, sizeof text, format, &fields);
    // strftime returns 0 when the text and its terminator do not fit in 128 bytes, so the result
    // is then empty.
    return std::string(text, n);
}

}  // namespace engine
