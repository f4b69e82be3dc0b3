#include "scenes/PopupImages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Font.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/board/BoardData.h"
#include "game/board/LandScript.h"
#include "game/board/LandsController.h"
#include "scenes/Palette.h"
#include "scenes/SquareIcons.h"

namespace scenes {
namespace {

using glm::vec2;
using glm::vec4;

constexpr int kHeight = 120;
constexpr int kWidth = static_cast<int>(kHeight * kPopupImageAspect);
constexpr float kRadius = 12.0f;     // the card's corners, pixels
constexpr int kBand = 34;            // a country's colour band, pixels
constexpr int kSamples = 4;          // per pixel and axis, for the drawings' edges

// Blends colour c over the pixel at coverage a (0..1).
void blend(engine::Image& image, int x, int y, const vec4& c, float a) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height || a <= 0.0f) return;
    std::uint8_t* p = image.at(x, y);
    a = std::min(a * c.a, 1.0f);
    for (int i = 0; i < 3; ++i)
        p[i] = static_cast<std::uint8_t>(std::lround(static_cast<float>(p[i]) * (1.0f - a) + c[i] * 255.0f * a));
    p[3] = static_cast<std::uint8_t>(std::lround(static_cast<float>(p[3]) * (1.0f - a) + 255.0f * a));
}

// The card: opaque inside its rounded corners, see-through outside, with a soft edge.
void paintCard(engine::Image& image, const vec4& color) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const vec2 inner = glm::clamp(p, vec2(kRadius), vec2(image.width, image.height) - vec2(kRadius));
            const float d = glm::length(p - inner) - kRadius;
            const float a = std::clamp(0.5f - d, 0.0f, 1.0f);
            std::uint8_t* px = image.at(x, y);
            for (int i = 0; i < 3; ++i) px[i] = static_cast<std::uint8_t>(std::lround(color[i] * 255.0f));
            px[3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
        }
}

// A band over the top rows, keeping the card's corners.
void paintBand(engine::Image& image, const vec4& color, int rows) {
    for (int y = 0; y < rows && y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            std::uint8_t* px = image.at(x, y);
            for (int i = 0; i < 3; ++i) px[i] = static_cast<std::uint8_t>(std::lround(color[i] * 255.0f));
        }
}

// The triangles of a drawing, in its own units (y up), centred on centre at scale pixels a unit.
void paintFlat(engine::Image& image, const icons::Flat& flat, vec2 centre, float scale, const vec4& color) {
    if (flat.empty()) return;
    const auto& pos = flat.positions();
    const auto& idx = flat.indices();
    vec2 lo(1e9f), hi(-1e9f);
    std::vector<vec2> pts;
    pts.reserve(pos.size());
    for (const auto& p : pos) {
        const vec2 q = centre + vec2(p.x, -p.y) * scale;
        pts.push_back(q);
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x))), x1 = std::min(image.width - 1, static_cast<int>(std::ceil(hi.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(lo.y))), y1 = std::min(image.height - 1, static_cast<int>(std::ceil(hi.y)));
    if (x1 < x0 || y1 < y0) return;
    // Coverage per sample, so triangles sharing an edge leave no seam.
    const int w = (x1 - x0 + 1) * kSamples, h = (y1 - y0 + 1) * kSamples;
    std::vector<std::uint8_t> inside(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    const auto edge = [](vec2 a, vec2 b, vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        vec2 a = pts[idx[t]], b = pts[idx[t + 1]], c = pts[idx[t + 2]];
        if (edge(a, b, c) < 0) std::swap(b, c);
        const vec2 tlo = glm::min(a, glm::min(b, c)), thi = glm::max(a, glm::max(b, c));
        const int sx0 = std::max(0, static_cast<int>((tlo.x - static_cast<float>(x0)) * kSamples));
        const int sx1 = std::min(w - 1, static_cast<int>((thi.x - static_cast<float>(x0)) * kSamples) + 1);
        const int sy0 = std::max(0, static_cast<int>((tlo.y - static_cast<float>(y0)) * kSamples));
        const int sy1 = std::min(h - 1, static_cast<int>((thi.y - static_cast<float>(y0)) * kSamples) + 1);
        for (int sy = sy0; sy <= sy1; ++sy)
            for (int sx = sx0; sx <= sx1; ++sx) {
                const vec2 p(static_cast<float>(x0) + (static_cast<float>(sx) + 0.5f) / kSamples,
                             static_cast<float>(y0) + (static_cast<float>(sy) + 0.5f) / kSamples);
                if (edge(a, b, p) >= 0 && edge(b, c, p) >= 0 && edge(c, a, p) >= 0)
                    inside[static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)] = 1;
            }
    }
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int n = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    n += inside[static_cast<size_t>((y - y0) * kSamples + sy) * static_cast<size_t>(w) +
                                static_cast<size_t>((x - x0) * kSamples + sx)];
            blend(image, x, y, color, static_cast<float>(n) / (kSamples * kSamples));
        }
}

// Text laid out by the font at pixelSize, its block centred on centre (maxWidth > 0 wraps).
void paintText(engine::Image& image, const std::string& text, bool bold, int pixelSize, vec2 centre, float maxWidth,
               const vec4& color) {
    std::string error;
    engine::FontAtlas* font = engine::FontAtlas::get(bold, pixelSize, &error);
    if (!font) {
        engine::log::error("popup picture: " + error);
        return;
    }
    const engine::TextLayout layout = font->layout(text, engine::TextAlignment::Center, 1.0f, maxWidth);
    const auto pages = font->pages();
    // Layout: x right from the block's left, y up from the first baseline.
    const float top = centre.y - layout.height() / 2.0f + layout.ascender;  // the first baseline, image rows
    for (const engine::GlyphQuad& q : layout.quads) {
        if (q.page < 0 || static_cast<size_t>(q.page) >= pages.size()) continue;
        const engine::Texture& page = *pages[static_cast<size_t>(q.page)];
        const auto& alpha = page.alphaPixels();
        const int pw = page.width(), ph = page.height();
        const float left = centre.x - layout.width / 2.0f + q.p0.x, right = centre.x - layout.width / 2.0f + q.p1.x;
        const float upper = top - q.p1.y, lower = top - q.p0.y;
        for (int y = static_cast<int>(std::floor(upper)); y < static_cast<int>(std::ceil(lower)); ++y)
            for (int x = static_cast<int>(std::floor(left)); x < static_cast<int>(std::ceil(right)); ++x) {
                const float fx = (static_cast<float>(x) + 0.5f - left) / (right - left);
                const float fy = (static_cast<float>(y) + 0.5f - upper) / (lower - upper);
                const float u = q.uv0.x + fx * (q.uv1.x - q.uv0.x);
                const float v = q.uv1.y + fy * (q.uv0.y - q.uv1.y);
                const int ax = std::clamp(static_cast<int>(u * static_cast<float>(pw)), 0, pw - 1);
                const int ay = std::clamp(static_cast<int>((1.0f - v) * static_cast<float>(ph)), 0, ph - 1);
                blend(image, x, y, color, alpha[static_cast<size_t>(ay) * static_cast<size_t>(pw) + static_cast<size_t>(ax)] / 255.0f);
            }
    }
    // Read, the pages' pixels go again (they are made from their glyphs when next asked for).
    for (const auto& page : pages) page->releasePixels();
}

// One square's picture, painted into a transparent image of kWidth x kHeight.
void paint(engine::Image& image, const tycoon::SquareData& s, const std::string& title, const vec4& groupColor) {
    paintCard(image, palette::kTile);
    if (s.type == tycoon::LandType::Land) {
        // The country's name is the popup's own text, over the card under the band.
        paintBand(image, groupColor, kBand);
        return;
    }
    const std::string glyph = icons::glyph(s);
    const icons::Drawing drawing = icons::drawing(s, vec2(0.0f), 1.0f);
    const bool hasIcon = !glyph.empty() || !drawing.shape.empty();
    const bool named = s.type == tycoon::LandType::Transport || s.type == tycoon::LandType::Company || !hasIcon;
    const float h = static_cast<float>(kHeight);
    const vec2 iconAt = named ? vec2(h * 0.62f, h / 2.0f) : vec2(static_cast<float>(kWidth) / 2.0f, h / 2.0f);
    if (!glyph.empty()) {
        paintText(image, glyph, true, static_cast<int>(h * 0.62f), iconAt, 0.0f, icons::glyphColor(s));
    } else if (!drawing.shape.empty()) {
        paintFlat(image, drawing.shape, iconAt, h * 0.7f, icons::color(drawing.ink));
        paintFlat(image, drawing.detail, iconAt, h * 0.7f, palette::kTile);
    }
    if (named) {
        const float left = hasIcon ? h * 1.2f : 0.0f;
        const float width = static_cast<float>(kWidth) - left - 18.0f;
        paintText(image, title, true, 34, vec2(left + width / 2.0f + (hasIcon ? 0.0f : 9.0f), h / 2.0f), width, palette::kInk);
    }
}

// Keeps the pictures' materials as long as the scene (the squares hold plain pointers).
class PopupImages : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Material>> materials;
};

}  // namespace

void buildPopupImages(engine::Scene& scene, const tycoon::BoardLoad& board, tycoon::LandsController& lands) {
    auto& holder = scene.createObject("PopupImages").addComponent<PopupImages>();
    // The squares as the skeleton made them: children named by their ids (the controller
    // gathers them later).
    for (engine::Transform* child : lands.transform().children()) {
        auto* land = child->gameObject().getComponent<tycoon::LandScript>();
        const std::string& name = child->gameObject().name;
        const int id = std::atoi(name.c_str());
        if (!land || name != std::to_string(id) || id < 0 || static_cast<size_t>(id) >= board.squares.size()) continue;
        const tycoon::SquareData& square = board.squares[static_cast<size_t>(id)];
        vec4 groupColor(1.0f);
        if (square.group >= 0 && static_cast<size_t>(square.group) < board.groupColors.size())
            groupColor = board.groupColors[static_cast<size_t>(square.group)];
        // Painted when the renderer first uploads it, in the language of that moment; the
        // pixels go once the GL holds them.
        auto texture = std::make_shared<engine::Texture>();
        texture->name = "popup" + name;
        texture->mipmaps = false;
        texture->filterMode = engine::FilterMode::Bilinear;
        texture->setImageSource(kWidth, kHeight, [square, land, groupColor](engine::Image& image) {
            paint(image, square, land->title(), groupColor);
        });
        auto material = engine::Material::create(texture, false);
        material->transparent = true;
        land->popupImage = material.get();
        holder.materials.push_back(std::move(material));
    }
}

void fitPopupImage(engine::MeshRenderer& picture, float width) {
    picture.mesh = engine::Mesh::quad();
    picture.transform().setLocalScale({width, width / kPopupImageAspect, 1.0f});
}

}  // namespace scenes
