#pragma once
// English to Russian for every text the code produces. English is the source language: callers
// pass English literals and get the Russian text back when Russian is the language in force.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Device.h"

namespace tycoon {

class TranslatorUtil {
public:
    /// Hashes std::string and std::string_view alike, so lookups need no copy of the key.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Dictionary = std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>>;

    /// The game session's translator, made on first use from its engine's preferences, so
    /// parallel engines (robot games on worker threads) keep their own language.
    static TranslatorUtil& getInstance();

    /// The Russian text of an English key when Russian is in force and the key is known;
    /// otherwise the key itself. The match is exact: case, spaces and punctuation.
    static std::string translate(std::string_view key);
    /// The language in force in this game.
    static engine::SystemLanguage getLanguage();
    /// The language in force.
    engine::SystemLanguage getCurrentLanguage() const { return currentLanguage; }
    /// "EN" or "RU" switches the language and stores the choice as "current_language"; any
    /// other code changes nothing.
    void setLanguage(std::string_view languageCode);

    /// English key -> Russian text.
    Dictionary russianTranslations;
    /// The language in force; only English and Russian are told apart, Other reads as English.
    engine::SystemLanguage currentLanguage = engine::SystemLanguage::English;

    /// The preference that holds the user's choice: "EN", "RU", or absent until one is made.
    static constexpr const char* languageKey = "current_language";

private:
    friend class GameSession;
    TranslatorUtil();
};

}  // namespace tycoon
