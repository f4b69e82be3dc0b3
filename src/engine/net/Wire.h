#pragma once
// The wire format shared by the room service and its client: JSON text frames, one message
// each, {"type": ...} and its fields (docs/protocol.md). Internal to engine/net.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/RoomClient.h"

namespace engine::wire {

inline constexpr int kProtocolVersion = 1;
// Texts are cut to these many characters (code points) by the service.
inline constexpr std::size_t kMaxNicknameChars = 32;
inline constexpr std::size_t kMaxPropertyKeyChars = 32;
inline constexpr std::size_t kMaxPropertyStringChars = 64;
inline constexpr std::size_t kMaxProperties = 16;
// A call's name is 1 to kMaxCallNameChars letters, digits or '_'; at most kMaxCallArgs arguments.
inline constexpr std::size_t kMaxCallNameChars = 64;
inline constexpr std::size_t kMaxCallArgs = 16;

/// The text without control characters (C0, DEL, C1), cut to maxChars code points. The text
/// must be valid UTF-8 (the JSON parser makes sure of that).
std::string cleanText(std::string_view text, std::size_t maxChars);

/// A call's argument on the wire: a JSON integer, boolean or string, or [x, y, z] for a vector.
nlohmann::json encodeValue(const NetValue& value);
/// The argument, or nothing when it is none of those (or an integer outside 32 bits).
std::optional<NetValue> decodeValue(const nlohmann::json& value);
/// All arguments of a call, or nothing when one is bad or there are too many.
std::optional<std::vector<NetValue>> decodeArgs(const nlohmann::json& args);
bool validCallName(std::string_view name);

nlohmann::json encodeProperty(const NetProperty& value);
std::optional<NetProperty> decodeProperty(const nlohmann::json& value);

/// A service's address "ws://HOST[:PORT][/PATH]" taken apart (the port defaults to 7777, the
/// path to "/"); nothing when it is not one. An IPv6 host is written in brackets.
struct ServiceAddress {
    std::string host, port, path;
};
std::optional<ServiceAddress> parseAddress(std::string_view url);

/// Serialises a message; invalid UTF-8 in the caller's texts is replaced, never thrown on.
std::string dump(const nlohmann::json& message);

}  // namespace engine::wire
