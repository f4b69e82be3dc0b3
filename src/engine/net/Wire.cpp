/*
 * Turns call arguments, properties and addresses into checked C++ values and back into JSON.
 * Decoders report bad input as an empty optional instead of throwing, and the list and property
 * decoders both go through decodeValue, so its limits on integers and vector components hold for
 * them too. The functions share no state and can be called in any order.
 */
#include "engine/net/Wire.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine::wire {

// Walks the text one code point at a time, taking each length from the lead byte, so a cut never
// splits a character. Dropped controls don't count towards maxChars: "a\nb" with a limit of 2
// gives "ab".
std::string cleanText(std::string_view text, std::size_t maxChars) {
    std::string out;
    // UTF-8 needs at most 4 bytes per code point.
    out.reserve(std::min(text.size(), maxChars * 4));
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size() && chars < maxChars;) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string_view cp = text.substr(i, len);
        i += len;
        if (lead < 0x20 || lead == 0x7F) continue;
        // C1 controls are U+0080..U+009F: 0xC2 0x80..0x9F.
        if (lead == 0xC2 && cp.size() == 2 && static_cast<unsigned char>(cp[1]) < 0xA0) continue;
        out.append(cp);
        ++chars;
    }
    return out;
}

nlohmann::json encodeValue(const NetValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            using T = std::decay_t<decltype(v)>;
            // JSON has no vector type, so (1, 2, 3) travels as [1.0, 2.0, 3.0]; the other
            // alternatives convert directly.
            if constexpr (std::is_same_v<T, glm::vec3>) return nlohmann::json::array({v.x, v.y, v.z});
            else return v;
        },
        value);
}

std::optional<NetValue> decodeValue(const nlohmann::json& value) {
    if (value.is_boolean()) return NetValue{value.get<bool>()};
    if (value.is_number_integer()) {
        // Unsigned values are compared as unsigned: read as int64, one above its range would turn
        // negative and could pass the check below. 2147483647 is accepted, 2147483648 refused.
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
            return NetValue{static_cast<int>(u)};
        }
        const auto i = value.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
        return NetValue{static_cast<int>(i)};
    }
    if (value.is_string()) return NetValue{value.get<std::string>()};
    // Components may be integers or fractions, though a lone fraction such as 1.5 matches no
    // branch and is refused.
    if (value.is_array() && value.size() == 3) {
        glm::vec3 v{};
        for (int k = 0; k < 3; ++k) {
            const auto& c = value[static_cast<std::size_t>(k)];
            if (!c.is_number()) return std::nullopt;
            const double d = c.get<double>();
            // Checked before narrowing, because a double such as 1e39 doesn't fit in a float.
            if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return std::nullopt;
            v[k] = static_cast<float>(d);
        }
        return NetValue{v};
    }
    return std::nullopt;
}

std::optional<std::vector<NetValue>> decodeArgs(const nlohmann::json& args) {
    if (!args.is_array() || args.size() > kMaxCallArgs) return std::nullopt;
    std::vector<NetValue> out;
    out.reserve(args.size());
    for (const auto& a : args) {
        auto v = decodeValue(a);
        // One bad argument rejects the whole list, so a caller never sees a shortened or shifted
        // one.
        if (!v) return std::nullopt;
        out.push_back(std::move(*v));
    }
    return out;
}

bool validCallName(std::string_view name) {
    if (name.empty() || name.size() > kMaxCallNameChars) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

nlohmann::json encodeProperty(const NetProperty& value) {
    return std::visit([](const auto& v) -> nlohmann::json { return v; }, value);
}

std::optional<NetProperty> decodeProperty(const nlohmann::json& value) {
    const auto v = decodeValue(value);
    // Properties hold no vectors. With those refused here, and int and bool handled next, only a
    // string can reach the last line.
    if (!v || std::holds_alternative<glm::vec3>(*v)) return std::nullopt;
    if (const int* i = std::get_if<int>(&*v)) return NetProperty{*i};
    if (const bool* b = std::get_if<bool>(&*v)) return NetProperty{*b};
    return NetProperty{std::get<std::string>(*v)};
}

std::optional<ServiceAddress> parseAddress(std::string_view url) {
    constexpr std::string_view scheme = "ws://";
    if (!url.starts_with(scheme)) return std::nullopt;
    url.remove_prefix(scheme.size());
    ServiceAddress a;
    const std::size_t slash = url.find('/');
    a.path = slash == std::string_view::npos ? "/" : std::string(url.substr(slash));
    std::string_view hostPort = url.substr(0, slash);
    std::size_t colon = std::string_view::npos;
    // The brackets keep the colons of an IPv6 host apart from the one before the port; after the
    // closing bracket only a port may follow.
    if (hostPort.starts_with('[')) {
        const std::size_t close = hostPort.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        a.host = std::string(hostPort.substr(1, close - 1));
        if (close + 1 < hostPort.size()) {
            if (hostPort[close + 1] != ':') return std::nullopt;
            colon = close + 1;
        }
    } else {
        colon = hostPort.rfind(':');
        a.host = std::string(hostPort.substr(0, colon));
    }
    a.port = colon == std::string_view::npos ? "7777" : std::string(hostPort.substr(colon + 1));
    // Five digits at most also keeps std::stoi below from overflowing.
    if (a.host.empty() || a.port.empty() || a.port.size() > 5) return std::nullopt;
    for (char c : a.port)
        if (c < '0' || c > '9') return std::nullopt;
    if (std::stoi(a.port) < 1 || std::stoi(a.port) > 65535) return std::nullopt;
    for (char c : a.host)
        if (static_cast<unsigned char>(c) <= 0x20 || c == '/' || c == '@') return std::nullopt;
    return a;
}

std::string dump(const nlohmann::json& message) {
    // Compact output on one line, with non-ASCII text left as UTF-8 rather than escaped.
    return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine::wire
