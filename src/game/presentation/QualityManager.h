#pragma once
// The rendering quality: three modes of anti-aliasing and anisotropic filtering, applied to the
// engine and remembered in the preferences ("QualityManager_qualitymode", the mode's name).
#include <optional>
#include <string>
#include <string_view>

namespace tycoon {

class QualityManager {
public:
    enum class QualityMode { NONE = 0, LOW = 1, NORMAL = 2, HIGH = 3 };

    static constexpr QualityMode defaultMode = QualityMode::HIGH;
    /// The mode last applied to the current engine; NONE until one is. (Kept with the engine,
    /// so each engine of a thread starts from NONE.)
    static QualityMode& _currentMode();

    /// The mode used when none is remembered: LOW where the engine draws on a software
    /// renderer (multisampling there triples a frame's cost), defaultMode elsewhere.
    static QualityMode firstMode();
    /// The best mode worth choosing here: NORMAL on a software renderer, where HIGH's
    /// multisampling more than triples a frame's cost and adds nothing else, HIGH elsewhere.
    static QualityMode bestMode();
    /// The remembered mode; firstMode() when none (or an unknown name) is stored.
    static QualityMode currentMode();
    static void setCurrentMode(QualityMode mode);

    /// Reports the remembered mode to the analytics and applies it.
    static void setQualitySettings();
    /// Applies a mode and remembers it; nothing at all when it is the mode last applied.
    static void setQualitySettings(QualityMode mode);

    /// "NONE", "LOW", "NORMAL" or "HIGH".
    static std::string nameOf(QualityMode mode);
    static std::optional<QualityMode> parse(std::string_view name);

    static constexpr const char* kPreference = "QualityManager_qualitymode";
};

}  // namespace tycoon
