#pragma once
// Facts about the device the program runs on.
#include <chrono>
#include <string>
#include <string_view>

namespace engine {

/// The languages the device can report; every other language reads as Other.
enum class SystemLanguage { English, Russian, Other };

/// The user's interface language, from the first of LC_ALL, LC_MESSAGES and LANG that is set
/// and not empty (the POSIX order). Read afresh on every call, so tests set those variables.
SystemLanguage systemLanguage();

/// The language of a POSIX locale name: "ru", "ru_RU.UTF-8" -> Russian; "", "C", "C.UTF-8",
/// "POSIX", "en_US.UTF-8" -> English; any other language -> Other.
SystemLanguage languageOfLocale(std::string_view locale);

/// The time in strftime's format, on the device's local clock or in UTC.
std::string timeText(std::chrono::system_clock::time_point when, const char* format, bool utc = false);
/// Today's date on the device, "2026-12-25".
inline std::string localDate() { return timeText(std::chrono::system_clock::now(), "%Y-%m-%d"); }

}  // namespace engine
