#pragma once
// Named calls with positional arguments to the other devices of an online game. Every change a
// device makes to a seat it drives goes out through here before it is applied. Outside a room
// there is nobody to tell, so the default sender drops the calls.
#include <glm/glm.hpp>
#include <string>
#include <variant>
#include <vector>

namespace tycoon {

using MessageArg = std::variant<int, bool, std::string, glm::vec3>;

class MessageSender {
public:
    virtual ~MessageSender() = default;
    /// Sends the call to every other device in the room.
    virtual void sendToOthers(const std::string& name, const std::vector<MessageArg>& args) = 0;
    /// Sends the call to every device in the room, this one included.
    virtual void sendToAll(const std::string& name, const std::vector<MessageArg>& args) = 0;

    /// The sender of this game session (the offline one unless another is installed).
    static MessageSender& current();
    /// Installs a sender for this game session; null puts the offline one back.
    static void install(MessageSender* sender);
};

}  // namespace tycoon
