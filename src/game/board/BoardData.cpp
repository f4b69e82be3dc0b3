/*
 * Finds, reads and checks the JSON file that describes the game board, and hands back either 40
 * squares in id order with eight group colours, or a one-line error. loadBoard guards the file
 * access and passes the text to parseBoard, which parses it under size and depth limits and then
 * drives a Checker over it. Each entry is checked alone first, and the rules that span the whole
 * board run only once the 40 squares are known to be complete. Checks return an empty optional on
 * success, and the first Failure stops the load, so no half-checked board is returned. A loaded
 * square reaches the game's LandScript through applySquare.
 */
#include "game/board/BoardData.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "game/board/LandScript.h"

#ifndef TYCOON_SOURCE_ASSETS
#error "TYCOON_SOURCE_ASSETS must name the source tree's assets folder"
#endif

namespace tycoon {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// "#rrggbb" as an opaque colour.
bool parseColor(const std::string& text, glm::vec4& out) {
    // The digits are tested one by one because strtoul alone would also take a sign, leading
    // blanks or a "0x" prefix. On failure out is left as it was.
    if (text.size() != 7 || text[0] != '#') return false;
    for (size_t i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    // "#ff8000" becomes 0xff8000: red 255 / 255 = 1.0, green 128 / 255 = about 0.50, blue 0.
    const unsigned long v = std::strtoul(text.c_str() + 1, nullptr, 16);
    out = {static_cast<float>((v >> 16) & 0xFF) / 255.0f, static_cast<float>((v >> 8) & 0xFF) / 255.0f,
           static_cast<float>(v & 0xFF) / 255.0f, 1.0f};
    return true;
}

// These size the vectors and arrays below, but some messages spell out 40, 39 and 7 as text and
// the colour list is checked against a plain 8, so a change here must be carried there too.
constexpr int kSquares = 40;
constexpr int kGroups = 8;

// Bounds that keep a hostile or mistyped file from reaching the game. The largest amount lets
// every sum the rules make stay far inside the game's 32-bit money: a rent is at most 48 times an
// amount (a company's rent times 2 companies times a roll of 12, doubled by a card) and all the
// squares with five houses each are worth at most 240 amounts.
constexpr std::int64_t kMaxAmount = 1'000'000;
// Counted in bytes, not letters: 64 bytes hold 64 ASCII letters but only 32 Cyrillic ones, which
// take two bytes each in UTF-8.
constexpr std::size_t kMaxTitleBytes = 64;
// Exactly 1048576 bytes still passes. The limit is tested on the file's size before reading and
// again on the text before parsing.
constexpr std::size_t kMaxFileBytes = 1024 * 1024;
// The board nests four deep (the object, its squares, a square, its house rents).
constexpr int kMaxDepth = 8;
// How much of an offending value an error line quotes.
constexpr std::size_t kMaxQuoteBytes = 40;

// A value as an error line quotes it: short, on one line, whatever its size or depth.
std::string brief(const json& v) {
    if (v.is_array()) return "a list";
    if (v.is_object()) return "an object";
    // Only numbers, booleans and null get here, so the dump stays short.
    if (!v.is_string()) return v.dump();
    const std::string& text = v.get_ref<const std::string&>();
    // Dumping through json adds the quotes and escapes line breaks, which keeps the error on one
    // line. The replace handler matters because the default one throws on invalid UTF-8.
    if (text.size() <= kMaxQuoteBytes) return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
    std::size_t cut = kMaxQuoteBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    // With one ASCII letter followed by two-byte letters, byte 40 is the second half of a letter,
    // so the loop steps back and 39 bytes are quoted.
    return json(text.substr(0, cut)).dump(-1, ' ', false, json::error_handler_t::replace) + "...";
}

// Thrown out of the parser when the text nests deeper than any board does.
struct TooDeep {};

// The types a board file may name. A type left out here is refused by square() even if
// landTypeName knows it.
constexpr LandType kAllTypes[] = {LandType::Land,      LandType::Start,     LandType::Chance,  LandType::Chest,
                                  LandType::Jail,      LandType::GoToJail,  LandType::Transport, LandType::Company,
                                  LandType::Tax,       LandType::Parking};

// The field names square() accepts. A new field must be added here as well as read there, or files
// that use it fail as having an unknown field.
const char* const kFields[] = {"id",    "type", "titleEnglish", "titleRussian", "group", "price",
                               "rent",  "housePrice", "houseRents", "bonus", "tax"};

const char* const kGroupRule = "groups 0 and 7 hold 2 lands, groups 1 to 6 hold 3";

// The sizes add up to 2 + 6 * 3 + 2 = 22 lands, and fixedFacts demands exactly these counts.
int groupSize(int group) { return group == 0 || group == kGroups - 1 ? 2 : 3; }

// The first error found ends the check: one line that says where and which rule.
struct Failure {
    std::string message;
};

// Turns broken rules into Failures that begin with the source name. It keeps only a view of that
// name, so the string behind it must outlive the Checker. Nothing is remembered between calls: the
// ids already met are held by the caller and passed to square().
class Checker {
public:
    explicit Checker(std::string_view source) : source_(source) {}

    Failure fail(const std::string& what) const { return {std::string(source_) + ": " + what}; }
    // Builds on the other overload, giving for example "board.json: square 5: has no "type"".
    Failure fail(int square, const std::string& what) const {
        return fail("square " + std::to_string(square) + ": " + what);
    }
    Failure tooBig(std::uintmax_t size) const {
        return fail("is " + std::to_string(size) + " bytes, more than a board file's " + std::to_string(kMaxFileBytes));
    }

    // A whole number from 0 to kMaxAmount; rule says what the field must be ("\"price\" must be a
    // whole number").
    std::optional<Failure> amount(const json& v, int square, const std::string& rule, int& out) const {
        // A number written without a minus sign may be stored as unsigned, so it is compared in
        // that type before any conversion to signed. 1e3 and 1000.0 parse as floating point and
        // are refused, although their value is whole.
        if (v.is_number_integer() &&
            (v.is_number_unsigned() ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMaxAmount)
                                    : v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() <= kMaxAmount)) {
            out = static_cast<int>(v.get<std::int64_t>());
            return std::nullopt;
        }
        return fail(square, rule + " from 0 to " + std::to_string(kMaxAmount) + ", not " + brief(v));
    }

    // Checks one entry and fills out from it. The id comes first so that later errors can name the
    // square, then the type, because the type decides which other fields are required. seen must
    // have 40 elements and be the same vector for every entry of a board.
    std::optional<Failure> square(const json& entry, size_t index, std::vector<bool>& seen, SquareData& out) const {
        // Until the id is known, errors can only point at the entry's place in the list, counted
        // from 0.
        const std::string where = "entry " + std::to_string(index) + " of \"squares\"";
        if (!entry.is_object()) return fail(where + " must be an object");
        if (!entry.contains("id")) return fail(where + " has no \"id\"");
        const json& idValue = entry.at("id");
        // The integer test must come first: asking json for a number when it holds a text or a
        // list throws.
        if (!idValue.is_number_integer() || idValue.get<std::int64_t>() < 0 || idValue.get<std::int64_t>() >= kSquares)
            return fail(where + ": \"id\" must be a whole number from 0 to 39, not " + brief(idValue));
        const int id = static_cast<int>(idValue.get<std::int64_t>());
        if (seen[static_cast<size_t>(id)]) return fail(id, "listed twice (every square id appears once)");
        seen[static_cast<size_t>(id)] = true;
        out.id = id;

        // Without this a mistyped optional field, such as "bonsu", would be ignored silently.
        for (const auto& item : entry.items()) {
            bool known = false;
            for (const char* f : kFields) known = known || item.key() == f;
            if (!known) return fail(id, "unknown field " + brief(item.key()));
        }

        if (!entry.contains("type")) return fail(id, "has no \"type\"");
        const json& typeValue = entry.at("type");
        bool typeFound = false;
        // Matching against landTypeName keeps one spelling for both reading and error texts. Upper
        // and lower case count, so "land" is not "Land".
        if (typeValue.is_string())
            for (LandType t : kAllTypes)
                if (typeValue.get<std::string>() == landTypeName(t)) {
                    out.type = t;
                    typeFound = true;
                }
        if (!typeFound) {
            std::string names;
            for (LandType t : kAllTypes) names += std::string(names.empty() ? "" : ", ") + landTypeName(t);
            return fail(id, "\"type\" must be one of " + names + ", not " + brief(typeValue));
        }

        if (auto f = title(entry, id, "titleEnglish", out.titleEnglish)) return f;
        if (auto f = title(entry, id, "titleRussian", out.titleRussian)) return f;

        const char* kind = landTypeName(out.type);
        const bool land = out.type == LandType::Land;
        const bool ownable = isOwnable(out.type);

        if (land) {
            if (!entry.contains("group")) return fail(id, "has no \"group\" (every Land square is in a colour group 0..7)");
            const json& g = entry.at("group");
            // fixedFacts uses the group as an array index without testing it again, so it relies
            // on this range.
            if (!g.is_number_integer() || g.get<std::int64_t>() < 0 || g.get<std::int64_t>() >= kGroups)
                return fail(id, "\"group\" must be a colour group from 0 to 7, not " + brief(g));
            out.group = static_cast<int>(g.get<std::int64_t>());
        } else if (entry.contains("group")) {
            const json& g = entry.at("group");
            if (!g.is_number_integer() || g.get<std::int64_t>() != -1)
                return fail(id, "\"group\" must be -1 or absent on a " + std::string(kind) +
                                    " square (only Land squares have a colour group)");
        }

        // One row per plain amount: whether this square's type requires it, where it is stored,
        // and the reason quoted when it is missing.
        struct Need {
            const char* field;
            bool required;
            int* target;
            const char* why;
        };
        const Need needs[] = {
            {"price", ownable, &out.price, "squares that can be bought have a price"},
            {"rent", ownable, &out.rent, "squares that can be bought have a rent"},
            {"housePrice", land, &out.housePrice, "houses are built on Land squares"},
            {"bonus", out.type == LandType::Parking, &out.bonus, "a Parking square pays a bonus"},
            {"tax", out.type == LandType::Tax || out.type == LandType::Jail, &out.tax,
             out.type == LandType::Jail ? "the Jail's tax is the fee to leave jail" : "a Tax square takes a tax"},
        };
        // A field the type does not require may be absent, and its target then keeps its default.
        // If present it is still range-checked and stored. A Tax square on 4 without its amount
        // gives "square 4: has no "tax" (a Tax square takes a tax)".
        for (const Need& n : needs) {
            if (!entry.contains(n.field)) {
                if (n.required) return fail(id, std::string("has no \"") + n.field + "\" (" + n.why + ")");
                continue;
            }
            if (auto f = amount(entry.at(n.field), id, std::string("\"") + n.field + "\" must be a whole number", *n.target)) return f;
        }

        if (entry.contains("houseRents")) {
            const json& rents = entry.at("houseRents");
            // The size must match before the loop below, since operator[] on a const json array
            // does not check its index.
            if (!rents.is_array() || rents.size() != out.houseRents.size())
                return fail(id, "\"houseRents\" must list 5 amounts (1 to 4 houses, then the hotel)");
            for (size_t i = 0; i < out.houseRents.size(); ++i)
                if (auto f = amount(rents[i], id, "\"houseRents\" must hold whole numbers", out.houseRents[i])) return f;
        } else if (land) {
            return fail(id, "has no \"houseRents\" (Land squares list the rents with 1 to 4 houses and a hotel)");
        }
        return std::nullopt;
    }

    // The facts of the board that the rules rely on, square by square in id order.
    std::optional<Failure> fixedFacts(const std::vector<SquareData>& squares) const {
        struct Place {
            LandType type;
            const char* article;
            const char* rule;
        };
        const Place start{LandType::Start, "the Start", "the start square is 0"};
        const Place jail{LandType::Jail, "the Jail", "the jail is square 10"};
        const Place transport{LandType::Transport, "a Transport", "transports stand on 5, 15, 25 and 35"};
        const Place company{LandType::Company, "a Company", "companies stand on 12 and 29"};
        // A null entry means the square's type is not fixed by its position.
        const Place* fixedAt[kSquares] = {};
        fixedAt[0] = &start;
        fixedAt[10] = &jail;
        for (int id : {5, 15, 25, 35}) fixedAt[id] = &transport;
        for (int id : {12, 29}) fixedAt[id] = &company;

        // The rule works both ways: a fixed square must have its type, and that type may stand
        // nowhere else. A Transport on 7 fails just as a Land on 5 does, so a passing board has
        // exactly one Start, one Jail, four Transports and two Companies.
        for (const SquareData& s : squares) {
            if (const Place* p = fixedAt[s.id]) {
                if (s.type != p->type) return fail(s.id, std::string("must be ") + p->article + " (" + p->rule + ")");
                continue;
            }
            for (const Place* p : {&start, &jail, &transport, &company})
                if (s.type == p->type) return fail(s.id, std::string("cannot be ") + p->article + " (" + p->rule + ")");
        }

        const struct {
            int id;
            const char* title;
        } destinations[] = {{11, "Brazil"}, {28, "France"}, {39, "USA"}};
        // The English title is compared exactly, so renaming one of these three lands in the board
        // file makes it fail to load.
        for (const auto& d : destinations) {
            const SquareData& s = squares[static_cast<size_t>(d.id)];
            if (s.type != LandType::Land || s.titleEnglish != d.title)
                return fail(d.id, std::string("must be the Land \"") + d.title +
                                      "\" (cards send pawns to Brazil on 11, France on 28 and the USA on 39)");
        }

        int counts[kGroups] = {};
        for (const SquareData& s : squares) {
            if (s.type != LandType::Land) continue;
            // Stops at the square that overfills its group: a third Land in group 0 raises the
            // count to 3, above 2, and that square is named.
            if (++counts[s.group] > groupSize(s.group))
                return fail(s.id, "group " + std::to_string(s.group) + " already has " +
                                      std::to_string(groupSize(s.group)) + " lands (" + kGroupRule + ")");
        }
        // Too many lands were caught above, so what is left to find here is a group with too few,
        // which has no single square to blame.
        for (int g = 0; g < kGroups; ++g)
            if (counts[g] != groupSize(g))
                return fail("group " + std::to_string(g) + " must hold " + std::to_string(groupSize(g)) +
                            " lands, holds " + std::to_string(counts[g]) + " (" + kGroupRule + ")");
        return std::nullopt;
    }

private:
    // Stores the title only after it has passed each test; an empty one counts as an error, not as
    // absent.
    std::optional<Failure> title(const json& entry, int square, const char* field, std::string& out) const {
        static const std::string rule = " (every square has an English and a Russian title)";
        if (!entry.contains(field)) return fail(square, std::string("has no \"") + field + "\"" + rule);
        const json& v = entry.at(field);
        if (!v.is_string()) return fail(square, std::string("\"") + field + "\" must be a text" + rule);
        if (v.get<std::string>().empty()) return fail(square, std::string("\"") + field + "\" is empty" + rule);
        if (v.get<std::string>().size() > kMaxTitleBytes)
            return fail(square, std::string("\"") + field + "\" is longer than " + std::to_string(kMaxTitleBytes) +
                                    " bytes: " + brief(v));
        out = v.get<std::string>();
        return std::nullopt;
    }

    std::string_view source_;
};

// Sets only the error, leaving the squares and colours at their defaults.
BoardLoad failed(Failure f) {
    BoardLoad out;
    out.error = std::move(f.message);
    return out;
}

}  // namespace

// These names are also the spelling expected in the board file, so changing one changes the file
// format. The "?" is reached only by a value outside the listed cases.
const char* landTypeName(LandType type) {
    switch (type) {
        case LandType::Land: return "Land";
        case LandType::Start: return "Start";
        case LandType::Chance: return "Chance";
        case LandType::Chest: return "Chest";
        case LandType::Jail: return "Jail";
        case LandType::GoToJail: return "GoToJail";
        case LandType::Transport: return "Transport";
        case LandType::Company: return "Company";
        case LandType::Tax: return "Tax";
        case LandType::Parking: return "Parking";
    }
    return "?";
}

// Reports bad content through the returned error instead of throwing. The source is used only to
// label messages.
BoardLoad parseBoard(std::string_view text, std::string_view source) {
    const Checker check(source);
    if (text.size() > kMaxFileBytes) return failed(check.tooBig(text.size()));
    try {
        // Throwing ends the parse at once, whereas returning false would merely drop the value and
        // carry on to the end of the text.
        const json doc = json::parse(text, [](int depth, json::parse_event_t, json&) {
            if (depth > kMaxDepth) throw TooDeep{};
            return true;
        });
        if (!doc.is_object() || !doc.contains("squares") || !doc.at("squares").is_array())
            return failed(check.fail("must be an object with a \"squares\" list"));
        for (const auto& item : doc.items())
            if (item.key() != "squares" && item.key() != "groupColors")
                return failed(check.fail("unknown field " + brief(item.key())));

        const json& list = doc.at("squares");
        if (list.size() != kSquares)
            return failed(check.fail("must list 40 squares, found " + std::to_string(list.size())));

        // Both are full size from the start because they are indexed by id, not by order of
        // arrival.
        std::vector<bool> seen(kSquares, false);
        std::vector<SquareData> squares(kSquares);
        for (size_t i = 0; i < list.size(); ++i) {
            SquareData s;
            if (auto f = check.square(list[i], i, seen, s)) return failed(std::move(*f));
            // The file may list squares in any order: an entry with id 39 that comes first still
            // lands at index 39.
            squares[static_cast<size_t>(s.id)] = std::move(s);
        }
        // 40 entries with distinct ids in 0..39: every square is there, now in id order.
        if (auto f = check.fixedFacts(squares)) return failed(std::move(*f));

        std::array<glm::vec4, 8> groupColors{};
        if (!doc.contains("groupColors") || !doc.at("groupColors").is_array() || doc.at("groupColors").size() != 8)
            return failed(check.fail("must list the 8 colour groups' colours in \"groupColors\""));
        for (size_t g = 0; g < 8; ++g) {
            const json& c = doc.at("groupColors")[g];
            // The type is tested first because reading a non-text value as a string would throw
            // and end in the vaguer "cannot be read" message.
            if (!c.is_string() || !parseColor(c.get<std::string>(), groupColors[g]))
                return failed(check.fail("colour " + std::to_string(g) + " of \"groupColors\" must be written \"#rrggbb\""));
        }

        BoardLoad out;
        out.squares = std::move(squares);
        out.groupColors = groupColors;
        return out;
    } catch (const json::parse_error& e) {
        // e.what() starts with the library's "[json.exception.parse_error.101] " tag.
        std::string what = e.what();
        // Calling rfind with position 0 tests for a prefix. Erasing up to close + 2 drops the
        // bracket and the blank, so the reason starts at "parse error at line".
        if (const auto close = what.find("] "); what.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
            what.erase(0, close + 2);
        // The library quotes the token it stopped at, which may be a whole long text.
        constexpr std::size_t kMaxReason = 160;
        if (what.size() > kMaxReason) what = what.substr(0, kMaxReason) + "...";
        // Keeps the error on one line, as callers get it from the other checks.
        for (char& c : what)
            if (c == '\n' || c == '\r') c = ' ';
        return failed(check.fail("not valid JSON: " + what));
    } catch (const TooDeep&) {
        // TooDeep does not derive from std::exception, so the handler below would not catch it.
        return failed(check.fail("nests deeper than " + std::to_string(kMaxDepth) + " levels (a board nests 4)"));
    } catch (const std::exception& e) {
        // Takes what the parse_error handler does not, such as json's type errors or running out
        // of memory.
        return failed(check.fail(std::string("cannot be read: ") + e.what()));
    }
}

// The error_code overloads keep file system problems from throwing, so a missing or unreadable
// file comes back as an error text like a faulty board does.
BoardLoad loadBoard(const fs::path& file) {
    const std::string source = file.string();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        BoardLoad out;
        out.error = source + ": cannot read the board file (" +
                    (fs::exists(file, ec) ? "not a regular file" : "no such file") + ")";
        return out;
    }
    // If the size cannot be found, reading goes ahead and parseBoard applies the same limit to the
    // text.
    if (const std::uintmax_t size = fs::file_size(file, ec); !ec && size > kMaxFileBytes)
        return failed(Checker(source).tooBig(size));  // refused before it is read
    // Binary mode leaves the bytes unconverted, so the text is as long as the file.
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Tested after the read because a stream that failed to open simply yields an empty text,
    // which would otherwise be reported as invalid JSON.
    if (!in.is_open() || in.bad()) {
        BoardLoad out;
        out.error = source + ": cannot read the board file";
        return out;
    }
    return parseBoard(text, source);
}

// Tries the TYCOON_ASSETS variable, then folders near the program, then the source tree. The
// variable wins without a test that the folder exists, and an empty value counts as unset.
fs::path assetsDir() {
    if (const char* env = std::getenv("TYCOON_ASSETS"); env && *env) return env;
    std::error_code ec;
    // On Linux this link names the running program, so the search does not depend on the current
    // directory. Where it cannot be read, the search falls through to the source tree.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path bin = program.parent_path();
        // For a program in /usr/bin the order is /usr/share/globe-tycoon/assets, /usr/assets,
        // /usr/bin/assets, and the first that is a directory is used.
        for (const fs::path& candidate :
             {bin.parent_path() / "share" / "globe-tycoon" / "assets", bin.parent_path() / "assets", bin / "assets"})
            if (fs::is_directory(candidate, ec)) return candidate;
    }
    return TYCOON_SOURCE_ASSETS;
}

// The folder is looked up again on each call, and the file itself may not exist; loadBoard reports
// that.
fs::path boardFile() { return assetsDir() / "board.json"; }

// Overwrites the land's board values. The id is not copied, so the caller must pair the data with
// the right land. A field added to SquareData needs a line here to reach the game.
void applySquare(const SquareData& data, LandScript& land) {
    land.type = data.type;
    land.titleEnglish = data.titleEnglish;
    land.titleRussian = data.titleRussian;
    land.group = data.group;
    land.price = data.price;
    land.rent = data.rent;
    land.housePrice = data.housePrice;
    land.houseRents = data.houseRents;
    land.bonus = data.bonus;
    land.tax = data.tax;
}

}  // namespace tycoon
