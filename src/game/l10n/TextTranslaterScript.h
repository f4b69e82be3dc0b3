#pragma once
// Scene components that localise authored texts once, when their object is created: a Russian
// text authored beside the English one, a long text of one language, and objects that belong to
// one language only.
#include <string>

#include "engine/core/Component.h"

namespace tycoon {

/// Replaces the 3D text of its object by the authored Russian text in Russian.
class TextTranslaterScript : public engine::Component {
public:
    enum class Language { RU = 0 };
    Language language = Language::RU;
    std::string text;     ///< the Russian text ("" keeps the English one)
    int adjustSize = 0;   ///< added to the font size in Russian
    bool isBold = false;
    void awake() override;
};

/// The same for a flat interface text.
class UITextTranslaterScript : public engine::Component {
public:
    enum class Language { RU = 0 };
    Language language = Language::RU;
    std::string text;
    int adjustSize = 0;
    bool isBold = false;
    void awake() override;
};

/// Writes a long text of one language into its object's text, in that language only.
class BigTextScript : public engine::Component {
public:
    enum class Language { EN = 0, RU = 1 };
    Language language = Language::EN;
    std::string text;
    void awake() override;
};

/// Hides its object in a language it does not belong to.
class LanguageHider : public engine::Component {
public:
    bool showInEnglish = true;
    bool showInRussian = true;
    void awake() override;
};

}  // namespace tycoon
