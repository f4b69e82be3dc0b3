// Meshes, pictures, sprites, materials and text layout: what the renderer is given.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/render/Font.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Utf8.h"

using namespace engine;

namespace {

TEST(RenderMesh, BuiltInShapesAreValidAndFaceOutward) {
    const std::pair<const char*, std::shared_ptr<const Mesh>> shapes[] = {
        {"cube", Mesh::cube()},         {"sphere", Mesh::sphere()}, {"cylinder", Mesh::cylinder()},
        {"cone", Mesh::cone()},         {"roundedBox", Mesh::roundedBox({2, 1, 1.5f}, 0.3f, 3)},
        {"sharpBox", Mesh::roundedBox({1, 1, 1}, 0, 3)},
    };
    for (const auto& [name, m] : shapes) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(m->isValid());
        ASSERT_FALSE(m->indices.empty());
        // Each three indices make one triangle; the check on its position and the one on its
        // stored normal both start from the winding order.
        for (size_t t = 0; t < m->indices.size(); t += 3) {
            const glm::vec3 a = m->positions[m->indices[t]], b = m->positions[m->indices[t + 1]],
                            c = m->positions[m->indices[t + 2]];
            const glm::vec3 n = glm::cross(b - a, c - a);
            // A triangle without area has a cross product near zero, so it faces no direction and
            // would fail both checks below.
            if (glm::length(n) < 1e-6f) continue;  // degenerate at a pole or tip
            // Every shape is convex around the origin: front faces point away from it.
            ASSERT_GT(glm::dot(n, (a + b + c) / 3.0f), 0.0f) << "triangle " << t / 3;
            // The stored normal must lie on the same side as the winding, or lighting and face
            // culling would disagree. The first corner stands for the triangle.
            ASSERT_GT(glm::dot(n, m->normals[m->indices[t]]), 0.0f) << "normal of triangle " << t / 3;
        }
        for (const auto& n : m->normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
    }
    const auto box = Mesh::roundedBox({2, 1, 1.5f}, 0.3f, 3);
    // The size given is the full extent, rounding included: a width of 2 ends at x = 1 and a
    // height of 1 starts at y = -0.5.
    EXPECT_NEAR(box->boundsMax().x, 1.0f, 1e-5f);
    EXPECT_NEAR(box->boundsMin().y, -0.5f, 1e-5f);
    // The quad faces a camera that looks along +z.
    EXPECT_EQ(Mesh::quad()->normals[0], glm::vec3(0, 0, -1));
}

TEST(RenderMesh, GeneratedMeshGetsNormalsAndBadArraysAreRefused) {
    // No normals are passed in, so they must come from the winding: (0,1,0) cross (1,0,0) is
    // (0,0,-1).
    auto m = Mesh::fromArrays({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 2});
    ASSERT_TRUE(m->isValid());
    EXPECT_NEAR(glm::distance(m->normals[0], glm::vec3(0, 0, -1)), 0.0f, 1e-6f);
    const auto v = m->version();
    // Writing into positions directly passes through no method, so markChanged is what moves the
    // version on.
    m->positions[0].z = 0.1f;
    m->markChanged();
    EXPECT_GT(m->version(), v);
    // Indices 1 and 2 point past the single vertex.
    EXPECT_FALSE(Mesh::fromArrays({{0, 0, 0}}, {0, 1, 2})->isValid());
    // Both indices are in range here, but two of them do not make a whole triangle.
    EXPECT_FALSE(Mesh::fromArrays({{0, 0, 0}, {1, 0, 0}}, {0, 1})->isValid());
}

TEST(RenderImage, PngRoundTripAndClearErrors) {
    const auto dir = std::filesystem::temp_directory_path() / "tycoon_render_image";
    std::filesystem::create_directories(dir);
    Image img(3, 2, 10, 20, 30, 255);
    // One odd byte in the last corner breaks the uniform colour, so flipped rows or columns would
    // show in the comparison.
    img.at(2, 1)[0] = 250;
    std::string error;
    ASSERT_TRUE(writePng(dir / "a.png", img, &error)) << error;
    Image back;
    ASSERT_TRUE(loadPng(dir / "a.png", back, &error)) << error;
    EXPECT_EQ(back.pixels, img.pixels);

    // back still holds the picture from the good load; both failing loads reuse it so that the
    // last check can show it unchanged.
    EXPECT_FALSE(loadPng(dir / "missing.png", back, &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    std::ofstream(dir / "junk.png") << "not a png at all";
    EXPECT_FALSE(loadPng(dir / "junk.png", back, &error));
    EXPECT_NE(error.find("not a picture"), std::string::npos) << error;
    EXPECT_EQ(back.pixels, img.pixels) << "a failed load leaves the picture as it was";
    std::filesystem::remove_all(dir);
}

TEST(RenderSprite, RegistryFindsByPathAndListsFoldersInOrder) {
    const auto dir = std::filesystem::temp_directory_path() / "tycoon_render_flags";
    std::filesystem::create_directories(dir);
    // Written out of alphabetical order, so the sorted names expected further down cannot come
    // from the order of creation.
    for (const char* n : {"Russia", "Earth", "Brazil"}) ASSERT_TRUE(writePng(dir / (std::string(n) + ".png"), Image(4, 2)));
    // The unreadable file must not stop the others from loading: the count stays at 3, and the
    // error text names the file that was left out.
    std::ofstream(dir / "Broken.png") << "junk";
    SpriteRegistry reg;
    std::string error;
    EXPECT_EQ(reg.loadDirectory(dir, "Flags", &error), 3);
    EXPECT_NE(error.find("Broken.png"), std::string::npos) << error;
    // This entry and the next must stay out of folder("Flags"): one is in another folder, the
    // other a level deeper.
    reg.add("Characters/3", Sprite::create("3", Texture::fromImage(Image(8, 8))));
    reg.add("Flags/Sub/Deep", Sprite::create("Deep", Texture::fromImage(Image(1, 1))));

    Sprite* earth = reg.find("Flags/Earth");
    ASSERT_NE(earth, nullptr);
    EXPECT_EQ(earth->name, "Earth");
    // The 4 by 2 pixel picture measures 0.04 by 0.02 units, which is 100 pixels to the unit.
    EXPECT_EQ(earth->size(), glm::vec2(0.04f, 0.02f));
    EXPECT_EQ(reg.find("Flags/Mars"), nullptr);
    std::vector<std::string> names;
    for (Sprite* s : reg.folder("Flags")) names.push_back(s->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Brazil", "Earth", "Russia"}));
    std::filesystem::remove_all(dir);
}

TEST(RenderMaterial, RendererCopiesItsMaterialOnlyWhenAskedAndTemplateCopiesShareAgain) {
    Engine e(1);
    auto red = Material::create({1, 0, 0, 1});
    auto& tpl = e.activeScene().createTemplate("Button");
    tpl.addComponent<MeshRenderer>(Mesh::cube(), red);
    GameObject& a = e.instantiate(tpl);
    GameObject& b = e.instantiate(tpl);
    auto* ra = a.getComponent<MeshRenderer>();
    auto* rb = b.getComponent<MeshRenderer>();
    EXPECT_EQ(ra->sharedMaterial(), red.get());
    // Asking for material() gives this renderer its own copy before the colour is written, so red
    // and the other instance keep their colour.
    ra->material().color = {0, 1, 0, 1};
    EXPECT_NE(ra->sharedMaterial(), red.get());
    EXPECT_EQ(red->color, glm::vec4(1, 0, 0, 1)) << "the shared material is untouched";
    EXPECT_EQ(rb->sharedMaterial(), red.get());
    // a now owns a private copy. Instantiating from it shares that copy with c instead of making
    // another or going back to red.
    GameObject& c = e.instantiate(a);
    EXPECT_EQ(c.getComponent<MeshRenderer>()->sharedMaterial(), ra->sharedMaterial());

    // A material held by plain pointer (the game's seat materials) can be set too.
    Material* seat = red.get();
    rb->setMaterial(seat);
    EXPECT_EQ(rb->sharedMaterial(), seat);
    Material onStack;
    rb->setSharedMaterial(&onStack);
    EXPECT_EQ(rb->sharedMaterial(), &onStack);
    // onStack is declared after the engine and so is destroyed before it. Clearing the pointer
    // keeps the renderer from holding a dead material while the engine shuts down.
    rb->setSharedMaterial(nullptr);
}

TEST(RenderText, DecodesUtf8AndReplacesBadBytes) {
    // The four characters take one, two, three and four bytes, so each length of UTF-8 sequence is
    // decoded once.
    EXPECT_EQ(decodeUtf8("Aж€😀"), (std::u32string{U'A', U'ж', U'€', U'😀'}));
    // The literal is split because "\xffb" would be read as one longer hex escape. The bad byte
    // becomes a single U+FFFD and decoding goes on with the next character.
    EXPECT_EQ(decodeUtf8("a\xff" "b"), (std::u32string{U'a', 0xFFFD, U'b'}));
    EXPECT_EQ(decodeUtf8("\xd0"), (std::u32string{0xFFFD}));            // cut short
    EXPECT_EQ(decodeUtf8("\xc0\xaf"), (std::u32string{0xFFFD, 0xFFFD}));  // overlong '/'
    std::string typed = "Имя";
    // The last letter takes two bytes; removing just one would leave a broken sequence at the end.
    popLastCodePoint(typed);
    EXPECT_EQ(typed, "Им");
}

TEST(RenderText, GlyphsAreMadeOnDemandForLatinCyrillicAndOthers) {
    std::string error;
    FontAtlas* atlas = FontAtlas::get(false, 32, &error);
    ASSERT_NE(atlas, nullptr) << error;
    // Growth is measured from here, because the atlas may already hold glyphs before this test
    // asks for its own.
    const int before = atlas->glyphCount();
    const TextLayout lay = atlas->layout("Щ");
    EXPECT_EQ(atlas->glyphCount(), before + 1);
    ASSERT_EQ(lay.quads.size(), 1u);
    EXPECT_GT(lay.quads[0].p1.x - lay.quads[0].p0.x, 10.0f);
    atlas->layout("Щ");
    EXPECT_EQ(atlas->glyphCount(), before + 1) << "made once";
    // A character the font lacks still takes a place (its empty box), so nothing vanishes.
    EXPECT_EQ(atlas->layout("\u4e00").quads.size(), 1u);
    FontAtlas* bold = FontAtlas::get(true, 32);
    ASSERT_NE(bold, nullptr);
    EXPECT_GT(bold->layout("Tycoon").width, atlas->layout("Tycoon").width) << "bold is wider";
}

TEST(RenderText, AnchorAndAlignmentPlaceTheBlock) {
    Engine e(1);
    auto& t = e.createObject("T").addComponent<TextMesh>();
    t.text = "Wide line\nab";
    t.characterSize = 2;
    // Finds the box around all glyph quads of the current layout. The corners start inside out, so
    // the first quad replaces both.
    auto bounds = [&] {
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const GlyphQuad& q : t.layoutLocal().quads) {
            lo = glm::min(lo, q.p0);
            hi = glm::max(hi, q.p1);
        }
        return std::make_pair(lo, hi);
    };
    t.anchor = TextMesh::Anchor::MiddleCenter;
    auto [lo, hi] = bounds();
    EXPECT_NEAR(lo.x + hi.x, 0.0f, 0.2f);
    EXPECT_NEAR(lo.y + hi.y, 0.0f, 0.6f);
    t.anchor = TextMesh::Anchor::UpperLeft;
    std::tie(lo, hi) = bounds();
    // With y pointing up, a block hung from its upper left corner runs right and down from the
    // origin; the lower right anchor below mirrors this.
    EXPECT_GE(lo.x, -0.05f);
    EXPECT_LE(hi.y, 0.05f);
    t.anchor = TextMesh::Anchor::LowerRight;
    std::tie(lo, hi) = bounds();
    EXPECT_LE(hi.x, 0.05f);
    EXPECT_GE(lo.y, -0.05f);

    // Lines are characterSize apart; fontSize scales that.
    const TextLayout lay = t.layoutLocal();
    EXPECT_NEAR(lay.lineAdvance, 2.0f, 1e-4f);
    t.fontSize = 5;
    // Setting fontSize to 5 halves the advance from 2 units to 1, with characterSize unchanged.
    EXPECT_NEAR(t.layoutLocal().lineAdvance, 1.0f, 1e-4f);

    // Centred lines share a middle.
    t.alignment = TextAlignment::Center;
    const TextLayout c = t.layoutLocal();
    float firstLo = 1e9f, firstHi = -1e9f, lastLo = 1e9f, lastHi = -1e9f;
    for (const GlyphQuad& q : c.quads) {
        // A quad belongs to the second line when its bottom is more than half an advance below
        // that of the first glyph. The advance is 1 here, so the limit is 0.5, which leaves room
        // for letters of different depth on one line.
        const bool second = q.p0.y < c.quads.front().p0.y - c.lineAdvance * 0.5f;
        (second ? lastLo : firstLo) = std::min(second ? lastLo : firstLo, q.p0.x);
        (second ? lastHi : firstHi) = std::max(second ? lastHi : firstHi, q.p1.x);
    }
    EXPECT_NEAR((firstLo + firstHi) * 0.5f, (lastLo + lastHi) * 0.5f, 0.1f);
}

TEST(RenderText, WrapsAtWordsToAWidth) {
    FontAtlas* atlas = FontAtlas::get(false, 16);
    ASSERT_NE(atlas, nullptr);
    const TextLayout one = atlas->layout("alpha beta gamma delta");
    // The limit is 60% of the width measured on one line, so it follows the font, and the text
    // cannot fit without at least one break.
    const TextLayout wrapped = atlas->layout("alpha beta gamma delta", TextAlignment::Left, 1.0f, one.width * 0.6f);
    EXPECT_EQ(one.lineWidths.size(), 1u);
    EXPECT_GE(wrapped.lineWidths.size(), 2u);
    for (float w : wrapped.lineWidths) EXPECT_LE(w, one.width * 0.6f);
}

// A name too long for its label shrinks a little, and past that ends in an ellipsis, cut between
// characters; text that fits, several lines, or no width to fit are left as they are.
TEST(RenderText, FitsAWidthByShrinkingThenCutting) {
    Engine e(1);
    auto& t = e.createObject("T").addComponent<TextMesh>();
    t.characterSize = 1.0f;
    t.text = "Ann";
    // Widths below are multiples of this measured one, so the cases do not depend on the font's
    // exact letter sizes.
    const float annWidth = t.layoutLocal().width;
    const struct {
        const char* text;
        float width;        // fitWidth, in widths of "Ann"
        bool shrinks, cut;  // drawn smaller; ends in an ellipsis
    } cases[] = {
        {"Ann", 1.01f, false, false},
        {"Ann", 0.0f, false, false},  // no width: never fitted
        {"Annabel", 1.9f, true, false},
        {"Maximilian Alexander", 2.3f, true, true},
        {"Александра Владимировна", 2.3f, true, true},  // two bytes a letter
        {"Anna\nBartholomew Longname", 2.3f, true, false},  // several lines only shrink
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        t.text = c.text;
        // The same object serves all the cases, so text and width are both set again before each
        // fit.
        t.fitWidth = c.width * annWidth;
        const TextMesh::Fit fit = t.fit();
        EXPECT_EQ(fit.scale < 1.0f, c.shrinks);
        // Shrinking stops at minFitScale. A single line that is still too wide there is cut, which
        // is why the long names expect both flags.
        EXPECT_GE(fit.scale, t.minFitScale);
        const bool cut = fit.text.size() >= 3 && fit.text.ends_with("\u2026");
        EXPECT_EQ(cut, c.cut) << fit.text;
        if (cut) {
            EXPECT_LT(fit.text.size(), t.text.size());
            // The ellipsis is three bytes in UTF-8 and is taken off first. rfind with position 0
            // can match at the very start alone, so the rest must be a prefix of the original
            // text.
            EXPECT_EQ(t.text.rfind(fit.text.substr(0, fit.text.size() - 3), 0), 0u) << "a start of the text";
            // A cut between the two bytes of a Cyrillic letter would decode to U+FFFD.
            for (char32_t cp : decodeUtf8(fit.text)) EXPECT_NE(cp, U'\uFFFD') << "cut inside a letter: " << fit.text;
        } else {
            EXPECT_EQ(fit.text, t.text);
        }
        // Text of several lines is left out because it is not cut, so at the smallest scale it may
        // still be too wide. Without a width there is nothing to hold it to.
        if (c.width > 0 && t.text.find('\n') == std::string::npos) {
            // The small factor allows for float rounding when the scaled width lands right on the
            // limit.
            EXPECT_LE(t.layoutLocal().width, t.fitWidth * 1.0001f);
        }
    }
}

}  // namespace
