#pragma once
// The device's notices outside the game window: a reminder to come back to the game.
//
// A front end installs the sender it has (the desktop's notification service, see
// engine/backend/DesktopNotifications.h); until then every engine has the quiet stand-in, so
// tests and robot games never reach outside the process.
#include <memory>
#include <string>

namespace engine {

class Engine;

class NotificationService {
public:
    virtual ~NotificationService() = default;
    /// Shows a reminder with a title and a text; never blocks and never fails the caller.
    virtual void remind(const std::string& title, const std::string& text) = 0;
};

class QuietNotifications : public NotificationService {
public:
    void remind(const std::string& /*title*/, const std::string& /*text*/) override {}
};

/// The engine's notification service (an engine subsystem).
class Notifications {
public:
    explicit Notifications(Engine& /*engine*/) : service_(std::make_unique<QuietNotifications>()) {}
    static Notifications& of(Engine& engine);
    static Notifications& current();

    NotificationService& service() { return *service_; }
    /// Replaces the service (null: the quiet stand-in again).
    void install(std::unique_ptr<NotificationService> service) {
        service_ = service ? std::move(service) : std::make_unique<QuietNotifications>();
    }

private:
    std::unique_ptr<NotificationService> service_;
};

}  // namespace engine
