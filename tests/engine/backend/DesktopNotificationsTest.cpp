// The desktop reminder never reaches a real bus here: without a bus address nothing is sent, and
// a bus that is not there is a clear reason, not a failure of the game.
#include <gtest/gtest.h>

#include <string>

#include "engine/backend/DesktopNotifications.h"
#include "support/ScopedEnv.h"

namespace {

TEST(DesktopNotifications, WithoutABusNothingIsSentAndABusThatIsNotThereSaysWhy) {
    testsupport::ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    {
        engine::DesktopNotifications notices("Globe Tycoon");
        notices.remind("Globe Tycoon", "come back");  // no address: returns at once, no thread
    }
    std::string why;
    EXPECT_FALSE(engine::DesktopNotifications::send("unix:path=/nonexistent/globe-tycoon-test-bus", "Globe Tycoon", "t", "x", &why));
    EXPECT_FALSE(why.empty());
}

}  // namespace
