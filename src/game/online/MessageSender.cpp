#include "game/online/MessageSender.h"

namespace tycoon {
namespace {

// Not in a room: there are no other devices.
class OfflineSender : public MessageSender {
public:
    void sendToOthers(const std::string&, const std::vector<MessageArg>&) override {}
    void sendToAll(const std::string&, const std::vector<MessageArg>&) override {}
};

OfflineSender& offline() {
    thread_local OfflineSender s;
    return s;
}

thread_local MessageSender* installed = nullptr;

}  // namespace

MessageSender& MessageSender::current() { return installed ? *installed : offline(); }
void MessageSender::install(MessageSender* sender) { installed = sender; }

}  // namespace tycoon
