// The flag and character pictures: registered without painting, painted from the emoji font on
// first use, each flag recognisably its country's, and every name from outside kept inside the set.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/render/ColorEmoji.h"
#include "engine/render/Sprite.h"
#include "game/l10n/PlayerDataScript.h"
#include "scenes/Pictures.h"

namespace {

using engine::Image;
using tycoon::PlayerDataScript;

// The share of a picture's opaque pixels near a colour (bytes, within tolerance per channel).
double share(const Image& img, std::array<int, 3> rgb, int x0, int y0, int x1, int y1, int tolerance = 40) {
    int near = 0, opaque = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = img.at(x, y);
            if (p[3] < 200) continue;
            ++opaque;
            if (std::abs(p[0] - rgb[0]) <= tolerance && std::abs(p[1] - rgb[1]) <= tolerance && std::abs(p[2] - rgb[2]) <= tolerance) ++near;
        }
    return opaque ? static_cast<double>(near) / opaque : 0.0;
}

const Image& flag(std::string_view country) {
    engine::Sprite* s = PlayerDataScript::getFlag(country);
    EXPECT_NE(s, nullptr) << country;
    static const Image none;
    return s ? s->texture->image() : none;
}

TEST(Pictures, EveryCountryHasAFlagInTheFolderAndRegisteringPaintsNothing) {
    scenes::registerPictures();
    const auto flags = engine::SpriteRegistry::instance().folder("Flags");
    ASSERT_EQ(flags.size(), PlayerDataScript::russianEnglishList().size());
    for (const auto& [english, russian] : PlayerDataScript::russianEnglishList()) {
        engine::Sprite* s = PlayerDataScript::getFlag(english);
        ASSERT_NE(s, nullptr) << english;
        EXPECT_EQ(s->name, english);
    }
    for (int i = 0; i < PlayerDataScript::kCharacterCount; ++i) {
        engine::Sprite* s = PlayerDataScript::getCharacterSprite(i);
        ASSERT_NE(s, nullptr) << i;
        EXPECT_EQ(s->name, std::to_string(i));
    }
    // Registering again adds nothing, and a picture nobody asked for holds no pixels.
    scenes::registerPictures();
    EXPECT_EQ(engine::SpriteRegistry::instance().folder("Flags").size(), flags.size());
    EXPECT_FALSE(PlayerDataScript::getFlag("Peru")->texture->holdsPixels());
}

TEST(Pictures, FlagsAreTheirCountriesFlags) {
    scenes::registerPictures();
    if (!engine::ColorEmoji::instance().has(scenes::flagEmoji("Japan"))) GTEST_SKIP() << "no colour emoji font";
    // Japan: white with a red disc in the middle.
    const Image& japan = flag("Japan");
    ASSERT_EQ(japan.width, scenes::kFlagWidth);
    ASSERT_EQ(japan.height, scenes::kFlagHeight);
    EXPECT_GT(share(japan, {255, 255, 255}, 0, 0, japan.width, japan.height), 0.6);
    EXPECT_GT(share(japan, {188, 0, 45}, 28, 20, 36, 28, 60), 0.9);
    // Ukraine: blue above yellow.
    const Image& ukraine = flag("Ukraine");
    EXPECT_GT(share(ukraine, {0, 87, 183}, 0, 10, 64, 20, 60), 0.8);
    EXPECT_GT(share(ukraine, {255, 215, 0}, 0, 30, 64, 38, 60), 0.8);
    // The globe of "Earth" is mostly blue and green, and Artsakh (no flag in the font) is
    // painted: red on top, orange at the bottom, white in the pattern at the fly.
    const Image& earth = flag("Earth");
    EXPECT_LT(share(earth, {255, 255, 255}, 0, 0, earth.width, earth.height), 0.2);
    EXPECT_TRUE(scenes::flagEmoji("Artsakh").empty());
    const Image& artsakh = flag("Artsakh");
    EXPECT_GT(share(artsakh, {217, 0, 18}, 0, 10, 30, 18, 10), 0.9);
    EXPECT_GT(share(artsakh, {242, 168, 0}, 0, 30, 30, 38, 10), 0.9);
    EXPECT_GT(share(artsakh, {255, 255, 255}, 40, 0, 64, 48, 10), 0.05);
}

TEST(Pictures, EveryFlagAndCharacterComesFromTheFontButTheOnePaintedHere) {
    scenes::registerPictures();
    if (!engine::ColorEmoji::instance().has(scenes::flagEmoji("Japan"))) GTEST_SKIP() << "no colour emoji font";
    std::string missing;
    for (const auto& [english, russian] : PlayerDataScript::russianEnglishList())
        if (english != "Artsakh" && !engine::ColorEmoji::instance().has(scenes::flagEmoji(english))) missing += " " + english;
    EXPECT_EQ(missing, "");
    for (int i = 0; i < PlayerDataScript::kCharacterCount; ++i) {
        const Image& img = PlayerDataScript::getCharacterSprite(i)->texture->image();
        int opaque = 0;
        for (int k = 3; k < static_cast<int>(img.pixels.size()); k += 4) opaque += img.pixels[k] > 200;
        EXPECT_GT(opaque, img.width * img.height / 3) << "character " << i;
    }
}

// Names from other players are looked up, never followed: each gets the flag of "Earth", and
// nothing names a file (the pictures come from the font, whose path is the program's own).
TEST(Pictures, ANameFromOutsideGetsTheFallbackFlag) {
    scenes::registerPictures();
    engine::Sprite* earth = PlayerDataScript::getFlag("Earth");
    ASSERT_NE(earth, nullptr);
    const std::string hostile[] = {"../../etc/passwd", "", std::string(10240, 'A'), "Flags/../x", std::string("Japan\0x", 7),
                                   "Ja\npan", "\x01\x7F", "japan", "Japan "};
    for (const std::string& name : hostile) {
        EXPECT_EQ(PlayerDataScript::flagResourcePath(name), "Flags/Earth") << name.size();
        EXPECT_EQ(PlayerDataScript::getFlag(name), earth) << name.size();
    }
    EXPECT_EQ(PlayerDataScript::getCharacterSprite(-1), PlayerDataScript::getCharacterSprite(0));
    EXPECT_EQ(PlayerDataScript::getCharacterSprite(1 << 30), PlayerDataScript::getCharacterSprite(0));
}

}  // namespace
