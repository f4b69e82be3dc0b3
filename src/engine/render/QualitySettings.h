#pragma once
// Rendering quality of one engine, applied by the renderer at the next frame.
namespace engine {

class Engine;

/// How textures are filtered at grazing angles.
enum class AnisotropicFiltering {
    Disable = 0,      ///< never
    Enable = 1,       ///< per texture, at the texture's own anisoLevel
    ForceEnable = 2,  ///< every texture at least at level 9 (up to 16)
};

class QualitySettings {
public:
    explicit QualitySettings(Engine&) {}
    static QualitySettings& of(Engine& engine);
    static QualitySettings& current();

    /// Multisample anti-aliasing samples: 0 (off), 2, 4 or 8. Other values round down to one of
    /// those; the renderer also caps it at what the GL offers (llvmpipe: 4).
    int antiAliasing = 0;
    AnisotropicFiltering anisotropicFiltering = AnisotropicFiltering::Enable;

    /// Set by the renderer that draws this engine: it samples textures on the CPU (Mesa's
    /// llvmpipe and the like), where every pixel is dear and anisotropic filtering stays off.
    bool softwareRenderer = false;
};

}  // namespace engine
