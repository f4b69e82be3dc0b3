/*
 * Supplies the flag and character pictures as sprites found by resource path. registerPictures
 * adds one sprite per table entry, each with a function that paints its image later. When such a
 * function runs it tries the colour emoji font first, and falls back to a drawing made here when
 * there is no emoji to ask for or the font's paint returns false. A flag goes from English name to
 * country code to a pair of regional indicators, while a character goes straight from its number
 * to an emoji. The tables are constant; only registration takes a lock.
 */
#include "scenes/Pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <mutex>

#include "engine/render/ColorEmoji.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "game/l10n/PlayerDataScript.h"

namespace scenes {
namespace {

// Each country with its two-letter country code, whose regional indicators make its flag in
// the font; "" for the globe of "Earth" and for "Artsakh", which has no code.
struct CountryFlag {
    // The lookup key and also the name in the flag's resource path, so callers must spell it
    // exactly this way.
    const char* country;
    // Either empty or capital letters A to Z, because regionalIndicators counts from 'A'. It must
    // not be null: flagEmoji reads its first character to tell an empty code.
    const char* code;
};
// The search is linear, so the order of rows carries no meaning, but names must be unique since
// the first match wins. Comparison is byte by byte: the row for CI holds a plain o followed by the
// combining accent U+0302, and a curly apostrophe, so a name with a precomposed letter does not
// match it.
constexpr CountryFlag kFlags[] = {
    {"Afghanistan", "AF"},
    {"Albania", "AL"},
    {"Algeria", "DZ"},
    {"Andorra", "AD"},
    {"Angola", "AO"},
    {"Antigua and Barbuda", "AG"},
    {"Argentina", "AR"},
    {"Armenia", "AM"},
    {"Artsakh", ""},
    {"Australia", "AU"},
    {"Austria", "AT"},
    {"Bahamas", "BS"},
    {"Bahrain", "BH"},
    {"Bangladesh", "BD"},
    {"Barbados", "BB"},
    {"Belarus", "BY"},
    {"Belgium", "BE"},
    {"Belize", "BZ"},
    {"Benin", "BJ"},
    {"Bhutan", "BT"},
    {"Bolivia", "BO"},
    {"Bosnia and Herzegovina", "BA"},
    {"Botswana", "BW"},
    {"Brazil", "BR"},
    {"Brunei", "BN"},
    {"Bulgaria", "BG"},
    {"Burkina Faso", "BF"},
    {"Burundi", "BI"},
    {"Cambodia", "KH"},
    {"Cameroon", "CM"},
    {"Canada", "CA"},
    {"Cape Verde", "CV"},
    {"Central African Republic", "CF"},
    {"Chad", "TD"},
    {"Chile", "CL"},
    {"China", "CN"},
    {"Colombia", "CO"},
    {"Comoros", "KM"},
    {"Congo-Brazzaville", "CG"},
    {"Congo-Kinshasa", "CD"},
    {"Costa Rica", "CR"},
    {"Co\u0302te d\u2019Ivoire", "CI"},
    {"Croatia", "HR"},
    {"Cuba", "CU"},
    {"Cyprus", "CY"},
    {"Czechia", "CZ"},
    {"Denmark", "DK"},
    {"Djibouti", "DJ"},
    {"Dominica", "DM"},
    {"Dominican Republic", "DO"},
    {"Earth", ""},
    {"East Timor", "TL"},
    {"Ecuador", "EC"},
    {"Egypt", "EG"},
    {"El Salvador", "SV"},
    {"Equatorial Guinea", "GQ"},
    {"Estonia", "EE"},
    {"Ethiopia", "ET"},
    {"Fiji", "FJ"},
    {"Finland", "FI"},
    {"France", "FR"},
    {"Gabon", "GA"},
    {"Gambia", "GM"},
    {"Georgia", "GE"},
    {"Germany", "DE"},
    {"Ghana", "GH"},
    {"Greece", "GR"},
    {"Grenada", "GD"},
    {"Guatemala", "GT"},
    {"Guinea", "GN"},
    {"Guinea-Bissau", "GW"},
    {"Guyana", "GY"},
    {"Haiti", "HT"},
    {"Honduras", "HN"},
    {"Hungary", "HU"},
    {"Iceland", "IS"},
    {"India", "IN"},
    {"Indonesia", "ID"},
    {"Iran", "IR"},
    {"Iraq", "IQ"},
    {"Ireland", "IE"},
    {"Israel", "IL"},
    {"Italy", "IT"},
    {"Jamaica", "JM"},
    {"Japan", "JP"},
    {"Jordan", "JO"},
    {"Kazakhstan", "KZ"},
    {"Kenya", "KE"},
    {"Kiribati", "KI"},
    {"Kosovo", "XK"},
    {"Kuwait", "KW"},
    {"Kyrgyzstan", "KG"},
    {"Laos", "LA"},
    {"Latvia", "LV"},
    {"Lebanon", "LB"},
    {"Lesotho", "LS"},
    {"Liberia", "LR"},
    {"Libya", "LY"},
    {"Liechtenstein", "LI"},
    {"Lithuania", "LT"},
    {"Luxembourg", "LU"},
    {"Macedonia", "MK"},
    {"Madagascar", "MG"},
    {"Malawi", "MW"},
    {"Malaysia", "MY"},
    {"Maldives", "MV"},
    {"Mali", "ML"},
    {"Malta", "MT"},
    {"Marshall Islands", "MH"},
    {"Mauritania", "MR"},
    {"Mauritius", "MU"},
    {"Mexico", "MX"},
    {"Micronesia", "FM"},
    {"Moldova", "MD"},
    {"Monaco", "MC"},
    {"Mongolia", "MN"},
    {"Montenegro", "ME"},
    {"Morocco", "MA"},
    {"Mozambique", "MZ"},
    {"Myanmar", "MM"},
    {"Namibia", "NA"},
    {"Nauru", "NR"},
    {"Nepal", "NP"},
    {"Netherlands", "NL"},
    {"New Zealand", "NZ"},
    {"Nicaragua", "NI"},
    {"Niger", "NE"},
    {"Nigeria", "NG"},
    {"North Korea", "KP"},
    {"Norway", "NO"},
    {"Oman", "OM"},
    {"Pakistan", "PK"},
    {"Palau", "PW"},
    {"Panama", "PA"},
    {"Papua New Guinea", "PG"},
    {"Paraguay", "PY"},
    {"Peru", "PE"},
    {"Philippines", "PH"},
    {"Poland", "PL"},
    {"Portugal", "PT"},
    {"Qatar", "QA"},
    {"Romania", "RO"},
    {"Russia", "RU"},
    {"Rwanda", "RW"},
    {"Saint Kitts and Nevis", "KN"},
    {"Saint Lucia", "LC"},
    {"Samoa", "WS"},
    {"San Marino", "SM"},
    {"Saudi Arabia", "SA"},
    {"Senegal", "SN"},
    {"Serbia", "RS"},
    {"Sierra Leone", "SL"},
    {"Singapore", "SG"},
    {"Slovakia", "SK"},
    {"Slovenia", "SI"},
    {"South Africa", "ZA"},
    {"South Korea", "KR"},
    {"Spain", "ES"},
    {"Sri Lanka", "LK"},
    {"Sudan", "SD"},
    {"Sweden", "SE"},
    {"Switzerland", "CH"},
    {"Syria", "SY"},
    {"Taiwan", "TW"},
    {"Tajikistan", "TJ"},
    {"Tanzania", "TZ"},
    {"Thailand", "TH"},
    {"Trinidad & Tobago", "TT"},
    {"Tunisia", "TN"},
    {"Turkey", "TR"},
    {"Turkmenistan", "TM"},
    {"UAE", "AE"},
    {"Uganda", "UG"},
    {"UK", "GB"},
    {"Ukraine", "UA"},
    {"Uruguay", "UY"},
    {"USA", "US"},
    {"Uzbekistan", "UZ"},
    {"Vanuatu", "VU"},
    {"Vatican", "VA"},
    {"Venezuela", "VE"},
    {"Vietnam", "VN"},
    {"Western Sahara", "EH"},
    {"Yemen", "YE"},
    {"Zambia", "ZM"},
    {"Zimbabwe", "ZW"},
};
// Adding or removing a row means changing this number as well, otherwise the build stops here.
static_assert(std::size(kFlags) == 186, "one flag for every country of the list");

// Besides choosing the globe, this name serves registerPictures as the sign that registration is
// done, so it has to keep its row in kFlags.
constexpr const char* kEarth = "Earth";
constexpr const char* kGlobe = "\U0001F30D";  // the globe showing Europe and Africa

// Faces and characters, one per character number.
constexpr std::array<const char*, tycoon::PlayerDataScript::kCharacterCount> kCharacters = {
    "\U0001F600",  // grinning face
    "\U0001F60E",  // smiling face with sunglasses
    "\U0001F920",  // cowboy hat face
    "\U0001F973",  // partying face
    "\U0001F607",  // smiling face with halo
    "\U0001F913",  // nerd face
    "\U0001F9D0",  // face with monocle
    "\U0001F60F",  // smirking face
    "\U0001F916",  // robot
    "\U0001F47D",  // alien
    "\U0001F431",  // cat face
    "\U0001F436",  // dog face
    "\U0001F98A",  // fox
    "\U0001F43C",  // panda
    "\U0001F981",  // lion
    "\U0001F438",  // frog
};

using engine::Image;

// Fills columns x0 up to but not including x1, and rows likewise, with an opaque colour. The
// rectangle is clipped to the image, so callers may pass edges that stick out; an empty or
// reversed range draws nothing.
void fill(Image& img, int x0, int y0, int x1, int y1, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
            std::uint8_t* p = img.at(x, y);
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 255;
        }
}

// The flag of Artsakh: the red, blue and orange bands, and a white stepped pattern from the two
// corners of the fly meeting a third of the way in from it, in the flag's 2:1 shape.
void paintArtsakh(Image& img) {
    // The largest 2:1 area that fits the width, centred vertically. At 64 x 48, h is 32 and top is
    // 8, so rows 8 to 39 are painted and the rows above and below stay as they were.
    const int w = img.width, h = std::min(img.height, img.width / 2);
    const int top = (img.height - h) / 2;
    // Each band ends at the very expression the next one starts with, so rounding leaves no gap:
    // for h = 32 the bands are 10, 11 and 11 rows high.
    fill(img, 0, top, w, top + h / 3, 217, 0, 18);
    fill(img, 0, top + h / 3, w, top + 2 * h / 3, 0, 51, 160);
    fill(img, 0, top + 2 * h / 3, w, top + h, 242, 168, 0);
    // Stairs of five steps on each half, from the fly's corners in to the point a third of the
    // way across: a riser where each step stands, a tread where the next one begins.
    const int steps = 5, reach = w / 3, band = std::max(1, h / 16), half = h / 2;
    // The column of step s, counted inwards from the fly at the right edge. With w = 64 and reach
    // = 21, steps 0 to 4 fall on columns 64, 60, 56, 52 and 48.
    const auto stepX = [&](int s) { return w - reach * s / steps; };
    for (int y = 0; y < h; ++y) {
        // Distance to the nearer of the top and bottom rows, which makes the lower half mirror the
        // upper one.
        const int fromEdge = std::min(y, h - 1 - y);
        // With half = 16, rows 0 to 3 from the edge are step 0, row 4 is step 1 (20 / 16) and row
        // 15 is step 4 (75 / 16). The max keeps a very flat image from dividing by zero.
        const int s = std::min(steps, fromEdge * steps / std::max(1, half));
        fill(img, stepX(s) - band, top + y, stepX(s) + band, top + y + 1, 255, 255, 255);
        // The remainder tells how far the row is into its step, growing by steps per row, so the
        // test holds for about the first band rows. With half = 16 and band = 2, rows 4 and 5
        // (remainders 4 and 9) get the tread back to the previous column, and row 6 (remainder 14)
        // does not.
        if (s > 0 && (fromEdge * steps) % half < steps * band) fill(img, stepX(s) - band, top + y, stepX(s - 1) + band, top + y + 1, 255, 255, 255);
    }
}

// A globe: a blue disc with white meridians, for "Earth" and every flag the font cannot give.
void paintGlobe(Image& img) {
    // The centre lies between pixels when the size is even, 31.5 and 23.5 for 64 x 48, which keeps
    // the disc symmetrical.
    const float cx = (img.width - 1) / 2.0f, cy = (img.height - 1) / 2.0f;
    const float radius = std::min(img.width, img.height) / 2.0f - 1.0f;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Coordinates in units of the radius, so the line widths below scale with the picture.
            const float dx = (x - cx) / radius, dy = (y - cy) / radius;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Pixels outside the disc are not written at all.
            if (d > 1.0f) continue;
            std::uint8_t* p = img.at(x, y);
            // White where the pixel is near the equator, the middle meridian, an ellipse 0.55
            // times as wide as the disc, or the rim. At dy = 0.6 the disc is 0.8 wide to each
            // side, so the ellipse runs at 0.44 and |dx| from about 0.39 to 0.49 is white.
            const bool line = std::abs(dy) < 0.05f || std::abs(dx) < 0.05f ||
                              std::abs(std::sqrt(std::max(0.0f, 1.0f - dy * dy)) * 0.55f - std::abs(dx)) < 0.05f || d > 0.93f;
            p[0] = line ? 235 : 46;
            p[1] = line ? 242 : 111;
            p[2] = line ? 250 : 216;
            p[3] = 255;
        }
}

// A disc in a colour of its own for character number i, when the font cannot give its face.
void paintCharacterDisc(Image& img, int i) {
    constexpr std::array<std::array<std::uint8_t, 3>, 4> kColors = {{{230, 159, 0}, {86, 180, 233}, {0, 158, 115}, {204, 121, 167}}};
    // The four colours repeat: characters 1, 5, 9 and 13 all take the second one.
    const auto& c = kColors[static_cast<size_t>(i) % kColors.size()];
    const float r = img.width / 2.0f - 2.0f, cx = (img.width - 1) / 2.0f, cy = (img.height - 1) / 2.0f;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) {
                std::uint8_t* p = img.at(x, y);
                p[0] = c[0];
                p[1] = c[1];
                p[2] = c[2];
                p[3] = 255;
            }
}

// Turns each letter into the four UTF-8 bytes of its regional indicator; a font shows two in a row
// as one flag. "FR" gives F0 9F 87 AB and F0 9F 87 B7. An empty code gives an empty string.
std::string regionalIndicators(std::string_view code) {
    std::string out;
    for (char letter : code) {
        // U+1F1E6 + (letter - 'A') in UTF-8: F0 9F 87 A6.. (A..Z stay within one continuation byte).
        const int n = 0xA6 + (letter - 'A');
        out += "\xF0\x9F";
        out += static_cast<char>(n <= 0xBF ? 0x87 : 0x88);
        out += static_cast<char>(n <= 0xBF ? n : n - 0x40);
    }
    return out;
}

// An empty emoji skips the font altogether, which is how "Artsakh" reaches its own painter even
// with a font installed. A name not in the table ends up as the globe.
void paintFlag(std::string_view country, Image& img) {
    const std::string emoji = flagEmoji(country);
    if (!emoji.empty() && engine::ColorEmoji::instance().paint(emoji, img)) return;
    if (country == "Artsakh") paintArtsakh(img);
    else paintGlobe(img);
}

std::shared_ptr<engine::Sprite> lazySprite(std::string name, int w, int h, std::function<void(Image&)> paint) {
    // The name is still needed for the texture here, so it may be moved only in the statement
    // after.
    auto texture = engine::Texture::painted(w, h, std::move(paint), name);
    return engine::Sprite::create(std::move(name), std::move(texture));
}

}  // namespace

std::string flagEmoji(std::string_view country) {
    // Must come before the table search, where the empty code of "Earth" would give an empty
    // string.
    if (country == kEarth) return kGlobe;
    for (const CountryFlag& f : kFlags)
        if (country == f.country) return *f.code ? regionalIndicators(f.code) : std::string();
    return {};
}

void registerPictures() {
    static std::mutex mutex;
    // Held until the last picture is added, so a second thread waits and then finds the full set
    // instead of adding it twice.
    std::lock_guard lock(mutex);
    engine::SpriteRegistry& registry = engine::SpriteRegistry::instance();
    // The flag of "Earth" stands for the whole set, since all the pictures are added in one go.
    if (registry.find(tycoon::PlayerDataScript::flagResourcePath(kEarth))) return;
    {
        for (const CountryFlag& f : kFlags) {
            // The painter runs long after this loop, so it captures its own copy of the name, and
            // the number i below by value for the same reason.
            const std::string country = f.country;
            registry.add(tycoon::PlayerDataScript::flagResourcePath(country),
                         lazySprite(country, kFlagWidth, kFlagHeight, [country](Image& img) { paintFlag(country, img); }));
        }
        for (int i = 0; i < static_cast<int>(kCharacters.size()); ++i)
            registry.add(tycoon::PlayerDataScript::characterResourcePath(i),
                         lazySprite(std::to_string(i), kCharacterPixels, kCharacterPixels, [i](Image& img) {
                             if (!engine::ColorEmoji::instance().paint(kCharacters[static_cast<size_t>(i)], img)) paintCharacterDisc(img, i);
                         }));
    }
}

}  // namespace scenes
