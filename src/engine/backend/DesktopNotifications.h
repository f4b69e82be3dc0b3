#pragma once
// Reminders through the desktop's notification service (org.freedesktop.Notifications on the
// session bus). The bus is the one the environment names (DBUS_SESSION_BUS_ADDRESS); without
// it, or when the bus does not answer, nothing is shown and nothing fails. Each reminder is
// sent from a thread of its own, so a slow bus never holds a frame.
#include <string>
#include <thread>
#include <vector>

#include "engine/services/Notifications.h"

namespace engine {

class DesktopNotifications : public NotificationService {
public:
    explicit DesktopNotifications(std::string appName) : appName_(std::move(appName)) {}
    ~DesktopNotifications() override;
    void remind(const std::string& title, const std::string& text) override;

    /// Sends one notice on the bus at address and waits for the answer; false with the reason
    /// in error when the bus or the service is not there.
    static bool send(const std::string& address, const std::string& appName, const std::string& title,
                     const std::string& text, std::string* error = nullptr);

private:
    std::string appName_;
    std::vector<std::thread> senders_;
};

}  // namespace engine
