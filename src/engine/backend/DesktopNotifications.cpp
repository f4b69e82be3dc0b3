/*
 * Posts notices over D-Bus with GIO. remind() starts a thread that runs the blocking send(), and
 * the destructor waits for those threads. A failure ends as a log line.
 */
#include "engine/backend/DesktopNotifications.h"

#include <cstdlib>

#include <gio/gio.h>

#include "engine/core/Log.h"

namespace engine {

DesktopNotifications::~DesktopNotifications() {
    // Destroying a std::thread that is still joinable ends the program, so each is joined first; a
    // send in progress can hold this up.
    for (std::thread& t : senders_)
        if (t.joinable()) t.join();
}

bool DesktopNotifications::send(const std::string& address, const std::string& appName, const std::string& title,
                                const std::string& text, std::string* error) {
    GError* failure = nullptr;
    // Only the bus the environment names: no bus is started or looked for elsewhere.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &failure);
    // Stays null when the connection fails; failure is then set and both cases share the error
    // path below.
    GVariant* reply = nullptr;
    if (bus) {
        GVariantBuilder actions;
        g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
        GVariantBuilder hints;
        g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
        // g_variant_new takes over the contents of both builders, so they are not cleared here. An
        // answer that takes longer than 5000 ms counts as a failure.
        reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "Notify",
            g_variant_new("(susssasa{sv}i)", appName.c_str(), 0u, "", title.c_str(), text.c_str(), &actions, &hints, -1),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &failure);
        g_object_unref(bus);
    }
    if (reply) g_variant_unref(reply);
    if (failure) {
        if (error) *error = failure->message;
        g_error_free(failure);
        return false;
    }
    return true;
}

void DesktopNotifications::remind(const std::string& title, const std::string& text) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) return;
    // Everything is captured by value and send() is static, so the thread touches no member and
    // outlives the caller's strings.
    senders_.emplace_back([address = std::string(address), app = appName_, title, text] {
        std::string why;
        if (!send(address, app, title, text, &why)) log::info("no desktop reminder: " + why);
    });
}

}  // namespace engine
