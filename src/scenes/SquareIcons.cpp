/*
 * Turns a board square into its picture: a drawing made of triangles, a short text glyph, or, for
 * parking, both. The shape calls append to one list of positions and one of indices, so a shape
 * grows call by call and its mesh holds whatever has been gathered by then. A drawing keeps two
 * such shapes, the main one and the details laid over it, with coordinates written as fractions of
 * the picture's size around its centre. The glyph choice also steers the drawing: a transport gets
 * the bus only when it has no glyph and is not a railway.
 */
#include "scenes/SquareIcons.h"

#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>

#include "engine/render/Mesh.h"
#include "scenes/Palette.h"

namespace scenes::icons {

using glm::vec2;
using glm::vec3;

void Flat::rect(vec2 c, vec2 size, float degrees) {
    const float a = glm::radians(degrees);
    // u and v are half the sides, turned by the angle, so the corners are c plus or minus each.
    // Unturned, a size of (0.9, 0.5) gives u = (0.45, 0) and v = (0, 0.25).
    const vec2 u = vec2(std::cos(a), std::sin(a)) * (size.x / 2), v = vec2(-std::sin(a), std::cos(a)) * (size.y / 2);
    quad(c - u - v, c - u + v, c + u + v, c + u - v);
}

// One quad per segment, with no vertices shared between neighbours: 24 segments add 96 positions
// and 144 indices. With r0 = 0 the inner corners fall on the centre and the ring becomes a full
// disc.
void Flat::ring(vec2 c, float r0, float r1, int segments) {
    for (int i = 0; i < segments; ++i) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(segments);
        const vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
        quad(c + d0 * r0, c + d0 * r1, c + d1 * r1, c + d1 * r0);
    }
}

void Flat::ellipse(vec2 c, vec2 radii, float thickness, int segments) {
    for (int i = 0; i < segments; ++i) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(segments);
        const vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
        // The clamp keeps a thick band from crossing the centre and coming out on the other side:
        // radii (0.5, 0.1) with thickness 0.2 give an inner edge of (0.3, 0).
        const vec2 inner = glm::max(radii - vec2(thickness), vec2(0.0f));
        quad(c + d0 * inner, c + d0 * radii, c + d1 * radii, c + d1 * inner);
    }
}

void Flat::triangle(vec2 a, vec2 b, vec2 c) {
    // Taken before the corners are pushed, so the indices point at this shape's own vertices and
    // not at earlier ones.
    const auto base = static_cast<std::uint32_t>(positions_.size());
    for (vec2 p : {a, b, c}) positions_.push_back({p, 0.0f});
    indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

// Corners must go round the outline in order, since the two triangles share the diagonal from a to
// c.
void Flat::quad(vec2 a, vec2 b, vec2 c, vec2 d) {
    const auto base = static_cast<std::uint32_t>(positions_.size());
    for (vec2 p : {a, b, c, d}) positions_.push_back({p, 0.0f});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

std::shared_ptr<engine::Mesh> Flat::mesh() const {
    // One normal per position, facing -z, the side the shapes are seen from.
    std::vector<vec3> normals(positions_.size(), vec3(0, 0, -1));
    return engine::Mesh::fromArrays(positions_, indices_, normals);
}

glm::vec4 color(Ink ink) {
    switch (ink) {
        case Ink::Chest: return palette::kChestInk;
        case Ink::Tax: return palette::kTaxInk;
        case Ink::Transport: return palette::kTransportInk;
        default: return palette::kInk;
    }
}

Drawing drawing(const tycoon::SquareData& s, vec2 at, float size) {
    Drawing d;
    const float k = size;
    switch (s.type) {
        case tycoon::LandType::Chest:
            // A chest: body, lid, bands and a lock.
            d.shape.rect(at + vec2(0, -0.12f) * k, vec2(0.9f, 0.5f) * k);
            // The lid narrows from 0.9 at its foot to 0.76 at its top. The body ends at 0.13 and
            // the lid starts at 0.16; the band below, from 0.125 to 0.175, covers that gap.
            d.shape.quad(at + vec2(-0.45f, 0.16f) * k, at + vec2(-0.38f, 0.36f) * k, at + vec2(0.38f, 0.36f) * k,
                   at + vec2(0.45f, 0.16f) * k);
            d.detail.rect(at + vec2(0, 0.15f) * k, vec2(0.9f, 0.05f) * k);
            d.detail.rect(at + vec2(-0.25f, -0.1f) * k, vec2(0.06f, 0.5f) * k);
            d.detail.rect(at + vec2(0.25f, -0.1f) * k, vec2(0.06f, 0.5f) * k);
            d.detail.rect(at + vec2(0, 0.06f) * k, vec2(0.14f, 0.16f) * k);
            d.ink = Ink::Chest;
            break;
        case tycoon::LandType::Transport:
            // Railways are matched first, because their glyph is empty too and they would
            // otherwise be drawn as a bus.
            if (s.titleEnglish.find("Rail") != std::string::npos) {
                // Rails on their sleepers.
                for (int i = 0; i < 5; ++i) d.shape.rect(at + vec2(-0.36f + 0.18f * static_cast<float>(i), 0) * k, vec2(0.08f, 0.62f) * k);
                d.detail.rect(at + vec2(0, 0.17f) * k, vec2(0.98f, 0.07f) * k);
                d.detail.rect(at + vec2(0, -0.17f) * k, vec2(0.98f, 0.07f) * k);
            } else if (*glyph(s) == '\0') {
                // A bus from the side (the seaport and the airport have their glyphs instead).
                d.shape.rect(at + vec2(0, 0.03f) * k, vec2(0.98f, 0.46f) * k);
                // Windows 0.15 wide at a step of 0.2, centred from -0.33 to 0.27, which leaves
                // 0.05 of body between them.
                for (int i = 0; i < 4; ++i)
                    d.detail.rect(at + vec2(-0.33f + 0.2f * static_cast<float>(i), 0.1f) * k, vec2(0.15f, 0.16f) * k);
                // The body's underside is at -0.2, so the wheels, reaching from -0.33 to -0.11,
                // overlap it and stick out below.
                d.shape.disc(at + vec2(-0.27f, -0.22f) * k, 0.11f * k);
                d.shape.disc(at + vec2(0.27f, -0.22f) * k, 0.11f * k);
            }
            d.ink = Ink::Transport;
            break;
        case tycoon::LandType::Jail:
        case tycoon::LandType::GoToJail:
            // Bars in a frame.
            d.shape.rect(at + vec2(0, 0.36f) * k, vec2(0.84f, 0.08f) * k);
            d.shape.rect(at + vec2(0, -0.36f) * k, vec2(0.84f, 0.08f) * k);
            // The bars end at 0.36 above and below, the middle of the frame's beams, so no gap
            // shows where they meet.
            for (int i = 0; i < 5; ++i) d.shape.rect(at + vec2(-0.36f + 0.18f * static_cast<float>(i), 0) * k, vec2(0.06f, 0.72f) * k);
            // Both squares share the same bars; only the ink tells them apart.
            d.ink = s.type == tycoon::LandType::Jail ? Ink::Dark : Ink::Tax;
            break;
        case tycoon::LandType::Parking:
            d.shape.ring(at, 0.4f * k, 0.47f * k);
            d.ink = Ink::Transport;
            break;
        default:
            return d;
    }
    return d;
}

// The glyph standing for a square's kind, or "" when it has a drawn picture instead. Transports
// and companies are told apart by their English titles on the shipped board; one of another
// title gets the bus or the lightning.
const char* glyph(const tycoon::SquareData& s) {
    switch (s.type) {
        case tycoon::LandType::Chance: return "?";
        case tycoon::LandType::Tax: return s.id == 4 ? "%" : "\u2666";  // income, luxury
        case tycoon::LandType::Company: return s.titleEnglish.find("Water") != std::string::npos ? "\u2248" : "\u26A1";
        case tycoon::LandType::Transport:
            // The title search is case-sensitive. The empty string returned for other titles is
            // never null, so drawing() can read its first character.
            if (s.titleEnglish.find("Sea") != std::string::npos) return "\u2693";
            if (s.titleEnglish.find("Air") != std::string::npos) return "\u2708";
            return "";
        case tycoon::LandType::Parking: return "P";
        default: return "";
    }
}

glm::vec4 glyphColor(const tycoon::SquareData& s) {
    switch (s.type) {
        case tycoon::LandType::Chance: return palette::kChanceInk;
        case tycoon::LandType::Tax: return palette::kTaxInk;
        case tycoon::LandType::Company: return palette::kCompanyInk;
        // Also serves parking, so its letter matches the ink of the ring around it.
        default: return palette::kTransportInk;
    }
}

}  // namespace scenes::icons
