#pragma once
// Text shown in the 3D scene (a name on a panel, a price on a square), in the object's xy
// plane facing -z. The renderer draws every running TextMesh; game code only sets its fields.
//
// Size: a line is characterSize * fontSize / 10 world units high before the object's scale
// (fontSize 0 counts as 10, so by default a line is characterSize high). Glyphs come from
// DejaVu Sans (Bold when bold), Latin, Cyrillic and anything else the font holds.
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Font.h"

namespace engine {

class TextMesh : public Component {
public:
    /// Which point of the text block sits at the object's origin.
    enum class Anchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

    std::string text;                   ///< UTF-8; '\n' starts a new line
    glm::vec4 color{1.0f};              ///< colour with alpha
    float characterSize = 1.0f;         ///< world height of a line at fontSize 10 (or 0)
    int fontSize = 0;                   ///< relative size; 0 is the same as 10
    bool bold = false;
    Anchor anchor = Anchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Left;  ///< of lines within the block
    float lineSpacing = 1.0f;           ///< times the font's line height
    float maxWidth = 0.0f;              ///< lines also break between words to fit this width; 0: only at '\n'
    /// A text wider than this (before the object's scale) is fitted: it shrinks, down to
    /// minFitScale of its size, and a single line still too wide is cut with an ellipsis. 0: never.
    float fitWidth = 0.0f;
    float minFitScale = 0.75f;
    bool shadow = false;                ///< a dark copy just behind, so the text reads over any picture
    glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.65f};  ///< its alpha is also multiplied by the text's
    glm::vec2 shadowOffset{0.05f, -0.06f};           ///< in line heights, right and down

    /// World height of one line before the object's scale.
    float lineHeight() const { return characterSize * static_cast<float>(fontSize > 0 ? fontSize : 10) / 10.0f; }
    /// The text as it is drawn after fitting to fitWidth, and the size it is drawn at (times
    /// characterSize).
    struct Fit {
        std::string text;
        float scale = 1.0f;
    };
    Fit fit() const;
    /// Lays out the shown text in the object's units: quads (x right, y up) already moved so the
    /// anchor point is at the origin. The renderer draws these.
    TextLayout layoutLocal() const;

    void onEnable() override;
    void onDisable() override;
};

/// Pixels per em that 3D text is rasterised at.
constexpr int kTextMeshRasterSize = 64;

}  // namespace engine
