/*
 * Chooses where a session's outgoing calls go: to the installed sender, or to an offline one that
 * drops them.
 */
#include "game/online/MessageSender.h"

#include "game/session/GameSession.h"

namespace tycoon {
namespace {

// Not in a room: there are no other devices.
class OfflineSender : public MessageSender {
public:
    void sendToOthers(const std::string&, const std::vector<MessageArg>&) override {}
    void sendToAll(const std::string&, const std::vector<MessageArg>&) override {}
};

struct Senders {
    OfflineSender offline;
    // Not owned here: whoever installs a sender must replace it before destroying it, as current()
    // dereferences this pointer.
    MessageSender* installed = nullptr;
};
Senders& senders() { return GameSession::current().part<Senders>(); }

}  // namespace

MessageSender& MessageSender::current() {
    Senders& s = senders();
    return s.installed ? *s.installed : s.offline;
}
void MessageSender::install(MessageSender* sender) { senders().installed = sender; }

}  // namespace tycoon
