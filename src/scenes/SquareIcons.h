#pragma once
// The printed pictures of the squares that are not countries, as the board prints them: a glyph
// in its ink (the question mark, the anchor, the lightning...) or a drawing of flat shapes (the
// chest, the rails, the bus, the bars, the parking ring). The board's labels make meshes of
// them; the popups' pictures paint them.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "game/board/BoardData.h"

namespace engine {
class Mesh;
}

namespace scenes::icons {

/// Flat printed shapes in the xy plane, as triangles (seen from -z, like text).
class Flat {
public:
    void rect(glm::vec2 c, glm::vec2 size, float degrees = 0.0f);
    void disc(glm::vec2 c, float r, int segments = 24) { ring(c, 0.0f, r, segments); }
    void ring(glm::vec2 c, float r0, float r1, int segments = 24);
    /// An elliptic band of the given thickness around c.
    void ellipse(glm::vec2 c, glm::vec2 radii, float thickness, int segments = 48);
    void triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c);
    void quad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d);
    std::shared_ptr<engine::Mesh> mesh() const;
    bool empty() const { return indices_.empty(); }
    const std::vector<glm::vec3>& positions() const { return positions_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }

private:
    std::vector<glm::vec3> positions_;
    std::vector<std::uint32_t> indices_;
};

/// The inks the drawings are printed in.
enum class Ink { Chest, Tax, Transport, Dark };
glm::vec4 color(Ink ink);

/// A square's drawing: its shapes in their ink, and the details cut out of them (printed in the
/// card's colour over them). Empty for a square with a glyph or no picture.
struct Drawing {
    Flat shape, detail;
    Ink ink = Ink::Dark;
};
/// The drawing of square s centred at `at`, size units across.
Drawing drawing(const tycoon::SquareData& s, glm::vec2 at, float size);

/// The glyph standing for a square's kind, or "" when it has a drawing instead (or nothing).
const char* glyph(const tycoon::SquareData& s);
/// The glyph's ink.
glm::vec4 glyphColor(const tycoon::SquareData& s);

}  // namespace scenes::icons
